// Floats written as the shortest text that reads back, byte for byte what std::to_chars writes:
// SVG outlines and the JSON report are compared as text.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "core/shortest_float.h"

namespace vx {
namespace {

std::string Written(float value) {
    char text[kShortestFloatChars];
    return std::string(text, WriteShortestFloat(text, value));
}

std::string ToChars(float value) {
    char text[64];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

TEST(ShortestFloat, WholeNumbersMatchToCharsAcrossTheDigitsToExponentBoundary) {
    // Every whole number to three times where the quick path ends (1e+05), then a sample up to 2^24.
    auto check = [](int32_t i) {
        const std::string written = Written(float(i)), expected = ToChars(float(i));
        if (written != expected) ADD_FAILURE() << i << ": wrote " << written << ", to_chars " << expected;
        return written == expected;
    };
    for (int32_t i = -300000; i <= 300000; ++i)
        if (!check(i)) return;
    for (int32_t i = 300000; i <= (1 << 24); i += 97)
        if (!check(i) || !check(-i)) return;
}

TEST(ShortestFloat, FractionsExtremesAndSpecialValuesMatchToChars) {
    const float cases[] = {0.5f, -0.5f, 0.1f, 99999.5f, -99999.5f, 99999.99f, 1e-7f, 3.4028235e38f, -3.4028235e38f,
                           1.17549435e-38f, -1.17549435e-38f, 1.4e-45f, -1.4e-45f, 41.993454f, 1e5f, -1e5f, 1e10f,
                           0.0f, -0.0f, std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
    for (float value : cases) EXPECT_EQ(Written(value), ToChars(value)) << ToChars(value);
    EXPECT_EQ(Written(-0.0f), "-0");
    EXPECT_EQ(Written(99999.0f), "99999");
    EXPECT_EQ(Written(100000.0f), "1e+05");
}

TEST(ShortestFloat, EveryFloatNearTheBoundaryMatchesToChars) {
    // The neighbours of the whole numbers around 1e+05, where a wrong limit would show.
    for (float start : {99990.0f, -100010.0f}) {
        float value = start;
        for (int i = 0; i < 20000; ++i, value = std::nextafter(value, 1e9f))
            if (Written(value) != ToChars(value)) FAIL() << ToChars(value) << " wrote " << Written(value);
    }
}

TEST(ShortestFloat, FractionsWithFewDecimalsMatchToCharsAcrossTheirRange) {
    // A sample of every float from 1 to 1e+05 either way (the quick decimals), and the
    // neighbours of the decimals that make ties and near-ties likely.
    uint32_t first = 0, last = 0;
    const float one = 1.0f, limit = 100000.0f;
    std::memcpy(&first, &one, sizeof first);
    std::memcpy(&last, &limit, sizeof last);
    for (uint32_t bits = first; bits <= last; bits += 4099)
        for (uint32_t sign : {0u, 0x80000000u}) {
            float value = 0;
            const uint32_t signed_ = bits | sign;
            std::memcpy(&value, &signed_, sizeof value);
            if (Written(value) != ToChars(value)) FAIL() << ToChars(value) << " wrote " << Written(value);
        }
    for (float decimal : {1.05f, 1.25f, 2.5f, 12.345f, 0.5f + 65536.0f, 99999.95f, 8388.6075f, 4.0001f}) {
        float value = decimal;
        for (int i = 0; i < 64; ++i) value = std::nextafter(value, 0.0f);
        for (int i = 0; i < 128; ++i, value = std::nextafter(value, 1e9f))
            EXPECT_EQ(Written(value), ToChars(value)) << ToChars(value);
    }
}

}  // namespace
}  // namespace vx
