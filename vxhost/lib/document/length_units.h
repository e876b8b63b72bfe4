// Lengths as users write them. The document unit is the point (72 per inch);
// one CSS pixel counts as one point, as print-oriented editors import SVG.
#pragma once

#include <string>
#include <string_view>

namespace vx {

struct LengthUnit {
    const char *name;  // lower case
    double points;     // one unit in points
};

// "pt", "px", "pc", "in", "mm", "cm" (lower case); null for anything else.
const LengthUnit *FindLengthUnit(std::string_view name);
constexpr const char *kLengthUnitNames = "pt, px, pc, in, mm, cm";

// "12", "12pt", "5 mm", "0.25IN", "-3cm": the length in points; a bare number is points.
// Plain decimals only (no inf, nan or hex); false with *problem naming the text when it is
// no number, names an unknown unit, or is beyond what a float holds.
bool ParseLength(const std::string &text, double *points, std::string *problem);

}  // namespace vx
