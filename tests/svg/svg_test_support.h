// Helpers shared by the SVG tests: a document with SVG text imported, and
// the bounds of what was imported.
#pragma once

#include <string>

#include "document/document.h"
#include "svg/svg_import.h"

namespace vx::test {

inline std::string Svg(const std::string &body, const std::string &rootAttributes = "width=\"200\" height=\"200\"") {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" " + rootAttributes + ">\n" + body + "\n</svg>\n";
}

struct Imported {
    Document document;
    ImportedSvg svg;
    const Art &Named(const std::string &name) const { return *document.FindArt(svg.byName.at(name)); }
    VxRect Bounds(const std::string &name) const {
        VxRect rect{};
        document.Bounds(svg.byName.at(name), &rect);
        return rect;
    }
};

inline void ImportInto(Imported &imported, const std::string &text, const std::string &file = "test.svg") {
    imported.svg = ImportSvgText(text, file, imported.document);
}

}  // namespace vx::test
