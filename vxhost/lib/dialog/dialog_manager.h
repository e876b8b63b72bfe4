// vxhost's dialog manager: builds dialogs from the module's layout scripts,
// owns their items, lists and entries, runs modal loops driven by a script
// of user actions, and delivers the events of those actions to the module's
// callbacks the way a windowing host would.
//
// Event model. A user action becomes tracker events, each delivered to the
// dialog's track callback (StandardTrack when none), whose standard handling
// passes it to the item's track callback (StandardItemTrack when none, or
// when the event is a typed character and the item's event mask lacks
// kKivaEventMaskKeyboard). StandardItemTrack applies the event to the item;
// when that changed its value (or pressed a button), the dialog's notify
// callback (StandardNotify when none) then gets a "Kiva User Changed
// Notifier" notification for the item; a click into a field gets a "Kiva
// Text Selection Change Notification". Typing is characters then a commit.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/handle_table.h"
#include "core/host.h"
#include "core/host_codes.h"
#include "dialog/dialog_model.h"
#include "dialog/keyed_text.h"
#include "dialog/layout_engine.h"
#include "dialog/text_metrics.h"
#include "dialog/user_script.h"

namespace vx::dialog {

// A person at the screen in place of a script: the modal loop asks for each
// next action and waits for it, on the host's thread, so that everything the
// module sees stays on that thread. NextAction is called when the dialog is
// ready for the person (just after it opened, then after each action, with
// the reason the last one could not be taken, or empty); nullopt means the
// person went away, and the loop closes the dialog as Escape does.
class LiveUser {
public:
    virtual ~LiveUser() = default;
    virtual std::optional<UserAction> NextAction(KivaDialogRef dialog, const std::string &refused) = 0;
};

// What happened in the last modal run.
struct ModalRun {
    std::string dialogName;
    int32_t layoutId = 0;
    VxErr initResult = 0;
    std::string openError;           // why the dialog did not open or ended at init
    int32_t result = 0;              // what RunModal returned
    std::vector<std::string> events;  // "track item 7 key '1' -> 1", "notify item 7 Kiva User Changed Notifier"
    std::vector<std::string> notes;   // things a user would see: a typed text the field refused, ...
    std::string scriptError;          // the action the dialog could not take, if any
    bool closedByHost = false;        // the script ended with the dialog open; the host pressed Cancel
    std::vector<DialogSnapshot> snapshots;  // named steps, then "final" (the state just before destruction)
    const DialogSnapshot *Find(const std::string &name) const;
};

class DialogManager : public HostService {
public:
    DialogManager();
    ~DialogManager() override;

    // --- Configuration (host side) ---
    // The next RunModal plays this script; without one it closes the dialog at once with Cancel.
    void SetScript(UserScript script) { script_ = std::move(script); }
    // Modal runs without a script take their actions from this person (null: none).
    void SetLiveUser(LiveUser *user) { liveUser_ = user; }
    void SetTranslations(TranslationTable table) { translations_ = std::move(table); }
    const TranslationTable &Translations() const { return translations_; }
    void SetTextMetrics(std::unique_ptr<TextMetrics> metrics) { metrics_ = std::move(metrics); }
    const TextMetrics &Metrics();
    // A layout script used instead of the module's 'EXVW' resource of that id (tests).
    void SetLayout(int32_t id, std::string text) { layoutOverrides_[id] = std::move(text); }
    // The last modal run, or null before the first.
    const ModalRun *LastRun() const { return lastRun_ ? &*lastRun_ : nullptr; }

    // --- Operations behind the suites (references already checked) ---
    // *initRefused tells an init callback's own error (the module's answer) from the host's refusal.
    VxErr CreateDialog(VxPluginRef plugin, const char *name, int32_t layoutId, int32_t style, KivaInitProc init,
                       void *object, int32_t options, bool modal, KivaDialogRef *dialog, std::string *problem,
                       bool *initRefused = nullptr);
    int32_t RunModal(VxPluginRef plugin, const char *name, int32_t layoutId, int32_t style, KivaInitProc init,
                     void *object, int32_t options, std::string *problem);
    // False with *problem when the dialog is already being destroyed (the call is then ignored).
    bool DestroyDialog(KivaDialogRef dialog, std::string *problem);
    bool StandardTrack(Dialog &dialog, TrackerEvent &event);
    bool StandardItemTrack(DialogItem &item, TrackerEvent &event);
    void StandardNotify(Dialog &dialog, const Notification &notification);
    VxErr LoadEntriesFromMenu(ItemList &list, int32_t menuId, std::string *problem);
    void SelectEntry(ListEntry &entry, bool select);
    void FocusItem(DialogItem &item, bool focus);

    // --- Driving a live dialog (modal runs use these; tests may call them on modeless dialogs) ---
    // Performs one user action; false with *error when a user could not do it.
    bool Perform(KivaDialogRef dialog, const UserAction &action, std::string *error);
    std::optional<DialogSnapshot> Snapshot(KivaDialogRef dialog, const std::string &name);
    // The laid-out views of a snapshot.
    LaidOutView LayOut(const DialogSnapshot &snapshot);

    HandleTable<Dialog> dialogs{RefKind::Dialog};
    HandleTable<DialogItem> items{RefKind::Item};
    HandleTable<ItemList> lists{RefKind::List};
    HandleTable<ListEntry> entries{RefKind::Entry};
    HandleTable<Notification> notifications{RefKind::KivaNotifier};
    HandleTable<TrackerEvent> trackers{RefKind::Tracker};
    HandleTable<int> drawers{RefKind::Drawer};

private:
    bool BuildDialog(int32_t layoutId, std::shared_ptr<const ViewSpec> *view, VxErr *code, std::string *problem);
    // The steps of CreateDialog: an item (and a popup's list) for each item of the layout, then
    // the init callback, whose error destroys the dialog again.
    void AddItems(Dialog &dialog);
    VxErr RunInit(KivaDialogRef dialog, KivaInitProc init, std::string *problem);
    // The steps of StandardItemTrack that take more than a line or two.
    bool TrackPopup(DialogItem &item, TrackerEvent &event);
    bool TrackFieldClick(DialogItem &item, TrackerEvent &event);
    bool TrackFieldCommit(DialogItem &item, TrackerEvent &event);
    void DeliverTracker(VxRef dialog, TrackerEvent event);
    void Notify(VxRef dialog, VxRef item, const char *type);
    void CommitPendingEdit(Dialog &dialog);
    bool UserFocus(VxRef dialog, DialogItem &item);
    void Draw(VxRef dialog);
    void Log(std::string line);
    void Note(std::string line);
    void Capture(VxRef dialog, const std::string &name);
    std::string ShownEntryText(const ListEntry &entry) const;
    // Modal loops (script_player.cpp): the script's actions in order, then the person's.
    void PlayScript(KivaDialogRef dialog, const UserScript &script, ModalRun &run);
    void PlayLiveUser(KivaDialogRef dialog, LiveUser &live);
    void CloseLeftOpen(KivaDialogRef dialog, ModalRun &run);
    // The steps of Perform: the item a user can reach, then what each kind of action does to it.
    DialogItem *ReachableItem(Dialog &dialog, const UserAction &action, std::string *error);
    bool PerformClick(Dialog &dialog, DialogItem &item, std::string *error);
    bool PerformToggle(Dialog &dialog, DialogItem &item, std::string *error);
    bool PerformSelect(Dialog &dialog, DialogItem &item, const UserAction &action, std::string *error);
    bool PerformSetText(KivaDialogRef dialog, DialogItem &item, const UserAction &action, std::string *error);
    // The index of the popup entry showing text; -1 with *error listing the entries when none does.
    int32_t EntryIndexByText(const ItemList *list, const DialogItem &item, const std::string &text, std::string *error);
    void FinishAction(KivaDialogRef dialog, const UserAction &action);

    std::unique_ptr<TextMetrics> metrics_;
    TranslationTable translations_;
    std::map<int32_t, std::string> layoutOverrides_;
    std::optional<UserScript> script_;
    LiveUser *liveUser_ = nullptr;
    std::optional<ModalRun> lastRun_;
    ModalRun *currentRun_ = nullptr;  // while a modal loop runs (runs nest when a callback opens another)
};

// The text a field or popup shows for an item (empty when it shows none).
std::string ShownItemText(const DialogManager &manager, const DialogItem &item);

}  // namespace vx::dialog
