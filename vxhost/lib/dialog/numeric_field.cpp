/*
 * Turns typed text into a float and a held float back into text, keeping the held value inside
 * optional limits. Parse only reads, converts and rounds; its result goes to the caller, and the
 * limits apply once that result is passed to Set. Text and Parse work from the same precision and
 * units, and the digit count is clamped where it is used, so SetPrecision can store any number.
 */
#include "dialog/numeric_field.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/float_range.h"
#include "document/length_units.h"
#include "host/kiva_types.h"

namespace vx::dialog {

float RoundToPrecision(double value, int32_t digits) {
    digits = std::clamp(digits, 0, NumericField::kMaxPrecision);
    double scale = std::pow(10.0, digits);
    // Halves round away from zero: at 0 digits 2.5 gives 3 and -2.5 gives -3. For 12.34 at 1
    // digit, 123.4 becomes 123 and then 12.3.
    double rounded = std::round(value * scale) / scale;
    if (std::optional<float> near = ToFloat(rounded)) return *near;
    // Rounding a number at the edge of the float range can step past it.
    return static_cast<float>(std::clamp(value, -double(FLT_MAX), double(FLT_MAX)));
}

std::string FormatDecimal(double value, int32_t digits) {
    digits = std::clamp(digits, 0, NumericField::kMaxPrecision);
    // Room for the longest float: a sign, 39 digits, a point and 6 decimals make 47 characters.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", int(digits), value);
    std::string text = buffer;
    // Only zeros after a point may go: "12.50" becomes "12.5" and "3.00" becomes "3", but "100" at
    // 0 digits stays whole.
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    // A small negative value gets here: -0.001 at 2 digits prints as "-0.00" and is stripped to
    // "-0".
    if (text == "-0") text = "0";
    return text;
}

float NumericField::Clamp(float value) const {
    // The minimum is applied last, so it wins if a caller sets limits that cross.
    if (maximum_ && value > *maximum_) value = *maximum_;
    if (minimum_ && value < *minimum_) value = *minimum_;
    return value;
}

bool NumericField::Set(float value) {
    // NaN compares false with both limits, so Clamp would let it through.
    if (std::isnan(value)) return false;
    value_ = Clamp(value);
    return true;
}

void NumericField::SetMinimum(float minimum) {
    minimum_ = minimum;
    value_ = Clamp(value_);
}

void NumericField::SetMaximum(float maximum) {
    maximum_ = maximum;
    value_ = Clamp(value_);
}

std::string NumericField::Text() const {
    std::string text = FormatDecimal(value_, precision_);
    if (units_ == kKivaUnitsDocumentLength) text += " pt";
    return text;
}

bool NumericField::Parse(const std::string &text, float *value, std::string *problem) const {
    const char *start = text.c_str();
    while (std::isspace(static_cast<unsigned char>(*start))) ++start;
    char *end = nullptr;
    double number = std::strtod(start, &end);
    if (end == start || !std::isfinite(number)) {
        *problem = "'" + text + "' is not a number";
        return false;
    }
    std::string unit;
    for (const char *p = end; *p; ++p)
        if (!std::isspace(static_cast<unsigned char>(*p))) unit += char(std::tolower(static_cast<unsigned char>(*p)));
    // strtod also reads "inf", "nan" and hex; a field takes plain decimals only.
    for (const char *p = start; p < end; ++p) {
        if (!std::isdigit(static_cast<unsigned char>(*p)) && *p != '.' && *p != '-' && *p != '+' && *p != 'e' && *p != 'E') {
            *problem = "'" + text + "' is not a number";
            return false;
        }
    }
    if (!unit.empty()) {
        if (units_ != kKivaUnitsDocumentLength) {
            *problem = "'" + text + "': this field takes a plain number";
            return false;
        }
        // Units a user may type into a document-length field: the document's own.
        const LengthUnit *found = FindLengthUnit(unit);
        if (!found) {
            *problem = "'" + text + "': unknown unit '" + unit + "' (" + kLengthUnitNames + ")";
            return false;
        }
        number *= found->points;
    }
    // Tested after the unit conversion, because the multiplication can carry a number that fitted
    // beyond the float range.
    if (!FitsFloat(number)) {
        *problem = "'" + text + "' is too large for a field";
        return false;
    }
    *value = RoundToPrecision(number, precision_);
    return true;
}

}  // namespace vx::dialog
