/*
 * Turns a typed length into points: it skips leading blanks, measures the plain decimal at the
 * front, reads what is left as a unit, multiplies by that unit's size and checks that the product
 * fits a float. The scanner decides only where the number ends, and strtod converts that slice
 * alone, so hex or inf spellings never reach it. The caller's value is written only on success,
 * and its problem text only on failure.
 */
#include "document/length_units.h"

#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "core/float_range.h"

namespace vx {

namespace {

// Points per unit, so "5 mm" is 5 * 72 / 25.4, about 14.17 points.
constexpr LengthUnit kLengthUnits[] = {{"pt", 1.0},  {"px", 1.0},         {"pc", 12.0},
                                       {"in", 72.0}, {"mm", 72.0 / 25.4}, {"cm", 72.0 / 2.54}};

bool Digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The length of the decimal number at the start of text ([+-] digits [. digits] [e [+-] digits]), 0 when none.
size_t DecimalLength(const std::string &text, size_t at) {
    const size_t start = at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    size_t digits = 0;
    while (at < text.size() && Digit(text[at])) ++at, ++digits;
    if (at < text.size() && text[at] == '.') {
        ++at;
        while (at < text.size() && Digit(text[at])) ++at, ++digits;
    }
    // A lone sign or dot is no number, while "5." and ".5" both are.
    if (digits == 0) return 0;
    // The exponent counts only when digits follow the e: "1e3pt" is 1000 points, but "2em" stops
    // after the 2 and leaves "em" to be looked up as a unit.
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        size_t exponent = at + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
        if (exponent < text.size() && Digit(text[exponent])) {
            at = exponent;
            while (at < text.size() && Digit(text[at])) ++at;
        }
    }
    return at - start;
}

}  // namespace

const LengthUnit *FindLengthUnit(std::string_view name) {
    for (const LengthUnit &unit : kLengthUnits)
        if (name == unit.name) return &unit;
    return nullptr;
}

bool ParseLength(const std::string &text, double *points, std::string *problem) {
    size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    const size_t length = DecimalLength(text, at);
    if (length == 0) {
        *problem = "\"" + text + "\" is not a length (a number, optionally with a unit: " + kLengthUnitNames + ")";
        return false;
    }
    double value = std::strtod(text.substr(at, length).c_str(), nullptr);
    std::string unit;
    for (size_t i = at + length; i < text.size(); ++i)
        if (!std::isspace(static_cast<unsigned char>(text[i]))) unit += char(std::tolower(static_cast<unsigned char>(text[i])));
    if (!unit.empty()) {
        const LengthUnit *found = FindLengthUnit(unit);
        if (!found) {
            *problem = "\"" + text + "\": unknown unit \"" + unit + "\" (" + kLengthUnitNames + ")";
            return false;
        }
        value *= found->points;
    }
    // Tested after the unit is applied: 1e38 fits a float, but "1e38in" is 7.2e39 and does not.
    if (!FitsFloat(value)) {
        *problem = "\"" + text + "\" is too large for a length";
        return false;
    }
    *points = value;
    return true;
}

}  // namespace vx
