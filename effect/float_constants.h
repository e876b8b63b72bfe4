// The effect's two constants, written as the bit patterns of the 32-bit
// floats they are and used widened to double: outlines must match those
// drawn before bit for bit, so neither may be the exact value of its formula.
#pragma once

#include <cstdint>
#include <cstring>

namespace formix_constants {

inline double FloatFromBits(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace formix_constants

// The handle factor of a quarter circle: the float nearest 4(sqrt 2 - 1)/3.
inline const double kKappa = formix_constants::FloatFromBits(0x3F0D6289u);
// sqrt 2 as the nearest float: the ellipse passes through the corners of the widened bounds.
inline const double kSquareRootOfTwo = formix_constants::FloatFromBits(0x3FB504F3u);
