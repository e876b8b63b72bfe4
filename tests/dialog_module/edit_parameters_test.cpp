// Edit Parameters of the real module, loaded by vxhost: the request goes
// through a parameter context and the scripted Shape Options dialog, and the
// host runs Go Live as previews and the final change ask for it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "dialog/dialog_manager.h"
#include "host/dictionary_suite.h"
#include "host/kiva_dialog_suite.h"
#include "document/live_effect_fixture.h"
#include "suites/preference_store.h"
#include "support/dialog_script.h"

namespace {

// Drives an edit from request to result: a script is queued for the next modal dialog,
// EditParameters runs it, and the tests then read the instance's dictionary, its outline and the
// host's journal. A confirmed edit is written to the dictionary before it is applied, and a
// cancelled one must leave the instance as it was, even after previews. Script has to come before
// Edit, because the dialog plays its actions while Edit is running. The dictionary readers answer
// with marker values when an entry is missing, so that a comparison fails instead of the test
// crashing.
constexpr int kRectangleItem = 0, kRoundedRectangleItem = 1;  // menu items in the order of registration
// Kinds as stored under "Shape".
constexpr int32_t kRectangleKind = 0, kRoundedRectangleKind = 1, kEllipseKind = 2;

class EditParametersTest : public LiveEffectTest {
protected:
    void SetUp() override {
        LiveEffectTest::SetUp();
        host.Get<vx::PreferenceStore>().SetReporter(nullptr);
    }
    vx::dialog::DialogManager &Dialogs() { return host.Get<vx::dialog::DialogManager>(); }
    void Script(const std::string &actions) { ScriptNextModal(Dialogs(), actions); }
    void SetPreview(bool on) {
        // The state the Preview check box starts from. A confirmed edit writes the box's state
        // back to the same key, so a later read shows the edit's outcome, not this value.
        host.Get<vx::PreferenceStore>().Put("FormixOptions", "PreviewChanges", vx::PreferenceValue::Boolean(on));
    }
    uint32_t NewInstance(float left = 0, float bottom = 0, float right = 100, float top = 50) {
        return Attach(Rectangle(left, bottom, right, top));
    }
    VxErr Edit(uint32_t id, VxMenuItemRef item, bool allowPreview = true) {
        return instances().EditParameters(session, id, item, allowPreview);
    }
    // Reads one item from a named snapshot of the latest modal run. A missing snapshot is reported
    // as a failure; a missing item gives a default-constructed one without a message of its own.
    vx::dialog::ItemSnapshot Item(const std::string &snapshot, int32_t id) {
        const vx::dialog::ModalRun *run = Dialogs().LastRun();
        const vx::dialog::DialogSnapshot *found = run ? run->Find(snapshot) : nullptr;
        EXPECT_NE(found, nullptr) << "no snapshot " << snapshot;
        if (!found || !found->items.count(id)) return {};
        return found->items.at(id);
    }
    int32_t Integer(VxRef dictionary, const char *key) {
        vx::DictionaryValue value;
        // -999 lies outside the kinds 0 to 2, so a missing entry or one of another type cannot
        // pass for a stored kind.
        if (!store().Read(dictionary, store().KeyForName(key), vx::EntryType::Integer, &value).ok()) return -999;
        return std::get<int32_t>(value);
    }
    std::string Text(VxRef dictionary, const char *key) {
        vx::DictionaryValue value;
        if (!store().Read(dictionary, store().KeyForName(key), vx::EntryType::String, &value).ok()) return "(none)";
        return std::get<std::string>(value);
    }
    // Previews and the confirmed edit both count, and the count keeps growing within a test, so
    // loops note it first and compare against that.
    size_t Applied() { return host.journal().Count(kVxLiveEffectSuite, "ApplyParameterChange"); }
    size_t Alerts() { return host.Get<vx::PluginRecords>().alerts.size(); }
};

TEST_F(EditParametersTest, ANewInstanceOpensWithTheMenuItemsKindAndTheDefaults) {
    const uint32_t id = NewInstance();
    Script(R"([{"action": "snapshot", "name": "open"}, {"action": "ok"}])");
    EXPECT_EQ(Edit(id, menuItems[kRoundedRectangleItem]), 0);
    EXPECT_EQ(Item("open", 4).shown, "Rounded Rectangle");
    EXPECT_TRUE(Item("open", 11).checked);
    EXPECT_FALSE(Item("open", 5).checked);
    EXPECT_TRUE(Item("open", 18).enabled);

    // A new instance has no entries, so the values below come from the dialog's defaults and the
    // menu item.
    const VxRef parameters = Instance(id).parameters;
    EXPECT_EQ(Integer(parameters, "Shape"), kRoundedRectangleKind);
    EXPECT_EQ(Real(parameters, "Absolute"), 0.0f);
    EXPECT_EQ(Real(parameters, "AbsWidth"), 36.0f);
    EXPECT_EQ(Real(parameters, "AbsHeight"), 36.0f);
    EXPECT_EQ(Real(parameters, "RelWidth"), 18.0f);
    EXPECT_EQ(Real(parameters, "RelHeight"), 18.0f);
    EXPECT_EQ(Real(parameters, "CornerRadius"), 9.0f);
    // The localised name of the kind, as the module's string resource holds it (key and text).
    const std::string display = Text(parameters, "DisplayString");
    // Takes what follows the last '=': for text of the form key=Rounded Rectangle that is the name
    // alone. Without a '=' rfind gives npos, npos + 1 wraps to 0, and the whole string is
    // compared.
    EXPECT_EQ(display.substr(display.rfind('=') + 1), "Rounded Rectangle") << display;
    EXPECT_NE(Instance(id).result, 0u) << "the applied change ran Go Live";
}

TEST_F(EditParametersTest, TheKindComesFromTheDictionaryBeforeTheMenuItem) {
    // Rows with a stored kind and a different item show which of the two wins; the last two rows
    // leave the item out, and with neither source the dialog falls back to Rectangle.
    struct Case {
        const char *what;
        int32_t stored;  // -1: no "Shape" entry
        VxMenuItemRef item;
        const char *opensWith;
    } cases[] = {
        {"stored Ellipse, Rectangle item", kEllipseKind, menuItems[kRectangleItem], "Ellipse"},
        {"stored Rectangle, Rounded Rectangle item", kRectangleKind, menuItems[kRoundedRectangleItem], "Rectangle"},
        {"nothing stored, no menu item", -1, 0, "Rectangle"},
        {"stored Ellipse, no menu item", kEllipseKind, 0, "Ellipse"},
    };
    for (const Case &c : cases) {
        const uint32_t id = NewInstance();
        if (c.stored >= 0) SetInteger(Instance(id).parameters, "Shape", c.stored);
        Script(R"([{"action": "snapshot", "name": "open"}, {"action": "cancel"}])");
        EXPECT_EQ(Edit(id, c.item), kVxErrUserCancelled) << c.what;
        EXPECT_EQ(Item("open", 4).shown, c.opensWith) << c.what;
    }
}

TEST_F(EditParametersTest, TwoEditsInARowStartFromTheSameDefaults) {
    const uint32_t first = NewInstance();
    // This edit moves away from three starting values: Shape 0 to 2, AbsWidth 36 to 99, Absolute 0
    // to 1. If the module kept its record between edits, the second instance would show them.
    Script(R"([{"action": "select", "item": 4, "index": 2}, {"action": "set_text", "item": 7, "text": "99"},
               {"action": "ok"}])");
    ASSERT_EQ(Edit(first, menuItems[kRectangleItem]), 0);
    EXPECT_EQ(Integer(Instance(first).parameters, "Shape"), kEllipseKind);
    EXPECT_EQ(Real(Instance(first).parameters, "AbsWidth"), 99.0f);
    EXPECT_EQ(Real(Instance(first).parameters, "Absolute"), 1.0f);

    const uint32_t second = NewInstance();
    Script(R"([{"action": "ok"}])");
    ASSERT_EQ(Edit(second, menuItems[kRectangleItem]), 0);
    const VxRef parameters = Instance(second).parameters;
    EXPECT_EQ(Integer(parameters, "Shape"), kRectangleKind);
    EXPECT_EQ(Real(parameters, "Absolute"), 0.0f);
    EXPECT_EQ(Real(parameters, "AbsWidth"), 36.0f);
    EXPECT_EQ(Real(parameters, "CornerRadius"), 9.0f);
}

TEST_F(EditParametersTest, OkStoresTheRecordAndAppliesItOnce) {
    SetPreview(false);
    const uint32_t id = NewInstance();
    Script(R"([{"action": "set_text", "item": 13, "text": "4"}, {"action": "ok"}])");
    EXPECT_EQ(Edit(id, menuItems[kRectangleItem]), 0);
    EXPECT_EQ(Applied(), 1u) << "without preview only the confirmed edit is applied";
    EXPECT_EQ(Real(Instance(id).parameters, "RelWidth"), 4.0f);
}

TEST_F(EditParametersTest, CancelAfterSeveralPreviewsRestoresTheInstanceSilently) {
    SetPreview(true);
    const uint32_t id = NewInstance();
    SetReal(Instance(id).parameters, "RelWidth", 2.0f);
    ASSERT_EQ(instances().GoLive(session, id), 0);
    // A copy, not a reference: previews can change the live entries, and a reference would compare
    // the dictionary with itself.
    const auto before = store().Find(Instance(id).parameters)->entries;
    const Points pointsBefore = ResultPoints(id);
    ASSERT_FALSE(pointsBefore.empty());

    Script(R"([{"action": "set_text", "item": 13, "text": "30"}, {"action": "set_text", "item": 15, "text": "40"},
               {"action": "select", "item": 4, "index": 2}, {"action": "cancel"}])");
    EXPECT_EQ(Edit(id, menuItems[kRectangleItem]), kVxErrUserCancelled);
    // 1 on opening + 3 changes = 4. It is a lower bound, since putting the old state back may be
    // applied as well.
    EXPECT_GE(Applied(), 4u) << "one preview on opening and one per change";
    EXPECT_EQ(store().Find(Instance(id).parameters)->entries, before);
    EXPECT_EQ(ResultPoints(id), pointsBefore);
    EXPECT_EQ(Alerts(), 0u) << "a cancelled dialog is not an error the user is shown";
}

TEST_F(EditParametersTest, PreviewFollowsTheCheckBoxAndIsRemembered) {
    SetPreview(true);
    const uint32_t id = NewInstance();
    // The toggle precedes the text change, so the change happens with Preview already off: 1 for
    // opening + 0 for the text + 1 for OK = 2.
    Script(R"([{"action": "snapshot", "name": "open"}, {"action": "toggle", "item": 20},
               {"action": "set_text", "item": 13, "text": "3"}, {"action": "ok"}])");
    EXPECT_EQ(Edit(id, menuItems[kRectangleItem]), 0);
    EXPECT_TRUE(Item("open", 20).checked);
    EXPECT_TRUE(Item("open", 20).visible);
    // The preview on opening and the confirmed edit; turning Preview off asks for nothing.
    EXPECT_EQ(Applied(), 2u);
    EXPECT_EQ(host.Get<vx::PreferenceStore>().Find("FormixOptions", "PreviewChanges"),
              vx::PreferenceValue::Boolean(false));
}

TEST_F(EditParametersTest, AHostWithoutPreviewHidesTheCheckBoxAndStoresFalse) {
    SetPreview(true);
    const uint32_t id = NewInstance();
    Script(R"([{"action": "snapshot", "name": "open"}, {"action": "set_text", "item": 13, "text": "3"},
               {"action": "ok"}])");
    EXPECT_EQ(Edit(id, menuItems[kRectangleItem], /*allowPreview=*/false), 0);
    EXPECT_FALSE(Item("open", 20).visible);
    EXPECT_EQ(Applied(), 1u);
    EXPECT_EQ(host.Get<vx::PreferenceStore>().Find("FormixOptions", "PreviewChanges"),
              vx::PreferenceValue::Boolean(false));
}

TEST_F(EditParametersTest, AMissingItemReturnsNoMemoryAndStoresNothing) {
    vx::FaultRule rule;
    rule.suite = kKivaDialogSuite;
    rule.operation = "FindItem";
    // Lets two lookups succeed and fails the third, so the edit breaks off halfway through
    // collecting its items.
    rule.mode = vx::FaultRule::Mode::Nth;
    rule.n = 3;  // field 7
    host.faults().AddRule(rule);
    const uint32_t id = NewInstance();
    Script("[]");
    EXPECT_EQ(Edit(id, menuItems[kRectangleItem], false), kVxErrNoMemory);
    EXPECT_TRUE(store().Find(Instance(id).parameters)->entries.empty());
    EXPECT_EQ(Applied(), 0u);
}

TEST_F(EditParametersTest, AFailedApplyIsTheResultAfterTheWholeRecordWasStored) {
    vx::FaultRule rule;
    rule.suite = kVxLiveEffectSuite;
    rule.operation = "ApplyParameterChange";
    rule.code = VX_FOURCC('A', 'P', 'L', 'Y');
    host.faults().AddRule(rule);
    const uint32_t id = NewInstance();
    Script(R"([{"action": "set_text", "item": 13, "text": "6"}, {"action": "ok"}])");
    EXPECT_EQ(Edit(id, menuItems[kRectangleItem], false), VX_FOURCC('A', 'P', 'L', 'Y'));
    // What the host keeps after a failed edit is its own affair; the module wrote all eight entries first.
    EXPECT_EQ(host.journal().Count(kVxDictionarySuite, "WriteString"), 1u);
    EXPECT_EQ(Applied(), 1u);
}

TEST_F(EditParametersTest, AFailedWriteIsTheResultAndNothingIsApplied) {
    vx::FaultRule rule;
    rule.suite = kVxDictionarySuite;
    rule.operation = "WriteReal";
    // Previews are not allowed in this edit, so the first real number is written after OK, and its
    // failure must keep the edit from going on to the apply.
    rule.code = VX_FOURCC('W', 'R', 'I', 'T');
    host.faults().AddRule(rule);
    const uint32_t id = NewInstance();
    Script(R"([{"action": "ok"}])");
    EXPECT_EQ(Edit(id, menuItems[kRectangleItem], false), VX_FOURCC('W', 'R', 'I', 'T'));
    EXPECT_EQ(Applied(), 0u);
}

TEST_F(EditParametersTest, AScriptedEditAndADirectWriteGiveTheSameOutline) {
    const uint32_t scripted = NewInstance(10, 20, 70, 45);
    const uint32_t direct = NewInstance(10, 20, 70, 45);
    // The menu item says Rectangle; choosing index 1 overrides it with Rounded Rectangle, which is
    // why the direct instance stores kind 1.
    Script(R"([{"action": "select", "item": 4, "index": 1}, {"action": "set_text", "item": 13, "text": "5.5"},
               {"action": "set_text", "item": 15, "text": "-2"}, {"action": "set_text", "item": 18, "text": "4"},
               {"action": "ok"}])");
    ASSERT_EQ(Edit(scripted, menuItems[kRectangleItem]), 0);

    // AbsWidth, AbsHeight and DisplayString are left out: with Absolute at 0 the outline must not
    // depend on them.
    const VxRef parameters = Instance(direct).parameters;
    SetInteger(parameters, "Shape", kRoundedRectangleKind);
    SetReal(parameters, "Absolute", 0.0f);
    SetReal(parameters, "RelWidth", 5.5f);
    SetReal(parameters, "RelHeight", -2.0f);
    SetReal(parameters, "CornerRadius", 4.0f);
    ASSERT_EQ(instances().GoLive(session, direct), 0);

    const Points outline = ResultPoints(scripted);
    // Two empty outlines would also be equal, so emptiness is ruled out first.
    ASSERT_FALSE(outline.empty());
    EXPECT_EQ(outline, ResultPoints(direct));
}

// A dialog that never opened showed the user nothing: its failure is the answer, and the
// instance keeps its dictionary and is not applied.
TEST_F(EditParametersTest, ADialogThatNeverOpenedAnswersItsFailureAndWritesNothing) {
    const VxErr refused = VX_FOURCC('N', 'O', 'D', 'L');
    struct Case {
        const char *name;
        bool refuseRunModal;
        const char *layout;
    };
    // The two cases fail for different reasons: in one the RunModal call is refused, in the other
    // the layout text cannot be parsed.
    for (const Case &c : {Case{"RunModalRefused", true, nullptr}, Case{"LayoutUnreadable", false, "dialog(("}}) {
        SCOPED_TRACE(c.name);
        // Without this the RunModal rule of the first case would still be in force and hide the
        // layout failure.
        host.faults().Clear();
        if (c.refuseRunModal) {
            vx::FaultRule rule;
            rule.suite = kKivaDialogSuite;
            rule.operation = "RunModal";
            rule.code = refused;
            host.faults().AddRule(rule);
        }
        if (c.layout) Dialogs().SetLayout(16000, c.layout);
        const uint32_t id = NewInstance();
        SetReal(Instance(id).parameters, "RelWidth", 2.0f);
        const auto before = store().Find(Instance(id).parameters)->entries;
        const size_t appliedBefore = Applied();
        // OK is queued although it should not get played: were the dialog to open after all, the
        // edit would store a record and the comparison below would fail.
        Script(R"([{"action": "ok"}])");
        const VxErr answer = Edit(id, menuItems[kRoundedRectangleItem]);
        EXPECT_NE(answer, 0);
        if (c.refuseRunModal) EXPECT_EQ(answer, refused);
        EXPECT_EQ(store().Find(Instance(id).parameters)->entries, before);
        EXPECT_EQ(Applied(), appliedBefore);
    }
}

// Cancel is decided by what the dialog manager says ended the dialog: a notification lost on
// the way does not turn it into OK.
TEST_F(EditParametersTest, CancelStaysCancelWhenItsNotificationIsLost) {
    // Each name is a call that helps tell which item a notification is about; failing them one at
    // a time breaks the chain at a different place.
    for (const char *lost : {"GetNotifierItem", "NotifierTypeIs", "GetItemId"}) {
        SCOPED_TRACE(lost);
        host.faults().Clear();
        const uint32_t id = NewInstance();
        SetReal(Instance(id).parameters, "RelWidth", 2.0f);
        const auto before = store().Find(Instance(id).parameters)->entries;
        const size_t appliedBefore = Applied();
        // Typing 30 over the stored 2 makes a wrong OK visible, because the record it stored would
        // differ from the entries copied above.
        Script(R"([{"action": "set_text", "item": 13, "text": "30"}, {"action": "cancel"}])");
        vx::FaultRule rule;
        rule.suite = "*";
        rule.operation = lost;
        // With Always, a later notification cannot make up for the lost one, as it could if a
        // single call failed.
        rule.mode = vx::FaultRule::Mode::Always;
        host.faults().AddRule(rule);
        EXPECT_EQ(Edit(id, menuItems[kRectangleItem], false), kVxErrUserCancelled);
        host.faults().Clear();
        EXPECT_EQ(store().Find(Instance(id).parameters)->entries, before);
        EXPECT_EQ(Applied(), appliedBefore);
    }
}

}  // namespace
