// The modal life cycle as a module sees it through the suites: init, the
// events of a script, destroy, and only then RunModal's return; init errors;
// StandardNotify ending on 1 and 2; the event model of fields.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/host_codes.h"
#include "dialog_host_fixture.h"

namespace dialog_host_test {
namespace {

constexpr int32_t kTestLayout = 900;
// Field 7 is given units and limits by Init while field 8 stays plain, so the tests can compare
// the two. Buttons 1 and 2 are the ones StandardNotify acts on; button 3 is there to show that
// another button closes nothing.
const char *const kTestLayoutText =
    "dialog(name: 'Test', placement: place_row) {\r\n"
    "  group() {\r\n"
    "    edit_text(item_id: 7, width: 80);\r\n"
    "    edit_text(item_id: 8, width: 80);\r\n"
    "    check_box(item_id: 20, name: '$$$/T/20=&Preview');\r\n"
    "    radio_button(item_id: 5, name: 'One');\r\n"
    "    popup(item_id: 4, resource_id: 16000);\r\n"
    "    button(item_id: 3, name: 'Other');\r\n"
    "  }\r\n"
    "  group() { button(item_id: 1, name: '$$$/gOK=OK'); button(item_id: 2, name: '$$$/gCancel=Cancel'); }\r\n"
    "}\r\n";

// What the C callbacks of the test dialog saw, in order.
struct Recorder {
    // The callbacks reach the suites through these pointers, as a module would through the ones it
    // acquired.
    const KivaDialogSuite *dlg = nullptr;
    const KivaItemSuite *item = nullptr;
    const KivaListSuite *list = nullptr;
    const KivaNotifierSuite *notifier = nullptr;
    const KivaTrackerSuite *tracker = nullptr;
    std::vector<std::string> calls;
    // What Init returns at its end. Anything but 0 makes the dialog end before the first event.
    VxErr initResult = 0;
    bool passNotifyOn = true;   // call StandardNotify from the notify callback
    bool itemTracker = false;   // give field 7 its own track callback (and the keyboard mask)
    bool keyboardMask = true;
    bool destroyAgain = false;  // call DestroyDialog from within the destroy callback
    // Saved by Init, so that a test can still try the reference after the dialog is gone.
    KivaDialogRef dialog = 0;
    // Only its address matters: it is passed as the dialog's object and the callbacks check that
    // they get the same pointer back.
    int object = 42;
};
// The callbacks get nothing but references, so they find the recorder through this pointer. It
// must be set before any dialog is opened, and only one test can use it at a time.
Recorder *gRecorder = nullptr;

// A notifier may have no item. The log then shows 0, and no lookup of a null reference gets into
// the journal as a problem.
int32_t IdOf(KivaItemRef ref) { return ref ? gRecorder->item->GetItemId(ref) : 0; }

// Writes the event down first and then hands it to the standard tracking, whose answer it returns,
// so a field with this callback still takes and commits text.
VxBool VXAPI FieldTrack(KivaItemRef item, KivaTrackerRef tracker) {
    Recorder &r = *gRecorder;
    r.calls.push_back("item-track " + std::to_string(IdOf(item)) + " action " +
                      std::to_string(r.tracker->GetTrackerAction(tracker)) + " modifiers " +
                      std::to_string(r.tracker->GetTrackerModifiers(tracker)));
    return r.item->StandardItemTrack(item, tracker);
}

// The entry is written before StandardNotify runs, because that call can close the dialog. The log
// then keeps the order: the button's change first, destroy after it.
void VXAPI Notify(KivaDialogRef dialog, KivaNotifierRef notifier) {
    Recorder &r = *gRecorder;
    const char *type = r.notifier->NotifierTypeIs(notifier, kKivaUserChangedNotifier)          ? "changed"
                       : r.notifier->NotifierTypeIs(notifier, kKivaTextSelectionChangeNotifier) ? "selection"
                                                                                                 : "other";
    r.calls.push_back(std::string("notify ") + type + " " + std::to_string(IdOf(r.notifier->GetNotifierItem(notifier))));
    if (r.passNotifyOn) r.dlg->StandardNotify(dialog, notifier);
}

// Runs while the dialog can still be used: its object and its items must both be reachable from
// here. A module may therefore read its last values in this callback.
void VXAPI Destroy(KivaDialogRef dialog) {
    Recorder &r = *gRecorder;
    r.calls.push_back("destroy");
    EXPECT_EQ(r.dlg->GetDialogObject(dialog), &r.object);
    EXPECT_NE(r.dlg->FindItem(dialog, 7), 0u) << "items still exist while the destroy callback runs";
    if (r.destroyAgain) r.dlg->DestroyDialog(dialog);
}

// Sets up the dialog as a module would, using only suite calls. None of these calls may notify:
// the expected logs go straight from "init" to the first event of the user.
VxErr VXAPI Init(KivaDialogRef dialog) {
    Recorder &r = *gRecorder;
    r.dialog = dialog;
    r.calls.push_back("init");
    EXPECT_EQ(r.dlg->GetDialogObject(dialog), &r.object);
    // Both callbacks are set before anything else, so the destroy callback is known to the host
    // even when this function ends with an error.
    r.dlg->SetNotifyCallback(dialog, Notify);
    r.dlg->SetDestroyCallback(dialog, Destroy);
    KivaItemRef field = r.dlg->FindItem(dialog, 7);
    r.item->SetFieldUnits(field, kKivaUnitsDocumentLength);
    r.item->SetFieldPrecision(field, 2);
    r.item->SetMinFloat(field, 1);
    r.item->SetMaxFloat(field, 100);
    r.item->SetFloat(field, 10);
    if (r.itemTracker) {
        // The keyboard bit is added to the mask the field already has, which leaves its other
        // events as they were.
        if (r.keyboardMask) r.item->SetEventMask(field, r.item->GetEventMask(field) | kKivaEventMaskKeyboard);
        r.item->SetItemTrackCallback(field, FieldTrack);
    }
    // Fills popup 4 with the module's three shapes, which the select actions and the entry tests
    // count on.
    r.list->LoadEntriesFromMenu(r.item->GetItemList(r.dlg->FindItem(dialog, 4)), 16000);
    return r.initResult;
}

// Connects the recorder to the fixture's suites and keeps one dialog's worth of flags. The flags
// start from their defaults in every test, since GoogleTest makes a new fixture object for each.
class ModalRun : public DialogHostTest {
protected:
    void SetUp() override {
        DialogHostTest::SetUp();
        manager().SetLayout(kTestLayout, kTestLayoutText);
        recorder.dlg = dlg;
        recorder.item = item;
        recorder.list = list;
        recorder.notifier = notifier;
        recorder.tracker = tracker;
        gRecorder = &recorder;
    }
    void TearDown() override { gRecorder = nullptr; }
    // Adds the return to the same log as the callbacks. That makes it visible that destroy ran
    // before RunModal came back and not after.
    int32_t Run() {
        int32_t result = dlg->RunModal(plugin, "test", kTestLayout, 0, Init, &recorder.object, 0);
        recorder.calls.push_back("returned " + std::to_string(result));
        return result;
    }
    Recorder recorder;
};

// The script goes on after OK with one more toggle. A second "notify changed 20" in the log would
// mean the loop had not ended at OK.
TEST_F(ModalRun, InitThenEventsThenDestroyBeforeRunModalReturns) {
    Script(R"({"actions": [{"action": "toggle", "item": 20}, {"action": "click", "item": 3}, {"action": "ok"},
                           {"action": "toggle", "item": 20}]})");
    EXPECT_EQ(Run(), 1);
    std::vector<std::string> expected = {"init", "notify changed 20", "notify changed 3", "notify changed 1", "destroy",
                                         "returned 1"};
    EXPECT_EQ(recorder.calls, expected) << "OK ends the loop; the action after it is never played";
    // Asking a dialog that is gone gives null and journals a stale reference, which the lines
    // below look for.
    EXPECT_EQ(dlg->GetDialogObject(recorder.dialog), nullptr) << "the dialog is gone after RunModal";
    ASSERT_FALSE(Problems().empty());
    EXPECT_EQ(Problems().back().result, vx::kHostErrStaleReference);
    EXPECT_FALSE(manager().LastRun()->closedByHost);
}

// RunModal returns the id of the button that ended the loop, and closedByHost tells whether the
// host had to step in. After a click on button 3 the script runs out, so the host cancels and the
// result is 2. When the callback keeps the notification to itself even OK does nothing, and the
// host closes with 0.
TEST_F(ModalRun, EachCloseButtonEndsTheLoopThroughStandardNotifyOnly) {
    struct Case {
        const char *script;
        bool passNotifyOn;
        int32_t result;
        bool closedByHost;
    };
    const Case cases[] = {
        {R"([{"action": "ok"}])", true, 1, false},
        {R"([{"action": "cancel"}])", true, 2, false},
        {R"([{"action": "click", "item": 3}])", true, 2, true},  // another button ends nothing; the host cancels at the end
        {R"([{"action": "ok"}])", false, 0, true},  // a dialog that never asks for StandardNotify is closed by the host
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        recorder.calls.clear();
        recorder.passNotifyOn = c.passNotifyOn;
        Script(c.script);
        EXPECT_EQ(Run(), c.result);
        EXPECT_EQ(manager().LastRun()->closedByHost, c.closedByHost);
        // The last entry is the one Run adds, so destroy has to be the one before it, whoever
        // closed the dialog.
        EXPECT_EQ(recorder.calls.at(recorder.calls.size() - 2), "destroy");
    }
}

// The script is loaded but none of it may play: after init comes destroy, and the code of the init
// callback is the result of RunModal. The counts of live references show that the items and the
// popup's entries went with the dialog.
TEST_F(ModalRun, AnInitErrorEndsTheDialogWithThatCode) {
    recorder.initResult = kVxErrNoMemory;
    Script(R"([{"action": "toggle", "item": 20}, {"action": "ok"}])");
    EXPECT_EQ(Run(), kVxErrNoMemory);
    std::vector<std::string> expected = {"init", "destroy", "returned " + std::to_string(kVxErrNoMemory)};
    EXPECT_EQ(recorder.calls, expected);
    EXPECT_EQ(manager().dialogs.Live(), 0u);
    EXPECT_EQ(manager().items.Live(), 0u);
    EXPECT_EQ(manager().entries.Live(), 0u);
}

TEST_F(ModalRun, AMissingOrUnreadableLayoutIsAnErrorWithoutInit) {
    manager().SetLayout(901, "dialog(name: 'x') {\n  button(item_id: 1, name: 'OK')\n}");
    struct Case {
        int32_t layout;
        VxErr code;
        const char *problem;
    };
    const Case cases[] = {{902, vx::kDialogErrNoLayout, "no dialog layout ('EXVW') 902"},
                          {901, vx::kDialogErrBadLayout, "layout 901:3:1: expected ';' to end leaf 'button'"}};
    for (const Case &c : cases) {
        recorder.calls.clear();
        EXPECT_EQ(dlg->RunModal(plugin, "test", c.layout, 0, Init, &recorder.object, 0), c.code);
        // An empty log shows that the layout was read before any callback was called, so a module
        // has nothing to undo in this case.
        EXPECT_TRUE(recorder.calls.empty());
        ASSERT_FALSE(Problems().empty());
        EXPECT_NE(Problems().back().problem.find(c.problem), std::string::npos) << Problems().back().problem;
    }
}

// One set_text becomes a whole series of events. The edit starts with an item-track and a
// selection notice, then comes one action 3 for each of the three characters of 250, then the
// commit, and only after that the change. The limit of 100 from Init applies when the text is
// committed.
TEST_F(ModalRun, TypingIsKeysThenACommitAndTheFieldHoldsItsLimits) {
    recorder.itemTracker = true;
    Script(R"([{"action": "set_text", "item": 7, "text": "250"}, {"action": "ok"}])");
    float held = -1;
    // Read the field while the dialog is still alive: from OK's notification.
    static float *heldOut;
    // A function of a local class cannot use the variables of the function around it, except
    // static ones, so the result goes out through this pointer. It is set anew on each run because
    // `held` lives only as long as the test body.
    heldOut = &held;
    struct ReadOnOk {
        static void VXAPI Notify(KivaDialogRef dialog, KivaNotifierRef notifier) {
            // The full name is needed, because a plain Notify here would be this function calling
            // itself. It also runs StandardNotify for OK, after which the modal dialog must still
            // answer the read below.
            dialog_host_test::Notify(dialog, notifier);
            if (IdOf(gRecorder->notifier->GetNotifierItem(notifier)) == 1)
                *heldOut = gRecorder->item->GetFloat(gRecorder->dlg->FindItem(dialog, 7));
        }
    };
    struct InitWithReader {
        static VxErr VXAPI Init(KivaDialogRef dialog) {
            VxErr result = dialog_host_test::Init(dialog);
            // Has to follow the shared Init, which sets the plain Notify; the callback set last is
            // the one that counts.
            gRecorder->dlg->SetNotifyCallback(dialog, ReadOnOk::Notify);
            return result;
        }
    };
    // Called directly because it needs the other init callback. This is why the expected log has
    // no "returned" entry.
    EXPECT_EQ(dlg->RunModal(plugin, "test", kTestLayout, 0, InitWithReader::Init, &recorder.object, 0), 1);
    std::vector<std::string> expected = {"init",
                                         "item-track 7 action 1 modifiers 0",
                                         "notify selection 7",
                                         "item-track 7 action 3 modifiers 1024",
                                         "item-track 7 action 3 modifiers 1024",
                                         "item-track 7 action 3 modifiers 1024",
                                         "item-track 7 action 2 modifiers 1024",
                                         "notify changed 7",
                                         "notify changed 1",
                                         "destroy"};
    EXPECT_EQ(recorder.calls, expected);
    EXPECT_EQ(held, 100.0f) << "250 typed into a field limited to 100";
    // Text outside the limits is accepted and held at the limit, but the run keeps a note of it
    // for whoever reads the result.
    ASSERT_EQ(manager().LastRun()->notes.size(), 1u);
    EXPECT_NE(manager().LastRun()->notes[0].find("outside its limits; it holds 100 pt"), std::string::npos);
}

// The same script steps as before with two characters, but without the keyboard bit the two action
// 3 entries are missing. The start and the commit still reach the callback, and the field still
// takes the text and reports its change.
TEST_F(ModalRun, KeysReachAnItemsTrackCallbackOnlyWithTheKeyboardMask) {
    recorder.itemTracker = true;
    recorder.keyboardMask = false;
    Script(R"([{"action": "set_text", "item": 7, "text": "12"}, {"action": "cancel"}])");
    EXPECT_EQ(Run(), 2);
    std::vector<std::string> expected = {"init",
                                         "item-track 7 action 1 modifiers 0",
                                         "notify selection 7",
                                         "item-track 7 action 2 modifiers 1024",
                                         "notify changed 7",
                                         "notify changed 2",
                                         "destroy",
                                         "returned 2"};
    EXPECT_EQ(recorder.calls, expected);
}

// Two fields are left while their text is uncommitted. Toggling the check box commits field 7,
// where 'abc' is refused, so only a selection notice appears for it. Pressing OK commits field 8
// first, so a module hears of the new 3 before it hears of OK.
TEST_F(ModalRun, AnUncommittedFieldIsCommittedWhenTheUserClicksElsewhere) {
    Script(R"([{"action": "set_text", "item": 7, "text": "abc", "commit": false}, {"action": "toggle", "item": 20},
               {"action": "set_text", "item": 8, "text": "3", "commit": false}, {"action": "ok"}])");
    EXPECT_EQ(Run(), 1);
    std::vector<std::string> expected = {"init",           "notify selection 7", "notify changed 20",
                                         "notify selection 8", "notify changed 8", "notify changed 1",
                                         "destroy",        "returned 1"};
    EXPECT_EQ(recorder.calls, expected) << "field 7 refused 'abc' (no change); field 8 took 3 before OK";
    const auto &notes = manager().LastRun()->notes;
    ASSERT_EQ(notes.size(), 1u);
    // A refused text leaves the earlier value alone, here the 10 that Init set.
    EXPECT_EQ(notes[0], "field 7: 'abc' is not a number; it keeps 10 pt");
    // The final snapshot is kept with the run, so the items can be read although the dialog no
    // longer exists.
    const vx::dialog::DialogSnapshot *final = manager().LastRun()->Find("final");
    ASSERT_NE(final, nullptr);
    EXPECT_EQ(final->items.at(7).shown, "10 pt");
    EXPECT_EQ(final->items.at(8).shown, "3");
    EXPECT_TRUE(final->items.at(20).checked);
}

// Each script opens a new dialog, in which the first action is one the items cannot take. RunModal
// still returns 2, as for a Cancel; what went wrong is found only in scriptError. Actions are
// counted from 1 there, while entry indexes start at 0, so index 3 is one past the last of three.
TEST_F(ModalRun, AScriptActionAUserCouldNotTakeStopsTheScriptAndTheHostCancels) {
    struct Case {
        const char *script;
        const char *error;
    };
    const Case cases[] = {
        {R"([{"action": "click", "item": 99}])", "action 1 (click): the dialog has no item 99"},
        {R"([{"action": "toggle", "item": 5}])", "action 1 (toggle): cannot toggle radio_button 5"},
        {R"([{"action": "select", "item": 4, "entry": "Hexagon"}])",
         "action 1 (select): popup 4 has no entry 'Hexagon' (entries: 'Rectangle', 'Rounded Rectangle', 'Ellipse')"},
        {R"([{"action": "select", "item": 4, "index": 3}])", "popup 4 has no entry at index 3 (it has 3)"},
        {R"([{"action": "set_text", "item": 20, "text": "1"}])", "cannot type into check_box 20"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        Script(c.script);
        EXPECT_EQ(Run(), 2);
        EXPECT_NE(manager().LastRun()->scriptError.find(c.error), std::string::npos) << manager().LastRun()->scriptError;
        EXPECT_TRUE(manager().LastRun()->closedByHost);
    }
}

// A person in place of a script: asked for each action once the dialog is
// ready, told why an action could not be taken, and able to leave.
class QueuedUser : public vx::dialog::LiveUser {
public:
    std::vector<std::string> queue;  // action JSON, one each; "" leaves
    // What the host passed in at each ask: empty when the last action was taken, otherwise the
    // reason it was not.
    std::vector<std::string> refusals;
    std::vector<std::string> seen;   // calls of the callbacks so far, at each ask
    // Notes the state at the moment it is asked and then hands out the next action. An empty queue
    // and an empty text both mean that the person leaves. The text is put in brackets because the
    // parser reads a list of actions, of which there is one here.
    std::optional<vx::dialog::UserAction> NextAction(KivaDialogRef dialog, const std::string &refused) override {
        EXPECT_NE(dialog, 0u);
        refusals.push_back(refused);
        seen.push_back(gRecorder->calls.empty() ? "" : gRecorder->calls.back());
        if (queue.empty() || queue.front().empty()) return std::nullopt;
        vx::dialog::UserScript one;
        std::string error;
        EXPECT_TRUE(vx::dialog::ParseUserScript("[" + queue.front() + "]", "queue", &one, &error)) << error;
        queue.erase(queue.begin());
        return one.actions.at(0);
    }
};

// A refused action does not end the dialog, as it would in a script. The person is told why and
// asked again, which makes three asks for three queued actions, the last of them after the click
// on item 99.
TEST_F(ModalRun, ALiveUserIsAskedForEachActionAndTheLoopWaitsForIt) {
    QueuedUser user;
    user.queue = {R"({"action": "toggle", "item": 20})", R"({"action": "click", "item": 99})",
                  R"({"action": "ok"})"};
    manager().SetLiveUser(&user);
    EXPECT_EQ(Run(), 1);
    std::vector<std::string> expected = {"init", "notify changed 20", "notify changed 1", "destroy", "returned 1"};
    EXPECT_EQ(recorder.calls, expected);
    std::vector<std::string> refusals = {"", "", "the dialog has no item 99"};
    EXPECT_EQ(user.refusals, refusals) << "asked after open, after each action, with why the last one failed";
    // The last call is the same at the second and third ask, because the refused click caused no
    // event.
    std::vector<std::string> seen = {"init", "notify changed 20", "notify changed 20"};
    EXPECT_EQ(user.seen, seen) << "each ask comes after the events of the action before it";
    EXPECT_FALSE(manager().LastRun()->closedByHost);

    // A script still wins over the person; a person who leaves cancels the dialog.
    recorder.calls.clear();
    // Here a script and a queue are both present. The queue must still hold its one action
    // afterwards.
    Script(R"([{"action": "cancel"}])");
    user.queue = {R"({"action": "ok"})"};
    EXPECT_EQ(Run(), 2);
    EXPECT_EQ(user.queue.size(), 1u) << "the scripted run asked nobody";
    recorder.calls.clear();
    // The script served a single run, so the person is asked again here. After the toggle the
    // empty text leaves, and the host cancels through the same notification for item 2 that a
    // click on Cancel gives.
    user.queue = {R"({"action": "toggle", "item": 20})", ""};
    EXPECT_EQ(Run(), 2);
    EXPECT_TRUE(manager().LastRun()->closedByHost);
    expected = {"init", "notify changed 20", "notify changed 2", "destroy", "returned 2"};
    EXPECT_EQ(recorder.calls, expected);
    // The host holds a pointer to a local object, so it has to be taken back before the test
    // returns.
    manager().SetLiveUser(nullptr);
}

TEST_F(ModalRun, ReentrantDestroyFromTheDestroyCallbackIsReportedAndIgnored) {
    recorder.destroyAgain = true;
    Script(R"([{"action": "ok"}])");
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(manager().dialogs.Live(), 0u);
    bool reported = false;
    // Looks through all problems and not just the last, as the position of this one among the
    // others is not part of the rule.
    for (const auto &problem : Problems())
        if (problem.operation == "DestroyDialog" && problem.problem.find("already being destroyed") != std::string::npos)
            reported = true;
    EXPECT_TRUE(reported);
}

// Takes references to an item and an entry while the dialog lives and tries them again after
// DestroyDialog. All three calls must then give their null value and journal a stale reference.
TEST_F(ModalRun, ModelessDialogsLiveUntilDestroyedAndTheirReferencesThenGoStale) {
    const KivaDialogRef dialog = dlg->CreateDialog(plugin, "modeless", kTestLayout, 0, Init, &recorder.object, 0);
    ASSERT_NE(dialog, 0u);
    EXPECT_EQ(dialog, recorder.dialog);
    KivaItemRef field = dlg->FindItem(dialog, 7);
    KivaListRef popupList = item->GetItemList(dlg->FindItem(dialog, 4));
    KivaEntryRef second = list->GetEntryByIndex(popupList, 1);
    EXPECT_EQ(entry->GetEntryIndex(second), 1);
    std::string error;
    vx::dialog::UserAction select;
    select.kind = vx::dialog::UserAction::Kind::Select;
    select.item = 4;
    select.index = 2;
    // Perform plays one action of a user on an open dialog, which is how a modeless dialog gets
    // events without a script. Index 2 is the third entry.
    ASSERT_TRUE(manager().Perform(dialog, select, &error)) << error;
    EXPECT_EQ(entry->GetEntryIndex(list->GetSelectedEntry(popupList)), 2);
    dlg->DestroyDialog(dialog);
    EXPECT_EQ(recorder.calls.back(), "destroy");
    // Cleared here so that the three problems counted below are those of the three calls after the
    // destroy.
    host.journal().Clear();
    EXPECT_EQ(item->GetFloat(field), 0.0f);
    EXPECT_EQ(entry->GetEntryIndex(second), -1);
    EXPECT_EQ(dlg->FindItem(dialog, 7), 0u);
    ASSERT_EQ(Problems().size(), 3u);
    for (const auto &problem : Problems()) EXPECT_EQ(problem.result, vx::kHostErrStaleReference) << problem.problem;
}

// The notification of OK reaches StandardNotify, which destroys a modeless dialog, as there is no
// loop to end. This happens inside Perform, which still reports success for that action; only the
// next one finds the dialog gone.
TEST_F(ModalRun, AModelessDialogClosesWhenItsOkIsPressed) {
    const KivaDialogRef dialog = dlg->CreateDialog(plugin, "modeless", kTestLayout, 0, Init, &recorder.object, 0);
    ASSERT_NE(dialog, 0u);
    vx::dialog::UserAction ok;
    ok.kind = vx::dialog::UserAction::Kind::Ok;
    std::string error;
    ASSERT_TRUE(manager().Perform(dialog, ok, &error)) << error;
    std::vector<std::string> expected = {"init", "notify changed 1", "destroy"};
    EXPECT_EQ(recorder.calls, expected);
    EXPECT_EQ(manager().dialogs.Live(), 0u);
    EXPECT_FALSE(manager().Perform(dialog, ok, &error));
    EXPECT_EQ(error, "the dialog is gone");
}

// The number is one the host does not define, so it can be followed from the init callback to the
// journal. CreateDialog returns a reference and can only answer 0. The destroy callback still
// runs, as it does for a modal dialog.
TEST_F(ModalRun, ACreateInitErrorLeavesNoDialog) {
    recorder.initResult = 77;
    EXPECT_EQ(dlg->CreateDialog(plugin, "modeless", kTestLayout, 0, Init, &recorder.object, 0), 0u);
    EXPECT_EQ(host.journal().Entries().back().result, 77) << "the journal keeps the init callback's code";
    EXPECT_EQ(manager().dialogs.Live(), 0u);
    EXPECT_EQ(recorder.calls.back(), "destroy");
    EXPECT_TRUE(Problems().empty()) << "the init callback's own code is the module's answer, not a misuse";
}

}  // namespace
}  // namespace dialog_host_test
