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
// What relative lengths are measured against: % of percentBase (the
// viewport dimension the attribute belongs to), em and ex of the font size.
struct LengthContext {
    double percentBase = 0;
    bool hasPercentBase = false;
    double fontSize = 16;  // px; CSS's medium
};
// A length in user units: a number with an optional unit (px, pt, pc, in,
// cm, mm; % em ex with a context), units in any letter case. Without a
// context, % em and ex are refused by name.
double ParseLength(std::string_view text);
double ParseLength(std::string_view text, const LengthContext &context);
// Numbers separated by commas and/or white space ("10,20 30 40").
std::vector<double> ParseNumberList(std::string_view text);
// The same, up to the first error, as the SVG 1.1 error rules have renderers
// draw: the numbers before it, and the error's sentence in *error (empty when none).
std::vector<double> ParseNumberListUpToError(std::string_view text, std::string *error);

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
