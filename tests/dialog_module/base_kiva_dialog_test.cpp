// Life cycles of BaseKivaDialog against vxhost's dialog manager: modal and
// modeless, who destroys what, and how callbacks find (or do not find) their object.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dialog/base_kiva_dialog.h"
#include "framework/suite_tables.h"
#include "support/in_process_module.h"

namespace {

// Puts dialog objects through modal and modeless life cycles in an in-process module and checks
// what reaches them and in what order. RecordingDialog adds a word to gEvents for its callbacks
// and its own deletion; the tests compare that log with the dialog reference, the host's journal
// and the number of live dialogs. The log is global, so the fixture empties it before it starts
// the module. A modeless object must come from new, because the destroy callback may delete it,
// while a modal one can live on the stack.
constexpr int32_t kLayout = 16000;
std::vector<std::string> gEvents;

// Records every operation the manager's callbacks reach, including its own deletion.
class RecordingDialog : public BaseKivaDialog {
public:
    // Returned from OnInit once the base has succeeded. Zero lets the dialog open; a nonzero code
    // makes the opening fail, which is how a test gets a dialog that dies inside CreateDialog.
    VxErr initAnswer = 0;
    VxErr OnInit() override {
        gEvents.push_back("init");
        const VxErr base = BaseKivaDialog::OnInit();
        // An error of the base wins over initAnswer, so a real initialisation failure is not
        // masked by the planted code.
        return base != 0 ? base : initAnswer;
    }
    void OnDraw(KivaDrawerRef drawer) override {
        gEvents.push_back("draw");
        BaseKivaDialog::OnDraw(drawer);
    }
    VxBool OnTrack(KivaTrackerRef tracker) override {
        gEvents.push_back("track");
        return BaseKivaDialog::OnTrack(tracker);
    }
    void OnNotify(KivaNotifierRef notifier) override {
        gEvents.push_back("notify");
        BaseKivaDialog::OnNotify(notifier);
    }
    // Unlike the other overrides this one does not call the base, so the log entry is all that
    // happens here; a deletion logged after it comes from the caller.
    void OnDestroy() override { gEvents.push_back("destroy"); }
    ~RecordingDialog() override { gEvents.push_back("deleted"); }
};

size_t CountOf(const std::string &event) { return size_t(std::count(gEvents.begin(), gEvents.end(), event)); }

class BaseKivaDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        gEvents.clear();
        module_.Start();
    }
    InProcessModule module_;
};

TEST_F(BaseKivaDialogTest, ModalObjectSeesEveryCallbackAndAsksNothingOfTheManagerWhenDestroyed) {
    module_.Script(R"([{"action": "click", "item": 20}, {"action": "ok"}])");
    size_t entriesAfterRun = 0;
    {
        RecordingDialog dialog;
        EXPECT_EQ(dialog.ShowModal(module_.pluginRef, "", kLayout, 0, 0), kKivaOKItem);
        EXPECT_EQ(dialog.modal, 1u);
        EXPECT_EQ(dialog.dialogRef, 0u) << "the destroy callback of a modal dialog clears the reference";
        ASSERT_FALSE(gEvents.empty());
        EXPECT_EQ(gEvents.front(), "init");
        EXPECT_EQ(gEvents.back(), "destroy");
        EXPECT_GE(CountOf("draw"), 1u);
        EXPECT_GE(CountOf("track"), 2u) << "the check box click and the OK press are tracked";
        EXPECT_GE(CountOf("notify"), 2u);
        EXPECT_EQ(CountOf("deleted"), 0u) << "a modal dialog is never deleted by its destroy callback";
        // Whatever the reference holds, a modal object leaves the manager alone.
        dialog.dialogRef = 0x12345;
        // Counted after the run but before the closing brace, so an entry caused by the destructor
        // would show as a difference below.
        entriesAfterRun = module_.host.journal().Entries().size();
    }
    EXPECT_EQ(CountOf("deleted"), 1u);
    EXPECT_EQ(module_.host.journal().Entries().size(), entriesAfterRun);
    EXPECT_EQ(module_.Problems(), "");
}

TEST_F(BaseKivaDialogTest, ShowModalNoStyleRunsTheSameLifeCycle) {
    module_.Script(R"([{"action": "cancel"}])");
    RecordingDialog dialog;
    EXPECT_EQ(dialog.ShowModalNoStyle(module_.pluginRef, "", kLayout, 0), kKivaCancelItem);
    EXPECT_EQ(dialog.modal, 1u);
    EXPECT_EQ(dialog.dialogRef, 0u);
    EXPECT_EQ(gEvents.front(), "init");
    EXPECT_EQ(gEvents.back(), "destroy");
}

TEST_F(BaseKivaDialogTest, ModelessDialogDestroyedByTheManagerDeletesItsObjectOnce) {
    // Taken before new, because the object's own block counts as live: one block too many at the
    // end would mean it leaked.
    const auto blocksBefore = module_.host.blocks().Stats().liveBlocks;
    auto *dialog = new RecordingDialog;
    ASSERT_NE(dialog, nullptr);
    const KivaDialogRef ref = dialog->ShowModeless(module_.pluginRef, "", kLayout, 0, 0);
    ASSERT_NE(ref, 0u);
    EXPECT_EQ(dialog->dialogRef, ref);
    EXPECT_EQ(dialog->modal, 0u);

    // The host closes the dialog, as when the user closes its window.
    gKivaDialogSuite->DestroyDialog(ref);
    // The whole list is compared, so a second deletion or a missing destroy fails here. The
    // pointer already dangles and must not be used again.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"init", "destroy", "deleted"}));
    // The destructor finds no dialog and so does not ask to destroy the one being destroyed.
    EXPECT_EQ(module_.Calls(kKivaDialogSuite, "DestroyDialog"), 1u);
    EXPECT_EQ(module_.Problems(), "");
    EXPECT_EQ(module_.Dialogs().dialogs.Live(), 0u);
    EXPECT_EQ(module_.host.blocks().Stats().liveBlocks, blocksBefore) << "the object's memory went back to the host";
}

TEST_F(BaseKivaDialogTest, ModelessObjectDeletedByItsOwnerDetachesAndDestroysTheDialog) {
    auto *dialog = new RecordingDialog;
    const KivaDialogRef ref = dialog->ShowModeless(module_.pluginRef, "", kLayout, 0, 0);
    ASSERT_NE(ref, 0u);
    // The object still holds its reference and modal is 0, so the destructor has a dialog to take
    // down: one SetDialogObject to detach, one DestroyDialog to close.
    delete dialog;
    // The destroy callback was unregistered first, so OnDestroy does not run and nothing is deleted twice.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"init", "deleted"}));
    EXPECT_EQ(module_.Calls(kKivaDialogSuite, "SetDialogObject"), 1u);
    EXPECT_EQ(module_.Calls(kKivaDialogSuite, "DestroyDialog"), 1u);
    EXPECT_EQ(module_.Dialogs().dialogs.Live(), 0u);
    EXPECT_EQ(module_.Problems(), "");
}

TEST_F(BaseKivaDialogTest, ModelessDialogThatFailsToOpenLeavesTheObjectWithItsCaller) {
    auto *dialog = new RecordingDialog;
    dialog->initAnswer = VX_FOURCC('N', 'O', 'P', 'E');
    EXPECT_EQ(dialog->ShowModeless(module_.pluginRef, "", kLayout, 0, 0), 0u);
    // The manager destroyed the dialog inside CreateDialog; the object was not deleted under the caller.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"init", "destroy"}));
    EXPECT_EQ(dialog->dialogRef, 0u);
    EXPECT_EQ(module_.Dialogs().dialogs.Live(), 0u);
    // dialogRef is 0 by now, so this delete has nothing to destroy in the manager and the count of
    // DestroyDialog calls stays at 0.
    delete dialog;
    EXPECT_EQ(CountOf("deleted"), 1u);
    EXPECT_EQ(module_.Calls(kKivaDialogSuite, "DestroyDialog"), 0u);
    EXPECT_EQ(module_.Problems(), "");
}

TEST_F(BaseKivaDialogTest, DrawAndTrackForAnotherDialogAreIgnoredNotifyIsPassedOn) {
    auto *first = new RecordingDialog;
    auto *second = new RecordingDialog;
    const KivaDialogRef firstRef = first->ShowModeless(module_.pluginRef, "", kLayout, 0, 0);
    const KivaDialogRef secondRef = second->ShowModeless(module_.pluginRef, "", kLayout, 0, 0);
    ASSERT_NE(firstRef, 0u);
    ASSERT_NE(secondRef, 0u);
    gEvents.clear();

    vx::dialog::DialogManager &manager = module_.Dialogs();
    // The registered procs are read from the manager's record and called by hand, which lets the
    // test pass a drawer, a tracker and a notifier of its own making.
    const vx::dialog::Dialog *dialog = manager.dialogs.Get(firstRef);
    ASSERT_TRUE(dialog && dialog->draw && dialog->track && dialog->notify);
    const VxRef drawer = manager.drawers.Add(std::make_unique<int>(0));
    auto event = std::make_unique<vx::dialog::TrackerEvent>();
    event->dialog = firstRef;
    const VxRef tracker = manager.trackers.Add(std::move(event));
    auto note = std::make_unique<vx::dialog::Notification>();
    note->dialog = firstRef;
    note->type = kKivaUserChangedNotifier;
    const VxRef notifier = manager.notifications.Add(std::move(note));

    // The first dialog's object claims to hold the second dialog.
    first->dialogRef = secondRef;
    // Both dialogs are alive, so it is the mismatch between the reference passed in and the one
    // held, not a dead reference, that stops draw and track.
    dialog->draw(firstRef, drawer);
    EXPECT_EQ(dialog->track(firstRef, tracker), 0);
    dialog->notify(firstRef, notifier);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"notify"}));

    // The true reference has to be back before the deletes below, or the first object's destructor
    // would take down the second dialog.
    first->dialogRef = firstRef;
    gEvents.clear();
    dialog->draw(firstRef, drawer);
    dialog->track(firstRef, tracker);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"draw", "track"}));

    delete first;
    delete second;
    EXPECT_EQ(manager.dialogs.Live(), 0u);
}

TEST_F(BaseKivaDialogTest, CallbacksOfADialogWithoutObjectDoNothing) {
    auto *dialog = new RecordingDialog;
    const KivaDialogRef ref = dialog->ShowModeless(module_.pluginRef, "", kLayout, 0, 0);
    ASSERT_NE(ref, 0u);
    vx::dialog::DialogManager &manager = module_.Dialogs();
    const vx::dialog::Dialog *record = manager.dialogs.Get(ref);
    ASSERT_TRUE(record && record->track);
    KivaTrackProc track = record->track;
    // From here the dialog has no object while the object still holds its reference, so the
    // callbacks must cope with finding null.
    gKivaDialogSuite->SetDialogObject(ref, nullptr);
    auto event = std::make_unique<vx::dialog::TrackerEvent>();
    event->dialog = ref;
    const VxRef tracker = manager.trackers.Add(std::move(event));
    gEvents.clear();
    EXPECT_EQ(track(ref, tracker), 0);
    gKivaDialogSuite->DestroyDialog(ref);  // the destroy callback finds no object: nothing is deleted
    EXPECT_TRUE(gEvents.empty());
    // The dialog is gone but the object was not told. With the old reference left in, this
    // modeless object's destructor would turn to the manager about a destroyed dialog.
    dialog->dialogRef = 0;
    delete dialog;
}

TEST(ItemHandle, NullHandleDoesNothingAndReadsUnchecked) {
    InProcessModule module;
    module.Start();
    // Measured after Start, so entries from starting the module are not charged to the handle.
    const size_t before = module.host.journal().Entries().size();
    ItemHandle none;
    none.SetEnabled(true);
    none.SetFocused(true);
    none.SetChecked(true);
    EXPECT_EQ(none.IsChecked(), 0);
    EXPECT_TRUE(none.IsNull());
    EXPECT_EQ(module.host.journal().Entries().size(), before) << "a null handle must not reach the manager";
}

}  // namespace
