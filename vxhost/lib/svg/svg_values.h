// Parsers of SVG attribute values: numbers, lengths, number lists, colours.
// Each throws SvgValueError with a sentence saying what is wrong with the
// value; the importer adds where it was found.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

// A number as SVG writes it ("1", "-.5", "1e3"); the whole text must be the number.
double ParseNumber(std::string_view text);
// A length in user units: a number with an optional absolute unit (px, pt,
// pc, in, cm, mm). Percentages and font-relative units depend on context
// this host does not model and are refused by name.
double ParseLength(std::string_view text);
// Numbers separated by commas and/or white space ("10,20 30 40").
std::vector<double> ParseNumberList(std::string_view text);

struct RgbColor {
    double r = 0, g = 0, b = 0;  // 0..1
};
// "#rgb", "#rrggbb", "rgb(r,g,b)" (numbers or percentages) or a CSS colour
// keyword. std::nullopt for "currentColor", which the caller resolves.
std::optional<RgbColor> ParseColor(std::string_view text);
// "#rrggbb" for export; the channels are rounded to 8 bits.
std::string FormatColor(const RgbColor &color);

std::string_view TrimSpace(std::string_view text);

}  // namespace vx
