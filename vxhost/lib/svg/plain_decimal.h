// Reading a plain decimal ("12", "-0.5", "3.") without the general conversion: most numbers
// of a drawing are such. The value is exactly what std::from_chars gives: the digits make an
// integer below 2^53 and the division by a power of ten up to 10^15 is rounded once.
#pragma once

namespace vx {

// Up to this many digits the integer they make is exact in a double.
constexpr int kPlainDecimalDigits = 15;

// Reads [-]digits[.digits] from [first, last). True with *value and *next set when the text
// there is such a number of at most kPlainDecimalDigits digits and no exponent follows; false
// (nothing set) for anything else, which the general conversion then reads.
inline bool ReadPlainDecimal(const char *first, const char *last, double *value, const char **next) {
    static const double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                     1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char *p = first;
    const bool negative = p < last && *p == '-';
    if (negative) ++p;
    long long digits = 0;
    int count = 0, fraction = 0;
    auto digit = [&] {
        if (++count <= kPlainDecimalDigits) digits = digits * 10 + (*p - '0');
    };
    for (; p < last && *p >= '0' && *p <= '9'; ++p) digit();
    if (p < last && *p == '.') {
        ++p;
        for (; p < last && *p >= '0' && *p <= '9'; ++p, ++fraction) digit();
    }
    if (count == 0 || count > kPlainDecimalDigits) return false;
    if (p < last && (*p == 'e' || *p == 'E')) return false;
    const double magnitude = double(digits) / kPowers[fraction];
    *value = negative ? -magnitude : magnitude;
    *next = p;
    return true;
}

}  // namespace vx
