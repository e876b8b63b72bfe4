// The Shape Options dialog run in-process on vxhost's dialog manager: how it
// opens for each record, how its items answer the user, what OK and Cancel
// leave in the record, and what a missing item does.
#include <gtest/gtest.h>

#include <string>

#include "dialog/shape_options_dialog.h"
#include "document/dictionary_store.h"
#include "framework/suite_tables.h"
#include "support/in_process_module.h"

namespace {

using vx::dialog::ItemSnapshot;

// Plays scripted user actions against a modal dialog and checks the item states kept in snapshots,
// the edited record, the returned code and the calls counted by the host. Run() queues the script,
// constructs the dialog, whose constructor carries out the whole modal run, and hands back its
// result; Item() then looks into a named snapshot of the last run. Scripts and fault rules must
// therefore be in place before the dialog is constructed. Most suites feed case tables through
// these two helpers, while the tracker tests bypass them and build a modeless dialog to get items
// they can act on directly.
class ShapeOptionsDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        module_.Start();
        message_.d = module_.header;
        // Each test gets a fresh fixture and so a dictionary of its own; nothing written by one
        // test is seen by another.
        message_.parameters = module_.host.Get<vx::DictionaryStore>().NewDictionary("test parameters");
        message_.context = 0;
        message_.allowPreview = 0;  // previews need a live instance; the edit tests cover them
    }

    // Runs the dialog on params with a JSON array of user actions; the dialog's result.
    VxErr Run(ShapeParams &params, const std::string &actions) {
        module_.Script(actions);
        // The modal run is over once the constructor returns, so the result can be read at once
        // and the local dialog goes away with this call.
        ShapeOptionsDialog dialog(module_.pluginRef, &params, &message_);
        return dialog.result;
    }
    // The state of item id at the named snapshot of the last run.
    ItemSnapshot Item(const std::string &snapshot, int32_t id) {
        const vx::dialog::ModalRun *run = module_.Dialogs().LastRun();
        EXPECT_NE(run, nullptr);
        // EXPECT_NE records a failure but does not leave the function, so a null run has to be
        // guarded here as well.
        const vx::dialog::DialogSnapshot *found = run ? run->Find(snapshot) : nullptr;
        EXPECT_NE(found, nullptr) << "no snapshot " << snapshot;
        // A default snapshot lets the caller's own checks go on after the failure above has been
        // recorded.
        if (!found) return {};
        auto it = found->items.find(id);
        EXPECT_NE(it, found->items.end()) << "no item " << id;
        return it == found->items.end() ? ItemSnapshot{} : it->second;
    }
    // Reads the preference from the host's store and not through the dialog. An empty optional
    // never equals a plain value, so a comparison with Boolean(false) also proves that something
    // was stored.
    std::optional<vx::PreferenceValue> PreviewPreference() {
        return module_.host.Get<vx::PreferenceStore>().Find("FormixOptions", "PreviewChanges");
    }

    InProcessModule module_;
    VxEditParametersMessage message_{};
};

// One record to open the dialog with, and the item states expected before the user has done
// anything. Sizing mode 1 stands for absolute and 0 for relative; a value between them matches
// neither radio button.
struct OpeningCase {
    int32_t shape;
    float absolute;
    bool absoluteOn, relativeOn;
    // Id of the item that must hold the focus: 7, the width field, in absolute mode and 13, the
    // extra width field, otherwise.
    int32_t focused;
    bool cornerEnabled;
    const char *popupShows;  // empty: no value
};

// Adds GetParam() to the shared fixture by inheriting from both, so the parameterised tests keep
// Run() and Item().
class ShapeOptionsOpeningTest : public ShapeOptionsDialogTest, public ::testing::WithParamInterface<OpeningCase> {};

// Opens the dialog, takes one snapshot and compares it with the case. For the Ellipse case with
// mode 1 that means the absolute button on, the focus on item 7, the corner radius disabled and
// the popup showing "Ellipse".
TEST_P(ShapeOptionsOpeningTest, ItemsShowTheRecord) {
    const OpeningCase &c = GetParam();
    ShapeParams params;
    params.shape = c.shape;
    params.absolute = c.absolute;
    // The script ends without pressing OK or Cancel, and such a run is expected to count as
    // cancelled.
    EXPECT_EQ(Run(params, R"([{"action": "snapshot", "name": "open"}])"), kVxErrUserCancelled);
    EXPECT_EQ(Item("open", kShapeOptionsAbsoluteRadio).checked, c.absoluteOn);
    EXPECT_EQ(Item("open", kShapeOptionsRelativeRadio).checked, c.relativeOn);
    EXPECT_TRUE(Item("open", c.focused).focused) << "focus belongs on field " << c.focused;
    EXPECT_EQ(Item("open", kShapeOptionsCornerRadiusField).enabled, c.cornerEnabled);
    // An empty popupShows means the popup must report no known value, which is a different state
    // from showing its first entry.
    EXPECT_EQ(Item("open", kShapeOptionsShapePopup).known, *c.popupShows != '\0');
    EXPECT_EQ(Item("open", kShapeOptionsShapePopup).shown, c.popupShows);
    // rfind with position 0 tests for a prefix, so whatever text the field shows after the number
    // does not matter. The sizes 36, 18 and 9 are the record's defaults, since the test sets only
    // shape and absolute.
    EXPECT_EQ(Item("open", kShapeOptionsWidthField).shown.rfind("36", 0), 0u) << Item("open", 7).shown;
    EXPECT_EQ(Item("open", kShapeOptionsExtraWidthField).shown.rfind("18", 0), 0u);
    EXPECT_EQ(Item("open", kShapeOptionsCornerRadiusField).shown.rfind("9", 0), 0u);
    EXPECT_EQ(module_.Problems(), "");
}

// The two modes are crossed with different kinds because they must act independently: the kind
// alone decides whether the corner radius is enabled, the mode alone decides buttons and focus.
INSTANTIATE_TEST_SUITE_P(
    KindsAndSizingModes, ShapeOptionsOpeningTest,
    ::testing::Values(OpeningCase{ShapeKind::Rectangle, 0.0f, false, true, 13, false, "Rectangle"},
                      OpeningCase{ShapeKind::RoundedRectangle, 0.0f, false, true, 13, true, "Rounded Rectangle"},
                      OpeningCase{ShapeKind::Ellipse, 1.0f, true, false, 7, false, "Ellipse"},
                      OpeningCase{ShapeKind::RoundedRectangle, 1.0f, true, false, 7, true, "Rounded Rectangle"},
                      // A blended sizing mode opens with both radio buttons off and the focus on field 13.
                      OpeningCase{ShapeKind::Rectangle, 0.5f, false, false, 13, false, "Rectangle"},
                      // A kind outside the three: no value shown, no corner radius.
                      OpeningCase{5, 0.0f, false, true, 13, false, ""},
                      OpeningCase{-1, 1.0f, true, false, 7, false, ""}));

// A starting mode, some user actions and the state expected after them. The starting mode is
// mostly the opposite of the expected one, so a dialog that ignored the action would fail.
struct NotificationCase {
    // Appears in failure messages and also becomes the test's name, so it must stay unique within
    // the table.
    const char *what;
    float absolute;  // the record's sizing mode when the dialog opens
    // One or more JSON objects separated by commas, without the enclosing brackets. It must not be
    // empty, because the test appends a comma and the snapshot action.
    const char *actions;
    bool absoluteOn, relativeOn;
    int32_t focused;  // 0: not checked
    bool cornerEnabled;
};

class ShapeOptionsNotificationTest : public ShapeOptionsDialogTest,
                                     public ::testing::WithParamInterface<NotificationCase> {};

// Leaves the shape at its default, which has no corner radius; the rows that expect the field
// enabled or disabled build on that.
TEST_P(ShapeOptionsNotificationTest, TheDialogAnswersTheUser) {
    const NotificationCase &c = GetParam();
    ShapeParams params;
    params.absolute = c.absolute;
    // The snapshot is appended as the last action, so it sees the combined effect of the case's
    // actions. The returned code is of no interest here.
    Run(params, std::string("[") + c.actions + R"(, {"action": "snapshot", "name": "after"}])");
    EXPECT_EQ(Item("after", kShapeOptionsAbsoluteRadio).checked, c.absoluteOn) << c.what;
    EXPECT_EQ(Item("after", kShapeOptionsRelativeRadio).checked, c.relativeOn) << c.what;
    if (c.focused != 0) {
        EXPECT_TRUE(Item("after", c.focused).focused) << c.what << ": focus on " << c.focused;
    }
    EXPECT_EQ(Item("after", kShapeOptionsCornerRadiusField).enabled, c.cornerEnabled) << c.what;
}

// Items 7 and 9 are the absolute sizes and 13 and 15 the relative ones; typing in either pair must
// switch to that pair's mode. The Ellipse row first chooses index 1, which enables the corner
// radius, because the default shape starts with it disabled and a lone choice of index 2 would
// prove nothing.
INSTANTIATE_TEST_SUITE_P(
    Items, ShapeOptionsNotificationTest,
    ::testing::Values(
        NotificationCase{"Absolute clicked", 0.0f, R"({"action": "click", "item": 5})", true, false, 7, false},
        NotificationCase{"Relative clicked", 1.0f, R"({"action": "click", "item": 11})", false, true, 13, false},
        NotificationCase{"Absolute from blended", 0.5f, R"({"action": "click", "item": 5})", true, false, 7, false},
        NotificationCase{"width typed", 0.0f, R"({"action": "set_text", "item": 7, "text": "50"})", true, false, 0,
                         false},
        NotificationCase{"height typed", 0.0f, R"({"action": "set_text", "item": 9, "text": "50"})", true, false, 0,
                         false},
        NotificationCase{"extra width typed", 1.0f, R"({"action": "set_text", "item": 13, "text": "4"})", false, true,
                         0, false},
        NotificationCase{"extra height typed", 1.0f, R"({"action": "set_text", "item": 15, "text": "4"})", false,
                         true, 0, false},
        // A click into a field changes its text selection: the sizing mode follows.
        NotificationCase{"extra width clicked", 1.0f, R"({"action": "click", "item": 13})", false, true, 0, false},
        NotificationCase{"Rounded Rectangle chosen", 0.0f, R"({"action": "select", "item": 4, "index": 1})", false,
                         true, 0, true},
        NotificationCase{"Ellipse chosen", 0.0f,
                         R"({"action": "select", "item": 4, "index": 1}, {"action": "select", "item": 4, "index": 2})",
                         false, true, 0, false}),
    [](const ::testing::TestParamInfo<NotificationCase> &info) {
        // Test names may hold only letters, digits and underscores, so "Absolute clicked" becomes
        // "Absolute_clicked".
        std::string name;
        // The cast is needed because isalnum is undefined for negative char values.
        for (const char *p = info.param.what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

// Gives every value item a new value and expects each in its own member, so two swapped fields
// would show up. The order matters: items 13 and 15 switch to relative sizing, then 7 and 9 switch
// back to absolute.
TEST_F(ShapeOptionsDialogTest, OkTakesTheValueOfEveryItem) {
    ShapeParams params;
    EXPECT_EQ(Run(params, R"([{"action": "select", "item": 4, "index": 1},
                              {"action": "set_text", "item": 13, "text": "-5"},
                              {"action": "set_text", "item": 15, "text": "7.25"},
                              {"action": "set_text", "item": 7, "text": "50"},
                              {"action": "set_text", "item": 9, "text": "60"},
                              {"action": "set_text", "item": 18, "text": "3"},
                              {"action": "ok"}])"),
              0);
    EXPECT_EQ(params.shape, ShapeKind::RoundedRectangle);
    // The width and height were the last size fields typed in, so their mode wins; the corner
    // radius typed afterwards does not affect it.
    EXPECT_EQ(params.absolute, 1.0f);
    EXPECT_EQ(params.absWidth, 50.0f);
    EXPECT_EQ(params.absHeight, 60.0f);
    EXPECT_EQ(params.relWidth, -5.0f);
    EXPECT_EQ(params.relHeight, 7.25f);
    EXPECT_EQ(params.cornerRadius, 3.0f);
}

// Separates two kinds of untouched item: a popup or radio pair without a choice leaves the record
// as it was, while a number field is read back and brings its limited value along.
TEST_F(ShapeOptionsDialogTest, OkLeavesWhatTheUserDidNotDecide) {
    ShapeParams params;
    params.shape = 5;          // no popup entry: the popup opened without a value and was left alone
    params.absolute = 0.5f;    // neither radio button was touched
    params.absWidth = 0.0f;    // below the field's minimum: the field holds its limit
    params.relWidth = 20000.0f;  // above the field's maximum
    EXPECT_EQ(Run(params, R"([{"action": "ok"}])"), 0);
    EXPECT_EQ(params.shape, 5);
    EXPECT_EQ(params.absolute, 0.5f);
    // Zero was raised to the field's lower limit when the dialog opened, and OK stores that limit
    // although nobody typed in the field.
    EXPECT_EQ(params.absWidth, 0.001f);
    EXPECT_EQ(params.relWidth, 16000.0f);
}

// The actions change the shape, a size and the sizing mode before Cancel, so the dialog has
// something to undo in the record.
TEST_F(ShapeOptionsDialogTest, CancelRestoresTheRecordAndAnswersStop) {
    ShapeParams params;
    params.shape = ShapeKind::Ellipse;
    params.relHeight = -3.0f;
    // A copy taken before the run, because the dialog gets a pointer to params and may write to it
    // while it is open.
    const ShapeParams before = params;
    EXPECT_EQ(Run(params, R"([{"action": "select", "item": 4, "index": 1},
                              {"action": "set_text", "item": 7, "text": "99"},
                              {"action": "click", "item": 11},
                              {"action": "cancel"}])"),
              kVxErrUserCancelled);
    EXPECT_EQ(params.shape, before.shape);
    EXPECT_EQ(params.absolute, before.absolute);
    EXPECT_EQ(params.absWidth, before.absWidth);
    EXPECT_EQ(params.relHeight, before.relHeight);
    EXPECT_EQ(params.cornerRadius, before.cornerRadius);
    EXPECT_EQ(module_.Calls(kVxDictionarySuite, "WriteInteger"), 0u) << "without preview nothing is stored";
}

TEST_F(ShapeOptionsDialogTest, WithoutPreviewTheCheckBoxIsHiddenAndFalseIsStored) {
    // Starting from true makes the later checks meaningful: an unchecked box and a stored false
    // cannot be left over from the preference.
    module_.host.Get<vx::PreferenceStore>().Put("FormixOptions", "PreviewChanges", vx::PreferenceValue::Boolean(true));
    ShapeParams params;
    Run(params, R"([{"action": "snapshot", "name": "open"}, {"action": "ok"}])");
    EXPECT_FALSE(Item("open", kShapeOptionsPreviewCheckBox).visible);
    EXPECT_FALSE(Item("open", kShapeOptionsPreviewCheckBox).checked);
    EXPECT_EQ(PreviewPreference(), vx::PreferenceValue::Boolean(false));
    EXPECT_EQ(module_.Calls(kVxLiveEffectSuite, "ApplyParameterChange"), 0u);
}

// Which FindItem call of the set-up fails, and the item that then seems missing.
struct MissingItemCase {
    // Counted from 1 in the order the set-up looks its items up: the popup is call 1, the width
    // field call 3 and the preview check box call 10. Reordering those lookups means renumbering
    // the table.
    uint32_t findItemCall;
    int32_t missingId;
    // Five number fields are filled in normally. Losing one of them leaves 4, while losing the
    // popup, a radio button or the check box leaves all 5.
    size_t fieldsSetUp;  // SetFloat calls that still happen
};

class ShapeOptionsMissingItemTest : public ShapeOptionsDialogTest,
                                    public ::testing::WithParamInterface<MissingItemCase> {};

// Makes a single lookup fail and checks that the set-up remembers the error without stopping
// there, and that the record stays untouched.
TEST_P(ShapeOptionsMissingItemTest, GivesNoMemoryAndStillSetsUpTheRest) {
    const MissingItemCase &c = GetParam();
    vx::FaultRule rule;
    rule.suite = kKivaDialogSuite;
    rule.operation = "FindItem";
    // Only the chosen call fails; the lookups after it work, which is why the remaining fields can
    // still be counted.
    rule.mode = vx::FaultRule::Mode::Nth;
    rule.n = c.findItemCall;
    module_.host.faults().AddRule(rule);
    ShapeParams params;
    params.shape = ShapeKind::RoundedRectangle;
    const ShapeParams before = params;
    // An empty script would otherwise end as a user cancel, so this code can only come from the
    // failed set-up.
    EXPECT_EQ(Run(params, "[]"), kVxErrNoMemory) << "item " << c.missingId;
    EXPECT_EQ(module_.Dialogs().LastRun()->result, kVxErrNoMemory) << "the init callback answers the code";
    EXPECT_EQ(module_.Calls(kKivaItemSuite, "SetFloat"), c.fieldsSetUp);
    EXPECT_EQ(params.shape, before.shape);
    EXPECT_EQ(params.relWidth, before.relWidth);
}

INSTANTIATE_TEST_SUITE_P(FindItemFails, ShapeOptionsMissingItemTest,
                         ::testing::Values(MissingItemCase{1, kShapeOptionsShapePopup, 5},
                                           MissingItemCase{2, kShapeOptionsAbsoluteRadio, 5},
                                           MissingItemCase{3, kShapeOptionsWidthField, 4},
                                           MissingItemCase{9, kShapeOptionsCornerRadiusField, 4},
                                           MissingItemCase{10, kShapeOptionsPreviewCheckBox, 5}));

// Here the popup item itself is found but its entry list is not, a second way for the set-up to
// end in the same error.
TEST_F(ShapeOptionsDialogTest, APopupWithoutListGivesNoMemory) {
    vx::FaultRule rule;
    rule.suite = kKivaItemSuite;
    rule.operation = "GetItemList";
    module_.host.faults().AddRule(rule);
    ShapeParams params;
    EXPECT_EQ(Run(params, "[]"), kVxErrNoMemory);
}

// ---- the size-field tracker, on the items of a live dialog ----

struct TrackerCase {
    // The modifiers and action go into the tracker event as they are; field is the id of the item
    // that receives it.
    uint32_t modifiers;
    int32_t action;
    int32_t field;
    bool absoluteOn, relativeOn;  // both start off
};

class SizeFieldTrackerTest : public ShapeOptionsDialogTest, public ::testing::WithParamInterface<TrackerCase> {};

// Calls the tracker directly with a hand-made event. Because ShapeOptionsDialog is not involved,
// any change to the radio buttons comes from the tracker or the standard tracking.
TEST_P(SizeFieldTrackerTest, KeyboardWorkOrACommitSelectsTheFieldsSizingMode) {
    const TrackerCase &c = GetParam();
    // A plain modeless dialog of the same layout supplies live items.
    auto *holder = new BaseKivaDialog;
    const KivaDialogRef dialog = holder->ShowModeless(module_.pluginRef, "", kShapeOptionsLayoutId, 0, 0);
    ASSERT_NE(dialog, 0u);
    const KivaItemRef absolute = gKivaDialogSuite->FindItem(dialog, kShapeOptionsAbsoluteRadio);
    const KivaItemRef relative = gKivaDialogSuite->FindItem(dialog, kShapeOptionsRelativeRadio);
    // Both buttons are cleared, a state that belongs to neither mode, so each case shows whether
    // one was switched on or nothing happened.
    gKivaItemSuite->SetBoolean(absolute, 0);
    gKivaItemSuite->SetBoolean(relative, 0);
    const KivaItemRef field = gKivaDialogSuite->FindItem(dialog, c.field);

    auto event = std::make_unique<vx::dialog::TrackerEvent>();
    event->dialog = dialog;
    event->item = field;
    event->action = c.action;
    event->modifiers = c.modifiers;
    // The manager takes ownership of the event, and the returned reference is what the tracker
    // functions accept.
    const VxRef tracker = module_.Dialogs().trackers.Add(std::move(event));
    // The standard answer is fetched first for the same event, to have something to compare the
    // tracker's return value with.
    const VxBool standard = gKivaItemSuite->StandardItemTrack(field, tracker);
    EXPECT_EQ(ShapeOptionsSizeFieldTracker(field, tracker), standard) << "the manager's answer is passed on";
    EXPECT_EQ(gKivaItemSuite->GetBoolean(absolute) != 0, c.absoluteOn);
    EXPECT_EQ(gKivaItemSuite->GetBoolean(relative) != 0, c.relativeOn);
    // Deleted before the last check so that problems recorded while the dialog is torn down are
    // counted too.
    delete holder;
    EXPECT_EQ(module_.Problems(), "");
}

// Either condition is enough: keyboard modifiers exactly, or a commit action. The corner radius
// row meets both and still must not change the mode, which shows that the field's id is tested as
// well.
INSTANTIATE_TEST_SUITE_P(
    Events, SizeFieldTrackerTest,
    ::testing::Values(TrackerCase{kKivaModifierKeyboard, 3, kShapeOptionsWidthField, true, false},
                      TrackerCase{kKivaModifierKeyboard, 3, kShapeOptionsExtraHeightField, false, true},
                      TrackerCase{0, kKivaTrackerActionCommit, kShapeOptionsHeightField, true, false},
                      TrackerCase{0, kKivaTrackerActionCommit, kShapeOptionsExtraWidthField, false, true},
                      // A mouse click, and keyboard flags together with another flag, change nothing.
                      TrackerCase{0, 1, kShapeOptionsWidthField, false, false},
                      TrackerCase{kKivaModifierKeyboard | 0x1, 1, kShapeOptionsExtraWidthField, false, false},
                      // Only the four size fields select a mode.
                      TrackerCase{kKivaModifierKeyboard, kKivaTrackerActionCommit, kShapeOptionsCornerRadiusField,
                                  false, false}));

}  // namespace
