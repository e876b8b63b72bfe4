// Codes as the journal and the command line write them.
#include <gtest/gtest.h>

#include "core/host_codes.h"

namespace vx {
namespace {

// Checks CodeText and ParseCode as the two directions of one notation: four-character codes in
// quotes, other numbers in signed decimal, and for input also bare characters and hex. ParseCode
// returns false for a bad text and leaves the caller's code as it was.
TEST(HostCodes, PrintsFourCharacterCodesQuotedAndNumbersInDecimal) {
    EXPECT_EQ(CodeText(0), "0");
    EXPECT_EQ(CodeText(-108), "-108");
    EXPECT_EQ(CodeText(361), "361");
    EXPECT_EQ(CodeText(kVxErrNoMemory), "'!MEM'");
    EXPECT_EQ(CodeText(kHostErrStaleReference), "'STAL'");
}

TEST(HostCodes, ParsesWhatItPrintsAndHex) {
    struct Case {
        const char *text;
        VxErr code;
    } cases[] = {{"0", 0}, {"-108", -108}, {"'!MEM'", kVxErrNoMemory}, {"!MEM", kVxErrNoMemory},
                 {"0x214D454D", kVxErrNoMemory}, {"361", 361}, {"2147483647", INT32_MAX}};
    for (const Case &c : cases) {
        // Starts at a value no case expects, so a parse that writes nothing is noticed.
        VxErr code = 1;
        EXPECT_TRUE(ParseCode(c.text, &code)) << c.text;
        EXPECT_EQ(code, c.code) << c.text;
    }
    for (VxErr code : {0, -5, 361, kVxErrNoMemory, kHostErrInjected}) {
        VxErr back = 1;
        ASSERT_TRUE(ParseCode(CodeText(code), &back)) << CodeText(code);
        EXPECT_EQ(back, code);
    }
}

TEST(HostCodes, RejectsTextThatIsNoCode) {
    // 2147483648 is INT32_MAX plus one; 'ABC' and ABCDE miss four characters by one.
    for (const char *text : {"", "-", "12a", "0x", "0xZZ", "'ABC'", "2147483648", "0x1FFFFFFFF", "ABCDE"}) {
        VxErr code = 7;
        EXPECT_FALSE(ParseCode(text, &code)) << text;
        EXPECT_EQ(code, 7) << text;
    }
}

}  // namespace
}  // namespace vx
