// Every caller/selector pair the module answers with a default, sent to the
// running module: each answers the host 0, and nothing is reported.
#include "support/module_session_fixture.h"

#include "host/all_suites.h"

namespace vx {
namespace {

struct Pair {
    const char *caller;
    const char *selector;
};

// The pairs whose operations keep the base defaults ('!MSG', which the host sees as 0, or 0),
// plus those the effect answers with 0 without reading the message. The live-effect pairs the
// effect really serves, and Unload, have tests of their own. Startup is main's own: a second
// one makes a second object (the answer of Dispatch to it shows in every successful start).
const Pair kDefaultPairs[] = {
    {"Orb Access", "Reload"},
    {"Orb Cache", "Plug-in Purge"},
    {"Orb Properties", "Acquire"},
    {"Orb Properties", "Release"},
    {"Action Manager", "Do Action"},
    {"VX Menu", "VX Go"},
    {"VX Menu", "VX Update"},
    {"VX Filter", "VX Get Parameters"},
    {"VX Filter", "VX Go"},
    {"VX Plugin Group", "VX Notify Edits"},
    {"VX Plugin Group", "VX Update"},
    {"VX File Format", "VX Get Parameters"},
    {"VX File Format", "VX Go"},
    {"VX File Format", "VX Check"},
    {"VX File Format", "VX Update VX140"},
    {"VX File Format", "Do Action"},
    {"VX Tool", "VX Edit Options"},
    {"VX Tool", "VX Track Cursor"},
    {"VX Tool", "VX Mouse Down"},
    {"VX Tool", "VX Mouse Drag"},
    {"VX Tool", "VX Mouse Up"},
    {"VX Tool", "VX Select"},
    {"VX Tool", "VX Deselect"},
    {"VX Tool", "VX Reselect"},
    {"VX Tool", "VX Decrease Diameter"},
    {"VX Tool", "VX Increase Diameter"},
    {"VX Live Effect", "VX Live Effect Get Conversion Parameters"},
    {"VX Live Effect", "VX Live Effect Input Type"},
    {"VX Live Effect", "VX Live Effect Convert Color Space"},
    {"VX Live Effect", "VX Live Effect Adjust Colors"},
    {"VX Live Effect", "VX Live Effect Handle Merge"},
    {"VX Timer", "VX Go"},
    {"VX Clipboard", "VX Go"},
    {"VX Clipboard", "VX Can Copy"},
    {"VX Clipboard", "VX Clone"},
    {"VX Clipboard", "VX Dispose"},
    {"Workspace Manager", "Write Woskspace"},
    {"Workspace Manager", "Restore Woskspace"},
    {"Workspace Manager", "Default Woskspace"},
    {"Palette organizer caller", "Create palette selector"},
    {"Control Palette", "VX Control Palette Create ControlGroup"},
    {"Control Palette", "VX Control Palette Group Visibility"},
    {"Control Palette", "VX Control Palette SubGroup Visibility"},
    {"Control Palette", "VX Control Palette Do Action"},
    // Outside the table: a caller it lacks, a selector its caller lacks, a near miss.
    {"VX Unknown", "VX Go"},
    {"VX Tool", "VX Levitate"},
    {"VX File Format", "VX Update"},
};

using DispatchWalk = ModuleSessionTest;

TEST_F(DispatchWalk, EveryDefaultPairAnswersZeroAndNothingIsReported) {
    ASSERT_EQ(session.Startup(), 0);
    host.journal().Clear();
    for (const Pair &pair : kDefaultPairs) {
        EXPECT_EQ(SendPadded(pair.caller, pair.selector), 0) << pair.caller << "/" << pair.selector;
        EXPECT_NE(session.Globals(), nullptr) << pair.caller << "/" << pair.selector;
    }
    EXPECT_TRUE(records.alerts.empty());
    EXPECT_EQ(host.journal().Count(kVxKivaBasicSuite, "ShowAlert"), 0u);
    EXPECT_TRUE(Problems().empty()) << testing::PrintToString(Problems());
    // Only the reload touches the suites: it keeps the set it has and asks for nothing.
    EXPECT_EQ(host.journal().Count("Basic Suite", "AcquireHostSuite"), 0u);
    EXPECT_EQ(host.journal().Count("Basic Suite", "ReleaseHostSuite"), 0u);
}

TEST_F(DispatchWalk, NotifierMessagesOfAnyTypeAnswerZeroInsideAContext) {
    ASSERT_EQ(session.Startup(), 0);
    host.journal().Clear();
    const char *types[] = {kVxApplicationStartedNotifier, "VX Document Opened Notifier", nullptr};
    for (const char *type : types) {
        VxNotifierMessage message{};
        message.type = type;
        EXPECT_EQ(session.Send("VX Notifier", "VX Notify", &message.d), 0);
        EXPECT_EQ(session.Send("VX Notifier", "VX Other Selector", &message.d), 0);
    }
    EXPECT_EQ(host.journal().Count(kVxContextSuite, "EnterAppContext"), 6u);
    EXPECT_EQ(host.journal().Count(kVxContextSuite, "LeaveAppContext"), 6u);
    EXPECT_TRUE(records.contextStack.empty());
    EXPECT_TRUE(Problems().empty()) << testing::PrintToString(Problems());
    EXPECT_TRUE(records.alerts.empty());
}

}  // namespace
}  // namespace vx
