/*
 * Builds a pango layout whose text widths do not depend on hinting or pixel rounding, by changing
 * the font options of the layout's own context and then setting the font on the layout.
 */
#include "dialog/pango_font.h"

#include "dialog/text_metrics.h"

namespace vx::dialog {

PangoLayout *NewDialogTextLayout(cairo_t *cr) {
    PangoLayout *layout = pango_cairo_create_layout(cr);
    PangoContext *context = pango_layout_get_context(layout);
    // Unhinted metrics: widths then scale linearly and match between the
    // measuring surface and every rendering scale.
    cairo_font_options_t *options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context, FALSE);
    // The context was changed behind the layout's back; without this call the layout could keep
    // results computed with the old options.
    pango_layout_context_changed(layout);
    PangoFontDescription *font = pango_font_description_new();
    pango_font_description_set_family(font, kDialogFontFamily);
    // Absolute sizes are in pango units, so 12 pixels become 12 * PANGO_SCALE, whatever the
    // resolution.
    pango_font_description_set_absolute_size(font, kDialogFontPixels * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    return layout;
}

}  // namespace vx::dialog
