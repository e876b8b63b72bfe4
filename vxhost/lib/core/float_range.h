// Every real the document, its dictionaries and the module hold is a 32-bit
// float. Numbers from outside (files, the command line, typed text) are read
// as doubles and taken only when they are finite and within a float's range:
// converting a larger double to float is undefined behaviour in C++, and in
// practice makes an infinity that turns into NaN on the next subtraction.
#pragma once

#include <cfloat>
#include <cmath>
#include <optional>
#include <string_view>

namespace vx {

// What a message says of a number that fails FitsFloat.
inline constexpr const char *kBeyondFloatRange = "beyond the range of a 32-bit float (about 3.4e38)";

// Every double that rounds to a finite float: up to FLT_MAX and half its last step beyond it,
// where rounding to nearest starts to give infinity. The largest float written in its shortest
// text ("3.4028235e+38") or with nine digits ("3.40282347e+38") reads as a double a little
// above FLT_MAX and must read back as FLT_MAX.
inline constexpr double kFloatRoundsToInfinity = 0x1.ffffffp+127;

inline bool FitsFloat(double value) { return std::isfinite(value) && std::fabs(value) < kFloatRoundsToInfinity; }

// The float nearest value; nullopt when FitsFloat(value) is false.
inline std::optional<float> ToFloat(double value) {
    if (!FitsFloat(value)) return std::nullopt;
    return static_cast<float>(std::fmin(std::fmax(value, -double(FLT_MAX)), double(FLT_MAX)));
}

// Whether a number that reads as infinite was written as such ("inf", "-Infinity") rather than as
// digits too large for a double ("1e400"), which is a number beyond range.
inline bool WrittenAsInfinity(std::string_view number) { return number.find_first_of("iI") != std::string_view::npos; }

}  // namespace vx
