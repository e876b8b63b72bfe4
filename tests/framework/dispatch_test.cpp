// Dispatch: every caller/selector pair reaches its operation, and nothing
// else reaches any.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "framework/dispatch.h"
#include "host/notifier_suite.h"
#include "recording_plugin.h"

namespace {

// One message the host can send, with the name RecordingPlugin logs when the matching operation
// runs.
struct Pair {
    const char *caller;
    const char *selector;
    const char *operation;  // null: answered without an operation
};

// The host's pairs and what answers each, written out independently of the module's table.
const Pair kPairs[] = {
    {"Orb Access", "Unload", "UnloadPlugin"},
    {"Orb Access", "Reload", "ReloadPlugin"},
    {"Orb Interface", "About", "About"},
    {"Orb Interface", "Startup", nullptr},
    {"Orb Cache", "Plug-in Purge", "Purge"},
    {"Orb Properties", "Acquire", "PropertiesAcquire"},
    {"Orb Properties", "Release", "PropertiesRelease"},
    {"Action Manager", "Do Action", "DoAction"},
    {"VX Menu", "VX Go", "MenuGo"},
    {"VX Menu", "VX Update", "MenuUpdate"},
    {"VX Filter", "VX Get Parameters", "FilterGetParameters"},
    {"VX Filter", "VX Go", "FilterGo"},
    {"VX Plugin Group", "VX Notify Edits", "PluginGroupNotifyEdits"},
    {"VX Plugin Group", "VX Update", "PluginGroupUpdate"},
    {"VX File Format", "VX Get Parameters", "FileFormatGetParameters"},
    {"VX File Format", "VX Go", "FileFormatGo"},
    {"VX File Format", "VX Check", "FileFormatCheck"},
    {"VX File Format", "VX Update VX140", "FileFormatUpdate"},
    {"VX File Format", "Do Action", "FileFormatDoAction"},
    {"VX Tool", "VX Edit Options", "ToolEditOptions"},
    {"VX Tool", "VX Track Cursor", "ToolTrackCursor"},
    {"VX Tool", "VX Mouse Down", "ToolMouseDown"},
    {"VX Tool", "VX Mouse Drag", "ToolMouseDrag"},
    {"VX Tool", "VX Mouse Up", "ToolMouseUp"},
    {"VX Tool", "VX Select", "ToolSelect"},
    {"VX Tool", "VX Deselect", "ToolDeselect"},
    {"VX Tool", "VX Reselect", "ToolReselect"},
    {"VX Tool", "VX Decrease Diameter", "ToolDecreaseDiameter"},
    {"VX Tool", "VX Increase Diameter", "ToolIncreaseDiameter"},
    {"VX Live Effect", "VX Live Effect Edit Parameters", "EditParameters"},
    {"VX Live Effect", "VX Live Effect Go Live", "GoLive"},
    {"VX Live Effect", "VX Live Effect Interpolate Parameters", "InterpolateParameters"},
    {"VX Live Effect", "VX Live Effect Get Conversion Parameters", "GetConversionParameters"},
    {"VX Live Effect", "VX Live Effect Input Type", "InputType"},
    {"VX Live Effect", "VX Live Effect Scale Parameters", "ScaleParameters"},
    {"VX Live Effect", "VX Live Effect Convert Color Space", "ConvertColorSpace"},
    {"VX Live Effect", "VX Live Effect Adjust Colors", "AdjustColors"},
    {"VX Live Effect", "VX Live Effect Handle Merge", "HandleMerge"},
    {"VX Timer", "VX Go", "TimerGo"},
    {"VX Clipboard", "VX Go", "ClipboardGo"},
    {"VX Clipboard", "VX Can Copy", "ClipboardCanCopy"},
    {"VX Clipboard", "VX Clone", "ClipboardClone"},
    {"VX Clipboard", "VX Dispose", "ClipboardDispose"},
    {"Workspace Manager", "Write Woskspace", "WorkspaceWrite"},
    {"Workspace Manager", "Restore Woskspace", "WorkspaceRestore"},
    {"Workspace Manager", "Default Woskspace", "WorkspaceDefault"},
    {"Palette organizer caller", "Create palette selector", "PaletteCreateSelector"},
    {"Control Palette", "VX Control Palette Create ControlGroup", "ControlPaletteCreateGroup"},
    {"Control Palette", "VX Control Palette Group Visibility", "ControlPaletteGroupVisibility"},
    {"Control Palette", "VX Control Palette SubGroup Visibility", "ControlPaletteSubGroupVisibility"},
    {"Control Palette", "VX Control Palette Do Action", "ControlPaletteDoAction"},
};

// Clears the log first, so afterwards plugin.calls holds the trace of this one dispatch. The
// message defaults to null, which the recorded operations accept; the notifier cases pass a real
// one.
VxErr Dispatched(RecordingPlugin &plugin, const char *caller, const char *selector, void *message = nullptr) {
    plugin.calls.clear();
    return plugin.Dispatch(caller, selector, message);
}

// Walks the whole list with a new plugin for each pair, so neither the log nor an answer carries
// over from one pair to the next.
TEST(Dispatch, EveryPairRunsItsOperationOnceAfterTheOptionalSuites) {
    for (const Pair &pair : kPairs) {
        SCOPED_TRACE(std::string(pair.caller) + " / " + pair.selector);
        RecordingPlugin plugin;
        // An arbitrary code that no default gives, so seeing it again proves that the operation's
        // own result was passed through.
        plugin.answer = 1234;
        const VxErr code = Dispatched(plugin, pair.caller, pair.selector);
        // Must be an ASSERT: calling front() on an empty vector is undefined behaviour.
        ASSERT_FALSE(plugin.calls.empty());
        EXPECT_EQ(plugin.calls.front(), "AcquireOptionalSuites");
        // Startup reaches no operation, so its 0 comes from the dispatcher and not from
        // plugin.answer.
        if (pair.operation == nullptr) {
            EXPECT_EQ(plugin.calls.size(), 1u);
            EXPECT_EQ(code, 0);
        } else if (std::string(pair.operation) == "Purge") {
            // Purge reports whether it freed something rather than an error code, so 1234 cannot
            // come back here. The code for a purge that freed something has its own test below.
            EXPECT_EQ((std::vector<std::string>{"AcquireOptionalSuites", "Purge"}), plugin.calls);
        } else {
            // Comparing the whole log checks three things at once: the right operation ran, it ran
            // once, and the optional suites were acquired before it.
            EXPECT_EQ((std::vector<std::string>{"AcquireOptionalSuites", pair.operation}), plugin.calls);
            EXPECT_EQ(code, 1234) << "the operation's code comes back unchanged";
        }
    }
}

// The walk over kPairs would not notice an additional row in the module's table. Comparing both
// sides as sets catches rows that are missing as well as rows that are too many.
TEST(Dispatch, TableHoldsExactlyThePairsAndTheNotifierRow) {
    std::set<std::pair<std::string, std::string>> expected;
    for (const Pair &pair : kPairs) expected.insert({pair.caller, pair.selector});
    std::set<std::pair<std::string, std::string>> rows;
    bool notifierRow = false;
    const DispatchRows table = DispatchTable();
    for (size_t i = 0; i < table.count; ++i) {
        const DispatchRow &row = table.rows[i];
        // A null selector marks the row that matches on the caller alone. It must be skipped
        // before the insert below, because building a std::string from a null pointer is undefined
        // behaviour.
        if (row.selector == nullptr) {
            EXPECT_STREQ(row.caller, "VX Notifier");
            notifierRow = true;
            continue;
        }
        // A set would swallow a repeated row without a trace, so the result of insert is checked
        // to catch duplicates.
        EXPECT_TRUE(rows.insert({row.caller, row.selector}).second) << row.caller << " / " << row.selector;
    }
    EXPECT_TRUE(notifierRow);
    EXPECT_EQ(rows, expected);
}

TEST(Dispatch, DefaultsAnswerAsTheHostExpects) {
    struct Case {
        const char *caller;
        const char *selector;
        VxErr code;
    };
    // Unhandled is not the answer everywhere: Select and Go Live say kVxErrNotHandled, while
    // Reselect, Purge, Do Action and Startup say 0. A change to a default in the base class shows
    // up here.
    const Case cases[] = {
        {"VX Tool", "VX Reselect", 0},
        {"VX Tool", "VX Select", kVxErrNotHandled},
        {"VX Live Effect", "VX Live Effect Go Live", kVxErrNotHandled},
        {"Orb Cache", "Plug-in Purge", 0},
        {"Action Manager", "Do Action", 0},
        {"Orb Interface", "Startup", 0},
    };
    for (const Case &c : cases) {
        // The base class itself is used, not the recorder, since the recorder's overrides would
        // hide the defaults.
        Plugin plugin(1);
        EXPECT_EQ(plugin.Dispatch(c.caller, c.selector, nullptr), c.code) << c.caller << " / " << c.selector;
    }
}

TEST(Dispatch, UnknownPairsAreNotHandledButStillAcquireOptionalSuites) {
    // Names must match in full, including case, trailing spaces and version tags. A known caller
    // with an unknown selector is turned down just like an unknown caller.
    const std::pair<const char *, const char *> unknown[] = {
        {"VX File Format", "VX Update"},       // without its version tag
        {"VX Tool", "VX Select "},             // trailing space
        {"vx tool", "VX Select"},              // other case
        {"Orb Interface", "Shutdown"},         // main's own pair
        {"Nobody", "VX Go"},
        {"VX Live Effect", ""},
    };
    for (const auto &[caller, selector] : unknown) {
        RecordingPlugin plugin;
        EXPECT_EQ(Dispatched(plugin, caller, selector), kVxErrNotHandled) << caller << " / " << selector;
        // The suites are acquired before the pair is looked up, so this call is logged even when
        // nothing matches.
        EXPECT_EQ(plugin.calls, std::vector<std::string>{"AcquireOptionalSuites"});
    }
}

TEST(Dispatch, PurgeThatFreedSomethingAnswersPurgedCode) {
    RecordingPlugin plugin;
    // The recorder's Purge returns this flag, and the dispatcher turns true into kPurgedSomething;
    // the default purge above answers 0.
    plugin.purgeAnswer = true;
    EXPECT_EQ(Dispatched(plugin, "Orb Cache", "Plug-in Purge"), kPurgedSomething);
}

// One notifier message and what it should set off. The answer of ApplicationStarted is set for
// each case because it decides whether Notify still runs.
struct NotifierCase {
    const char *name;
    // May be null, which must be treated as a type other than application started.
    const char *type;
    const char *selector;
    VxErr applicationStartedAnswer;
    std::vector<std::string> calls;  // after AcquireOptionalSuites
    VxErr result;
};

class NotifierDispatch : public testing::TestWithParam<NotifierCase> {};

TEST_P(NotifierDispatch, RunsTheRightOperations) {
    const NotifierCase &c = GetParam();
    RecordingPlugin plugin;
    // Notify answers 55, which differs from the 0 and 99 given by ApplicationStarted, so the
    // result tells whose code was returned.
    plugin.answer = 55;
    plugin.applicationStartedAnswer = c.applicationStartedAnswer;
    VxNotifierMessage message = {};
    message.type = c.type;
    const VxErr code = Dispatched(plugin, "VX Notifier", c.selector, &message);
    // The suites come first in every case, so the table lists only what follows them.
    std::vector<std::string> expected{"AcquireOptionalSuites"};
    expected.insert(expected.end(), c.calls.begin(), c.calls.end());
    EXPECT_EQ(plugin.calls, expected);
    EXPECT_EQ(code, c.result);
}

// Two independent conditions are at work. The application-started type runs ApplicationStarted
// whatever the selector, and the selector VX Notify runs Notify whatever the type. When both
// apply, 0 or kVxErrNotHandled from the first lets Notify run and give the result, while another
// code such as 99 ends the dispatch. When neither applies, the answer is kVxErrNotHandled.
INSTANTIATE_TEST_SUITE_P(
    Cases, NotifierDispatch,
    testing::Values(
        NotifierCase{"StartedThenNotify", kVxApplicationStartedNotifier, "VX Notify", 0,
                     {"ApplicationStarted", "Notify"}, 55},
        NotifierCase{"StartedNotHandledThenNotify", kVxApplicationStartedNotifier, "VX Notify", kVxErrNotHandled,
                     {"ApplicationStarted", "Notify"}, 55},
        NotifierCase{"StartedFailureEndsIt", kVxApplicationStartedNotifier, "VX Notify", 99, {"ApplicationStarted"},
                     99},
        NotifierCase{"StartedWithOtherSelector", kVxApplicationStartedNotifier, "VX Other", 0,
                     {"ApplicationStarted"}, 0},
        NotifierCase{"OtherTypeNotify", "VX Document Changed Notifier", "VX Notify", 0, {"Notify"}, 55},
        NotifierCase{"OtherTypeOtherSelector", "VX Document Changed Notifier", "VX Other", 0, {}, kVxErrNotHandled},
        NotifierCase{"NoTypeName", nullptr, "VX Notify", 0, {"Notify"}, 55}),
    [](const testing::TestParamInfo<NotifierCase> &info) { return std::string(info.param.name); });

}  // namespace
