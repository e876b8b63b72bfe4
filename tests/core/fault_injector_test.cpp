// Fault rules: which call of which operation fails, and suites refused by version.
#include <gtest/gtest.h>

#include "core/fault_injector.h"

namespace vx {
namespace {

// Plays calls into a FaultInjector and checks which of them fail. Rules go in through AddRule,
// OnCall stands for one host call, and its optional result holds the rule's code when that call
// must fail and is empty when it may go on. Rules count the calls they match, so the order of the
// OnCall lines decides the results and each test builds its own injector. Refusals of whole suites
// are a separate question, set with RefuseSuite and asked with SuiteRefused.
constexpr VxErr kCode = VX_FOURCC('T', 'E', 'S', 'T');

// The length of fails also sets how many matching calls the test makes for the case.
struct ModeCase {
    const char *name;
    FaultRule::Mode mode;
    uint32_t n;
    std::vector<bool> fails;  // for calls 1, 2, 3, ...
};

class FaultModes : public testing::TestWithParam<ModeCase> {};

TEST_P(FaultModes, FailTheCallsTheyName) {
    FaultInjector faults;
    FaultRule rule;
    rule.suite = "VX Art Suite";
    rule.operation = "NewArt";
    rule.mode = GetParam().mode;
    rule.n = GetParam().n;
    rule.code = kCode;
    faults.AddRule(rule);
    // Each round makes one matching call and two near misses. If near misses counted, the case
    // with n = 3 would already fire at the second near miss of round 1.
    for (size_t i = 0; i < GetParam().fails.size(); ++i) {
        std::optional<VxErr> result = faults.OnCall("VX Art Suite", "NewArt");
        // Other operations neither fail nor count.
        EXPECT_FALSE(faults.OnCall("VX Art Suite", "DisposeArt").has_value());
        EXPECT_FALSE(faults.OnCall("VX Path Suite", "NewArt").has_value());
        EXPECT_EQ(result.has_value(), GetParam().fails[i]) << "call " << i + 1;
        if (result) {
            EXPECT_EQ(*result, kCode);
        }
    }
}

// Nth fires once and lets later calls pass; FromNth with n = 2 fails call 2 and each one after it.
INSTANTIATE_TEST_SUITE_P(Cases, FaultModes,
                         testing::Values(ModeCase{"Nth", FaultRule::Mode::Nth, 3, {false, false, true, false, false}},
                                         ModeCase{"FirstOnly", FaultRule::Mode::Nth, 1, {true, false, false}},
                                         ModeCase{"FromNth", FaultRule::Mode::FromNth, 2, {false, true, true, true}},
                                         ModeCase{"Always", FaultRule::Mode::Always, 1, {true, true, true}}),
                         [](const auto &info) { return info.param.name; });

TEST(FaultInjector, WildcardsMatchAnySuiteOrOperation) {
    FaultInjector faults;
    FaultRule anyOperation{"Basic Suite", "*", FaultRule::Mode::Always, 1, kCode};
    faults.AddRule(anyOperation);
    EXPECT_TRUE(faults.OnCall("Basic Suite", "AllocateHostBlock").has_value());
    EXPECT_TRUE(faults.OnCall("Basic Suite", "AcquireHostSuite").has_value());
    EXPECT_FALSE(faults.OnCall("VX Art Suite", "AllocateHostBlock").has_value());

    faults.Clear();
    FaultRule anySuite{"*", "RegisterNotifier", FaultRule::Mode::Nth, 2, kCode};
    faults.AddRule(anySuite);
    // A wildcard rule keeps one count over the suites it matches: this is call 1, and the call to
    // another suite below is call 2, which fires.
    EXPECT_FALSE(faults.OnCall("VX Notifier Suite", "RegisterNotifier").has_value());
    EXPECT_TRUE(faults.OnCall("Other", "RegisterNotifier").has_value());
}

TEST(FaultInjector, EveryMatchingRuleCountsEveryCall) {
    FaultInjector faults;
    faults.AddRule({"*", "*", FaultRule::Mode::Nth, 1, VX_FOURCC('F', 'R', 'S', 'T')});
    faults.AddRule({"Basic Suite", "AllocateHostBlock", FaultRule::Mode::Nth, 2, VX_FOURCC('S', 'C', 'N', 'D')});
    // The first call fires the first rule; the second rule still counts it, so its 2nd is call 2.
    EXPECT_EQ(faults.OnCall("Basic Suite", "AllocateHostBlock"), VX_FOURCC('F', 'R', 'S', 'T'));
    EXPECT_EQ(faults.OnCall("Basic Suite", "AllocateHostBlock"), VX_FOURCC('S', 'C', 'N', 'D'));
    EXPECT_FALSE(faults.OnCall("Basic Suite", "AllocateHostBlock").has_value());
    // seen counts matching calls, not failures: this rule fired once but saw three calls. Index 1
    // relies on Rules() keeping the order of AddRule.
    EXPECT_EQ(faults.Rules()[1].seen, 3u);
}

TEST(FaultInjector, RefusesASuiteInOneVersionOnly) {
    FaultInjector faults;
    faults.RefuseSuite("Kiva Basic Suite", 8, kCode);
    EXPECT_EQ(faults.SuiteRefused("Kiva Basic Suite", 8), kCode);
    // A refusal needs both name and version to match, so version 10 of the same suite stays
    // available.
    EXPECT_FALSE(faults.SuiteRefused("Kiva Basic Suite", 10).has_value());
    EXPECT_FALSE(faults.SuiteRefused("Kiva Dialog Suite", 8).has_value());
    // Refusing again replaces the code instead of stacking refusals.
    faults.RefuseSuite("Kiva Basic Suite", 8, 42);
    EXPECT_EQ(faults.SuiteRefused("Kiva Basic Suite", 8), 42);
    faults.Clear();
    EXPECT_FALSE(faults.SuiteRefused("Kiva Basic Suite", 8).has_value());
}

}  // namespace
}  // namespace vx
