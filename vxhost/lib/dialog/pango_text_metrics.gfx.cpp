/*
 * Measures text by laying it out with pango on a 1x1 surface that is never drawn to. One layout is
 * kept for the object's life and refilled for each measurement, while the line height is measured
 * once at construction.
 */
#include <string>

#include "dialog/pango_font.h"
#include "dialog/text_metrics.h"

namespace vx::dialog {

namespace {

class PangoTextMetrics final : public TextMetrics {
public:
    PangoTextMetrics() {
        surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
        cr_ = cairo_create(surface_);
        layout_ = NewDialogTextLayout(cr_);
        pango_layout_set_text(layout_, "Xg", -1);
        PangoRectangle logical;
        pango_layout_get_extents(layout_, nullptr, &logical);
        lineHeight_ = double(logical.height) / PANGO_SCALE;
    }
    ~PangoTextMetrics() override {
        g_object_unref(layout_);
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }
    // Const to callers, yet it replaces the shared layout's text, so two threads must not measure
    // through one object at the same time.
    double Width(std::string_view text) const override {
        pango_layout_set_text(layout_, text.data(), int(text.size()));
        PangoRectangle logical;
        // The logical rectangle, unlike the ink one, counts advances, so spaces at the end add to
        // the width.
        pango_layout_get_extents(layout_, nullptr, &logical);
        return double(logical.width) / PANGO_SCALE;
    }
    double LineHeight() const override { return lineHeight_; }
    std::string Describe() const override {
        return std::string("pango: ") + kDialogFontFamily + " " + std::to_string(int(kDialogFontPixels)) + "px";
    }

private:
    cairo_surface_t *surface_ = nullptr;
    cairo_t *cr_ = nullptr;
    PangoLayout *layout_ = nullptr;
    double lineHeight_ = 0;
};

}  // namespace

std::unique_ptr<TextMetrics> MakePangoTextMetrics() { return std::make_unique<PangoTextMetrics>(); }

}  // namespace vx::dialog
