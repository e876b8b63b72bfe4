// Lengths with units, as the command line's options and the dialog's fields read them.
#include <gtest/gtest.h>

#include "document/length_units.h"

namespace vx {
namespace {

// Checks ParseLength from both sides: texts that give a number of points, and texts it refuses
// with a message. A bare number counts as points, a pixel as one point, a pica as 12 and an inch
// as 72.
TEST(Lengths, ReadEveryUnitInPoints) {
    const std::pair<const char *, double> cases[] = {
        {"12", 12},       {"12pt", 12},          {"16px", 16},          {"1pc", 12},        {"0.25in", 18},
        {"5mm", 5 * 72 / 25.4}, {"2cm", 2 * 72 / 2.54}, {" 3 MM ", 3 * 72 / 25.4}, {"-1.5in", -108}, {"+.5pt", 0.5},
        {"1e1mm", 10 * 72 / 25.4}, {"4.", 4},
    };
    for (const auto &[text, points] : cases) {
        double value = 0;
        std::string problem;
        ASSERT_TRUE(ParseLength(text, &value, &problem)) << text << ": " << problem;
        EXPECT_NEAR(value, points, 1e-9) << text;
    }
}

TEST(Lengths, RefuseWhatIsNoLengthWithTheText) {
    // Reading "0x10" stops after the 0, so hexadecimal is not taken. The limit holds for the
    // converted value: 1e38 fits a float, but 1e38 inches are 7.2e39 points.
    const std::pair<const char *, const char *> cases[] = {
        {"", "is not a length"},           {"mm", "is not a length"},
        {"inf", "is not a length"},        {"nan", "is not a length"},
        {"0x10", "unknown unit \"x10\""},  {"5 furlong", "unknown unit \"furlong\""},
        {"5em", "unknown unit \"em\""},    {"5%", "unknown unit \"%\""},
        {"1e39", "too large"},             {"1e38in", "too large"},
        {"1e400", "too large"},
    };
    for (const auto &[text, expect] : cases) {
        double value = 0;
        std::string problem;
        EXPECT_FALSE(ParseLength(text, &value, &problem)) << text;
        EXPECT_NE(problem.find(expect), std::string::npos) << text << ": " << problem;
        // With position 0, rfind only matches at the start, so the message must begin with the
        // quoted text.
        EXPECT_EQ(problem.rfind("\"" + std::string(text) + "\"", 0), 0u) << problem;
    }
}

}  // namespace
}  // namespace vx
