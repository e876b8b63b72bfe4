// --fault texts: what each one makes fail, and the message for each mistake.
#include <gtest/gtest.h>

#include "core/fault_rule_text.h"
#include "core/host_codes.h"

namespace vx {
namespace {

// Feeds --fault texts to ParseFaultRule and checks the rule it fills in or the message it gives,
// then runs parsed rules through a FaultInjector to see what UnfiredFaults reports. A text is
// SUITE.OPERATION, then optional parts set off by colons: a mode and a code. Each GoodRule pairs a
// text with the fields expected from it; without a mode the rule is Always with n = 1, and without
// a code it is kHostErrInjected.
struct GoodRule {
    const char *text;
    const char *suite, *operation;
    FaultRule::Mode mode;
    uint32_t n;
    VxErr code;
};

TEST(FaultRuleText, ReadsSuiteOperationModeAndCode) {
    // The value after code= may itself start with a colon, so :abc is one four-character code and
    // not a new part. Quotes around a code are optional, and 4294967295 is the largest n a
    // uint32_t holds.
    const GoodRule cases[] = {
        {"VX Art Suite.NewArt", "VX Art Suite", "NewArt", FaultRule::Mode::Always, 1, kHostErrInjected},
        {"VX Dictionary Suite.ReadInteger:nth=2:code=!MEM", "VX Dictionary Suite", "ReadInteger", FaultRule::Mode::Nth, 2,
         VX_FOURCC('!', 'M', 'E', 'M')},
        {"Basic Suite.AllocateHostBlock:from=3:code='HMEM'", "Basic Suite", "AllocateHostBlock", FaultRule::Mode::FromNth, 3,
         VX_FOURCC('H', 'M', 'E', 'M')},
        {"*.*:always:code=-108", "*", "*", FaultRule::Mode::Always, 1, -108},
        {"VX Path Suite.*:code=0x10", "VX Path Suite", "*", FaultRule::Mode::Always, 1, 16},
        {"VX Art Suite.NewArt:code=:abc", "VX Art Suite", "NewArt", FaultRule::Mode::Always, 1, VX_FOURCC(':', 'a', 'b', 'c')},
        {"Kiva Item Suite.GetFloat:nth=4294967295", "Kiva Item Suite", "GetFloat", FaultRule::Mode::Nth, 4294967295u,
         kHostErrInjected},
    };
    for (const GoodRule &c : cases) {
        FaultRule rule;
        std::string error;
        ASSERT_TRUE(ParseFaultRule(c.text, &rule, &error)) << c.text << ": " << error;
        EXPECT_EQ(rule.suite, c.suite) << c.text;
        EXPECT_EQ(rule.operation, c.operation) << c.text;
        EXPECT_EQ(rule.mode, c.mode) << c.text;
        EXPECT_EQ(rule.n, c.n) << c.text;
        EXPECT_EQ(rule.code, c.code) << c.text << ": " << CodeText(rule.code);
    }
}

TEST(FaultRuleText, NamesWhatIsWrong) {
    // Calls are numbered from 1, so 0 is refused; 4294967296 is one more than a uint32_t holds and
    // would wrap to 0. Two modes are refused even when each is valid alone.
    const std::pair<const char *, const char *> cases[] = {
        {"NewArt", "name the call as SUITE.OPERATION"},
        {".NewArt", "name the call as SUITE.OPERATION"},
        {"VX Art Suite.", "name the call as SUITE.OPERATION"},
        {"VX Art Suite.NewArt:nth", "nth needs a call number from 1"},
        {"VX Art Suite.NewArt:nth=0", "nth needs a call number from 1"},
        {"VX Art Suite.NewArt:from=-2", "from needs a call number from 1"},
        {"VX Art Suite.NewArt:nth=4294967296", "nth needs a call number from 1"},
        {"VX Art Suite.NewArt:nth=2x", "nth needs a call number from 1"},
        {"VX Art Suite.NewArt:always=3", "always takes no call number"},
        {"VX Art Suite.NewArt:nth=1:from=2", "give one mode only"},
        {"VX Art Suite.NewArt:sometimes", "\"sometimes\" is neither a mode"},
        {"VX Art Suite.NewArt:code=", "\"\" is not a code"},
        {"VX Art Suite.NewArt:code=MEMORY", "\"MEMORY\" is not a code"},
    };
    for (const auto &[text, expect] : cases) {
        FaultRule rule;
        std::string error;
        EXPECT_FALSE(ParseFaultRule(text, &rule, &error)) << text;
        // rfind with position 0 can match only at the start, so the message must open with the
        // whole text in quotes.
        EXPECT_EQ(error.rfind("\"" + std::string(text) + "\": ", 0), 0u) << error;
        EXPECT_NE(error.find(expect), std::string::npos) << text << ": " << error;
    }
}

TEST(FaultRuleText, SaysWhyARuleNeverFired) {
    FaultInjector faults;
    std::string error;
    for (const char *text : {"VX Art Suite.NewArt:nth=3", "VX Art Suite.DisposeArt", "VX Path Suite.*:from=2"}) {
        FaultRule rule;
        ASSERT_TRUE(ParseFaultRule(text, &rule, &error)) << error;
        faults.AddRule(rule);
    }
    faults.OnCall("VX Art Suite", "NewArt");
    faults.OnCall("VX Art Suite", "NewArt");
    faults.OnCall("VX Path Suite", "SetSegments");
    faults.OnCall("VX Path Suite", "SetSegments");  // the second call fires the from=2 rule
    const std::vector<std::string> unfired = UnfiredFaults(faults);
    // Answers come in the order the rules were added. NewArt had 2 of the 3 calls it needed,
    // DisposeArt had none, and the Path rule fired at its second call, so it is left out.
    ASSERT_EQ(unfired.size(), 2u);
    // 'FALT' is the default code, since these texts name none. The call number appears only for
    // the rule that has one to wait for.
    EXPECT_EQ(unfired[0], "the fault VX Art Suite.NewArt fails with 'FALT' at call 3 never fired: only 2 call(s) of "
                          "VX Art Suite.NewArt were made");
    EXPECT_EQ(unfired[1], "the fault VX Art Suite.DisposeArt fails with 'FALT' never fired: no call of "
                          "VX Art Suite.DisposeArt was made");
}

}  // namespace
}  // namespace vx
