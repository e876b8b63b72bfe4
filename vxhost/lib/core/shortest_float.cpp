#include "core/shortest_float.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace vx {

namespace {

// Below this a whole number's shortest form is its digits; from 1e+05 on the exponent form is
// as short or shorter, and to_chars picks it.
constexpr float kPlainWholeLimit = 100000.0f;
// Every float from 1 to kPlainWholeLimit reads back from at most 8 decimals (9 digits).
constexpr int kMostQuickDecimals = 8;

// A number from 1 to kPlainWholeLimit with a fraction, written with the fewest decimals that
// read back to it; nullptr leaves it to the general search. Such a number is no power of two,
// so its neighbours lie an ulp away on each side; its 24 bits times 10^k (k up to 8: 5^8 takes
// 19 bits, the rest is a power of two) are exact in a double, so whether a decimal reads back
// is decided exactly. Fewer decimals mean fewer digits, the nearest candidate is the one the
// shortest form takes, and here the fixed form is shorter than the exponent form.
char *WriteShortFraction(char *text, float value) {  // value is not a whole number
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const int biased = int((bits >> 23) & 0xFF);  // magnitude in [2^(biased-127), 2^(biased-126))
    const double magnitude = std::fabs(double(value));
    if (!(magnitude >= 1.0 && magnitude < double(kPlainWholeLimit))) return nullptr;
    // Half the distance to the neighbours: 2^(biased - 127 - 24).
    const uint64_t halfUlpBits = uint64_t(biased - 127 - 24 + 1023) << 52;
    double halfUlp = 0;
    std::memcpy(&halfUlp, &halfUlpBits, sizeof halfUlp);
    const bool evenMantissa = (bits & 1) == 0;  // a decimal just halfway reads back to it
    double scale = 1;
    for (int decimals = 1; decimals <= kMostQuickDecimals; ++decimals) {
        scale *= 10;
        const double scaled = magnitude * scale;
        const double nearest = double(int64_t(scaled + 0.5));  // exact: scaled holds at most 43 bits
        const double off = std::fabs(scaled - nearest), bound = halfUlp * scale;
        if (off == 0.5) return nullptr;  // two candidates as near: the general search breaks the tie
        if (off < bound || (off == bound && evenMantissa)) {
            const uint64_t digits = uint64_t(nearest), power = uint64_t(scale);
            if (digits % 10 == 0) return nullptr;  // cannot happen: fewer decimals would have read back
            char *at = text;
            if (value < 0) *at++ = '-';
            at = std::to_chars(at, text + kShortestFloatChars, digits / power).ptr;
            *at++ = '.';
            uint64_t fraction = digits % power;
            for (int d = decimals - 1; d >= 0; --d, fraction /= 10) at[d] = char('0' + fraction % 10);
            return at + decimals;
        }
    }
    return nullptr;
}

}  // namespace

char *WriteShortestFloat(char *text, float value) {
    char *const last = text + kShortestFloatChars;
    if (std::fabs(value) < kPlainWholeLimit) {
        const int32_t whole = int32_t(value);
        // -0 keeps its sign, as to_chars writes it.
        if (float(whole) == value && !(whole == 0 && std::signbit(value))) return std::to_chars(text, last, whole).ptr;
    }
    if (char *end = WriteShortFraction(text, value)) return end;
    return std::to_chars(text, last, value).ptr;
}

}  // namespace vx
