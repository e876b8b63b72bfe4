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

inline bool FitsFloat(double value) { return std::isfinite(value) && std::fabs(value) <= double(FLT_MAX); }

// The float nearest value; nullopt when FitsFloat(value) is false.
inline std::optional<float> ToFloat(double value) {
    if (!FitsFloat(value)) return std::nullopt;
    return static_cast<float>(value);
}

// Whether a number that reads as infinite was written as such ("inf", "-Infinity") rather than as
// digits too large for a double ("1e400"), which is a number beyond range.
inline bool WrittenAsInfinity(std::string_view number) { return number.find_first_of("iI") != std::string_view::npos; }

}  // namespace vx
