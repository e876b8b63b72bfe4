// The box of an SVG <text> element as pango lays its text out, measured the
// way the dialog's text is measured, so that converting text gives an
// outline of the text's size.
#pragma once

#include <optional>
#include <string>

#include <2geom/rect.h>
#include <pugixml.hpp>

namespace vx {

struct TextFont {
    std::string family;     // CSS font-family list
    double size = 12;       // user units
    bool bold = false, italic = false;
    std::string anchor;     // start, middle or end
};

// The logical box of the element's text in its own user space (x, y being
// the first position of the text's baseline); std::nullopt for no text.
std::optional<Geom::Rect> MeasureText(pugi::xml_node text, double x, double y, const TextFont &font);

}  // namespace vx
