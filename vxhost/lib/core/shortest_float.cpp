#include "core/shortest_float.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace vx {

namespace {

// Below this a whole number's shortest form is its digits; from 1e+05 on the exponent form is
// as short or shorter, and to_chars picks it.
constexpr float kPlainWholeLimit = 100000.0f;

}  // namespace

char *WriteShortestFloat(char *text, float value) {
    char *const last = text + kShortestFloatChars;
    // -0 keeps its sign, as to_chars writes it.
    const bool negativeZero = value == 0.0f && std::signbit(value);
    if (std::fabs(value) < kPlainWholeLimit && value == std::trunc(value) && !negativeZero)
        return std::to_chars(text, last, int32_t(value)).ptr;
    return std::to_chars(text, last, value).ptr;
}

}  // namespace vx
