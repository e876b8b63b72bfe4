/*
 * Works out the logical box that an element's characters take when Pango lays them out in a given
 * font. The characters are first gathered from the element's subtree and their white space
 * normalised; they then go into a layout made afresh for the call, whose width, height and
 * baseline are placed around the anchor point.
 */
#include "svg/svg_text_extent.h"

#include <pango/pangocairo.h>

#include <memory>

namespace vx {

namespace {

// The text as rendered: descendants' character data, runs of white space
// collapsed to one space unless xml:space="preserve" says otherwise.
std::string Characters(pugi::xml_node text) {
    const bool preserve = std::string(text.attribute("xml:space").value()) == "preserve";
    std::string all;
    // Walks the subtree in document order without recursion: down to a first child, else up past
    // finished parents to the next sibling. Coming back to text ends the walk, so the element's
    // own siblings are not read.
    for (pugi::xml_node node = text.first_child(); node;) {
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) all += node.value();
        if (node.type() == pugi::node_element && node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node && node != text && !node.next_sibling()) node = node.parent();
        if (!node || node == text) break;
        node = node.next_sibling();
    }
    if (preserve) {
        for (char &c : all)
            if (c == '\n' || c == '\r' || c == '\t') c = ' ';
        return all;
    }
    // Line breaks are dropped rather than turned into spaces, so "a\nb" gives "ab"; a tab counts
    // as a space, and a space is kept only after a character that is not one.
    std::string collapsed;
    for (char c : all) {
        if (c == '\n' || c == '\r') continue;
        if (c == '\t') c = ' ';
        if (c == ' ' && (collapsed.empty() || collapsed.back() == ' ')) continue;
        collapsed += c;
    }
    while (!collapsed.empty() && collapsed.back() == ' ') collapsed.pop_back();
    return collapsed;
}

}  // namespace

std::optional<Geom::Rect> MeasureText(pugi::xml_node text, double x, double y, const TextFont &font) {
    const std::string characters = Characters(text);
    if (characters.empty() || font.size <= 0) return std::nullopt;
    PangoFontMap *map = pango_cairo_font_map_get_default();  // owned by pango
    std::unique_ptr<PangoContext, decltype(&g_object_unref)> context(pango_font_map_create_context(map), g_object_unref);
    std::unique_ptr<PangoLayout, decltype(&g_object_unref)> layout(pango_layout_new(context.get()), g_object_unref);
    std::unique_ptr<PangoFontDescription, decltype(&pango_font_description_free)> description(
        pango_font_description_new(), pango_font_description_free);
    // Pango takes a comma-separated family list but not CSS's quotes around a name.
    std::string family = font.family.empty() ? "sans-serif" : font.family;
    for (char &c : family)
        if (c == '\'' || c == '"') c = ' ';
    pango_font_description_set_family(description.get(), family.c_str());
    // An absolute size is in Pango units, not points, so no screen resolution enters: size 12
    // becomes 12 * 1024.
    pango_font_description_set_absolute_size(description.get(), font.size * PANGO_SCALE);
    pango_font_description_set_weight(description.get(), font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(description.get(), font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_layout_set_font_description(layout.get(), description.get());
    pango_layout_set_text(layout.get(), characters.data(), int(characters.size()));
    PangoRectangle logical{};
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    const double width = double(logical.width) / PANGO_SCALE, height = double(logical.height) / PANGO_SCALE;
    const double baseline = double(pango_layout_get_baseline(layout.get())) / PANGO_SCALE;
    double left = x;
    if (font.anchor == "middle") left -= width / 2;
    if (font.anchor == "end") left -= width;
    // The baseline is measured down from the layout's top, so with y = 100, baseline 11 and height
    // 14 the box runs from 89 to 103.
    return Geom::Rect(left, y - baseline, left + width, y - baseline + height);
}

}  // namespace vx
