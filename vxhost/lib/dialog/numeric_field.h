// The value of a numeric edit field: held within its limits, shown with its
// precision and units, read back from what a user types.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vx::dialog {

class NumericField {
public:
    static constexpr int32_t kDefaultPrecision = 2;
    static constexpr int32_t kMaxPrecision = 6;  // beyond a float's decimal digits

    float Value() const { return value_; }
    // Holds value within the limits; false (value kept) for NaN.
    bool Set(float value);
    // A new limit applies to the value held at once.
    void SetMinimum(float minimum);
    void SetMaximum(float maximum);
    std::optional<float> Minimum() const { return minimum_; }
    std::optional<float> Maximum() const { return maximum_; }
    void SetUnits(int32_t units) { units_ = units; }
    int32_t Units() const { return units_; }
    void SetPrecision(int32_t digits) { precision_ = digits; }
    int32_t Precision() const { return precision_; }

    // What the field shows: the value rounded to the precision, trailing zeros
    // dropped, with the unit name for document lengths ("12.5 pt").
    std::string Text() const;
    // Reads typed text ("12", "12.5 pt", "1 in", "-3mm"): the value rounded to the
    // precision, in points for document lengths, not yet held within the limits.
    // False with *problem when the text is no number or names a unit the field does not take.
    bool Parse(const std::string &text, float *value, std::string *problem) const;

private:
    float Clamp(float value) const;
    float value_ = 0;
    std::optional<float> minimum_, maximum_;
    int32_t units_ = 0;
    int32_t precision_ = kDefaultPrecision;
};

// Rounds value to digits decimals (as a float).
float RoundToPrecision(double value, int32_t digits);
// value with at most digits decimals, trailing zeros and a bare '.' dropped, "-0" as "0".
std::string FormatDecimal(double value, int32_t digits);

}  // namespace vx::dialog
