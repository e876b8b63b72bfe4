// The quick reading of plain decimals against std::from_chars: the same double bit for bit
// wherever it answers, and no answer where the general conversion must decide.
#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <random>
#include <string>

#include "svg/plain_decimal.h"

namespace vx::test {
namespace {

// Each text goes through two readers that fill the same record, so their answers can be compared
// field by field. Random texts check agreement with the library, and a fixed table pins the edges:
// where reading stops, and which forms are declined. Declining is a valid result, but only for the
// forms the tests allow.
struct Read {
    bool taken = false;
    double value = 0;
    size_t used = 0;
};

Read Quick(const std::string &text) {
    Read read;
    const char *next = nullptr;
    read.taken = ReadPlainDecimal(text.data(), text.data() + text.size(), &read.value, &next);
    // The end pointer is used only after an answer, so nothing is assumed about it on refusal.
    if (read.taken) read.used = size_t(next - text.data());
    return read;
}

Read General(const std::string &text) {
    Read read;
    auto [next, error] = std::from_chars(text.data(), text.data() + text.size(), read.value);
    read.taken = error == std::errc();
    read.used = size_t(next - text.data());
    return read;
}

// Comparing bytes tells -0.0 from 0.0, which == treats as equal.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(PlainDecimal, RandomDecimalsReadAsFromCharsReadsThem) {
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937 random(13);
    int taken = 0;
    for (int n = 0; n < 200000; ++n) {
        std::string text = random() % 3 == 0 ? "-" : "";
        const int digits = 1 + int(random() % 17);
        // For three digits this gives -1 to 3: 0 puts the dot first, and 3 puts it after the last
        // digit.
        const int dot = int(random() % (digits + 2)) - 1;  // -1: none
        for (int d = 0; d < digits; ++d) {
            if (d == dot) text += '.';
            text += char('0' + random() % 10);
        }
        if (dot == digits) text += '.';
        // The tail checks that reading stops at the number's end without counting what follows.
        text += " ,";
        const Read quick = Quick(text), general = General(text);
        if (!quick.taken) {
            // Longer runs may still be answered, for instance with leading zeros, but then must
            // match too.
            ASSERT_GT(digits, kPlainDecimalDigits) << text;
            continue;
        }
        ++taken;
        ASSERT_TRUE(general.taken) << text;
        ASSERT_EQ(quick.used, general.used) << text;
        ASSERT_TRUE(SameBits(quick.value, general.value)) << text << ": " << quick.value << " vs " << general.value;
    }
    // Seventeen lengths share the texts evenly, about 11,765 each, so this fails if the digit
    // limit drops much below thirteen.
    EXPECT_GT(taken, 150000) << "most of these are plain decimals";
}

TEST(PlainDecimal, LeavesExponentsLongDigitRunsAndNonNumbersToTheGeneralConversion) {
    struct Case {
        const char *text;
        bool taken;
        double value;
        size_t used;
    } cases[] = {
        {"5.", true, 5, 2},          {".5", true, 0.5, 2},        {"-0", true, -0.0, 2},
        {"0.1", true, 0.1, 3},       {"1.5.5", true, 1.5, 3},     {"12px", true, 12, 2},
        {"-.25,", true, -0.25, 4},   {"000000000000001", true, 1, 15},
        {"1e5", false, 0, 0},        {"2E-3", false, 0, 0},       {"1234567890123456", false, 0, 0},
        {"-", false, 0, 0},          {".", false, 0, 0},          {"-.", false, 0, 0},
        {"", false, 0, 0},           {"inf", false, 0, 0},        {"+5", false, 0, 0},
    };
    for (const Case &c : cases) {
        const Read quick = Quick(c.text);
        EXPECT_EQ(quick.taken, c.taken) << c.text;
        // The zeros in refused rows are fillers and are not compared.
        if (!c.taken || !quick.taken) continue;
        EXPECT_TRUE(SameBits(quick.value, c.value)) << c.text << ": " << quick.value;
        EXPECT_EQ(quick.used, c.used) << c.text;
    }
}

}  // namespace
}  // namespace vx::test
