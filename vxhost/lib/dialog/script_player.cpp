// Playing user actions on a live dialog: a script's actions in order, or a
// person's one at a time, each turned into the tracker events a user's would
// produce (see DialogManager).
#include <algorithm>
#include <initializer_list>

#include "dialog/dialog_manager.h"

namespace vx::dialog {
namespace {

// How messages name an item: "edit text 7".
std::string ItemWords(const DialogItem &item) {
    return std::string(ViewKindName(item.kind)) + " " + std::to_string(item.id);
}

// False with *error when a user cannot do verb to an item of this kind.
bool NeedKind(const DialogItem &item, std::initializer_list<ViewKind> kinds, const char *verb, std::string *error) {
    if (std::find(kinds.begin(), kinds.end(), item.kind) != kinds.end()) return true;
    *error = "cannot " + std::string(verb) + " " + ItemWords(item);
    return false;
}

// The event holds references and no pointers, so it can still be delivered after the item or
// dialog it was built from has gone.
TrackerEvent UserEvent(KivaDialogRef dialog, const DialogItem &item, int32_t action) {
    TrackerEvent event;
    event.dialog = dialog;
    event.item = item.self;
    event.action = action;
    return event;
}

// The byte length of the UTF-8 character that starts with lead.
size_t CharacterLength(unsigned char lead) {
    // Tested from the highest lead byte down. A stray continuation byte (0x80 to 0xBF) counts as
    // one byte, so a caller stepping through malformed text still moves forward.
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

}  // namespace

// Stops at the first refused action and leaves the reason in run.scriptError. If the dialog closes
// early, the remaining actions are dropped without an error.
void DialogManager::PlayScript(KivaDialogRef ref, const UserScript &script, ModalRun &run) {
    size_t number = 0;
    for (const UserAction &action : script.actions) {
        ++number;
        // Looked up afresh for each action, because the one before may have closed or destroyed
        // the dialog.
        Dialog *dialog = dialogs.Get(ref);
        if (!dialog || dialog->closing) break;
        std::string error;
        if (!Perform(ref, action, &error)) {
            run.scriptError = script.source + ": action " + std::to_string(number) + " (" +
                              UserActionName(action.kind) + "): " + error;
            Log("script stopped: " + run.scriptError);
            break;
        }
    }
}

// Unlike a script, a refusal does not end the session: its reason is handed to the next NextAction
// call and the person can try something else.
void DialogManager::PlayLiveUser(KivaDialogRef ref, LiveUser &live) {
    std::string refused;
    for (;;) {
        Dialog *open = dialogs.Get(ref);
        if (!open || open->closing) break;
        std::optional<UserAction> action = live.NextAction(ref, refused);
        if (!action) {
            Log("the person left with the dialog open");
            break;
        }
        // Cleared only after NextAction has seen it, so each refusal is reported once and a
        // successful action leaves the text empty.
        refused.clear();
        if (!Perform(ref, *action, &refused)) Log(std::string(UserActionName(action->kind)) + " refused: " + refused);
    }
}

DialogItem *DialogManager::ReachableItem(Dialog &dialog, const UserAction &action, std::string *error) {
    // OK and Cancel carry no item of their own; they stand for the dialog's two fixed item ids and
    // then pass the same checks as other items.
    int32_t id = action.kind == UserAction::Kind::Ok       ? kKivaOKItem
                 : action.kind == UserAction::Kind::Cancel ? kKivaCancelItem
                                                           : action.item;
    auto found = dialog.byId.find(id);
    // Two steps can fail here, the id lookup and the reference it yields; both end in the same "no
    // item" message.
    DialogItem *item = found != dialog.byId.end() ? items.Get(found->second) : nullptr;
    if (!item) {
        *error = "the dialog has no item " + std::to_string(id);
        return nullptr;
    }
    if (!item->visible) {
        *error = ItemWords(*item) + " is hidden; a user cannot reach it";
        return nullptr;
    }
    if (!item->enabled) {
        *error = ItemWords(*item) + " is disabled; a user cannot use it";
        return nullptr;
    }
    return item;
}

bool DialogManager::Perform(KivaDialogRef dialogRef, const UserAction &action, std::string *error) {
    Dialog *dialog = dialogs.Get(dialogRef);
    if (!dialog) {
        *error = "the dialog is gone";
        return false;
    }
    // Handled before the item lookup, since a snapshot has no item. Returning here also skips
    // FinishAction, which would capture the same name a second time.
    if (action.kind == UserAction::Kind::Snapshot) {
        Capture(dialogRef, action.name);
        return true;
    }
    DialogItem *item = ReachableItem(*dialog, action, error);
    if (!item) return false;
    bool done = false;
    switch (action.kind) {
    case UserAction::Kind::Ok:
    case UserAction::Kind::Cancel:
        // Stricter than a plain click: PerformClick also takes check boxes, radio buttons and
        // fields, but the item with the OK or Cancel id must be a button to be pressed.
        done = NeedKind(*item, {ViewKind::Button}, "press", error) && PerformClick(*dialog, *item, error);
        break;
    case UserAction::Kind::Click: done = PerformClick(*dialog, *item, error); break;
    case UserAction::Kind::Toggle: done = PerformToggle(*dialog, *item, error); break;
    case UserAction::Kind::Select: done = PerformSelect(*dialog, *item, action, error); break;
    case UserAction::Kind::SetText: done = PerformSetText(dialogRef, *item, action, error); break;
    case UserAction::Kind::Snapshot: done = true; break;
    }
    // A refused action stops here, so it takes no snapshot and closes nothing.
    if (!done) return false;
    FinishAction(dialogRef, action);
    return true;
}

void DialogManager::FinishAction(KivaDialogRef dialogRef, const UserAction &action) {
    // Captured before the dialog can be destroyed below, so a named OK or Cancel still records the
    // final state.
    if (!action.name.empty() && dialogs.Get(dialogRef)) Capture(dialogRef, action.name);
    // A modeless dialog closes when its OK or Cancel is pressed.
    Dialog *dialog = dialogs.Get(dialogRef);
    // A modal dialog is left in place with closing set, which ends the loops in PlayScript and
    // PlayLiveUser.
    if (dialog && !dialog->modal && dialog->closing) {
        std::string ignored;
        DestroyDialog(dialogRef, &ignored);
    }
}

bool DialogManager::PerformClick(Dialog &dialog, DialogItem &item, std::string *error) {
    if (!NeedKind(item, {ViewKind::Button, ViewKind::CheckBox, ViewKind::RadioButton, ViewKind::EditText}, "click", error))
        return false;
    // Copied out along with the event below, because dialog and item must not be touched once
    // CommitPendingEdit or DeliverTracker has run: either may end their lives.
    const KivaDialogRef dialogRef = dialog.self;
    if (item.kind == ViewKind::EditText) {
        UserFocus(dialogRef, item);
    } else {
        const TrackerEvent click = UserEvent(dialogRef, item, kTrackerActionClick);
        CommitPendingEdit(dialog);
        DeliverTracker(dialogRef, click);
    }
    return true;
}

bool DialogManager::PerformToggle(Dialog &dialog, DialogItem &item, std::string *error) {
    // Sends the same event as a click, but takes check boxes only, so a script that names a radio
    // button here is refused.
    if (!NeedKind(item, {ViewKind::CheckBox}, "toggle", error)) return false;
    const KivaDialogRef dialogRef = dialog.self;
    const TrackerEvent click = UserEvent(dialogRef, item, kTrackerActionClick);
    CommitPendingEdit(dialog);
    DeliverTracker(dialogRef, click);
    return true;
}

bool DialogManager::PerformSelect(Dialog &dialog, DialogItem &item, const UserAction &action, std::string *error) {
    if (!NeedKind(item, {ViewKind::Popup}, "choose an entry of", error)) return false;
    ItemList *list = lists.Get(item.list);
    int32_t index = action.index;
    // A negative index, the default, means the entry was given by its text. An index found that
    // way comes from this same list and needs no range check.
    if (index < 0) {
        index = EntryIndexByText(list, item, action.text, error);
        if (index < 0) return false;
    } else if (!list || size_t(index) >= list->entries.size()) {
        *error = ItemWords(item) + " has no entry at index " + std::to_string(index) + " (it has " +
                 std::to_string(list ? list->entries.size() : 0) + ")";
        return false;
    }
    const KivaDialogRef dialogRef = dialog.self;
    TrackerEvent choose = UserEvent(dialogRef, item, kTrackerActionChoose);
    choose.entryIndex = index;
    CommitPendingEdit(dialog);
    DeliverTracker(dialogRef, choose);
    return true;
}

int32_t DialogManager::EntryIndexByText(const ItemList *list, const DialogItem &item, const std::string &text,
                                        std::string *error) {
    int32_t index = -1;
    std::vector<std::string> shown;
    if (list) {
        for (size_t i = 0; i < list->entries.size(); ++i) {
            ListEntry *entry = entries.Get(list->entries[i]);
            // An entry that no longer resolves reads as empty text instead of being skipped, so
            // the positions of those after it stay right.
            std::string entryText = entry ? ShownEntryText(*entry) : std::string();
            // With duplicate texts the first entry wins; the loop still runs on to collect the
            // names for the error message.
            if (entryText == text && index < 0) index = int32_t(i);
            shown.push_back("'" + entryText + "'");
        }
    }
    if (index < 0) {
        std::string known;
        for (const auto &s : shown) known += (known.empty() ? "" : ", ") + s;
        *error = ItemWords(item) + " has no entry '" + text + "' (entries: " + (known.empty() ? "none" : known) + ")";
    }
    return index;
}

bool DialogManager::PerformSetText(KivaDialogRef dialogRef, DialogItem &item, const UserAction &action,
                                   std::string *error) {
    if (!NeedKind(item, {ViewKind::EditText}, "type into", error)) return false;
    const VxRef itemRef = item.self;
    // Both events are built before UserFocus, after which item may be gone.
    TrackerEvent key = UserEvent(dialogRef, item, kTrackerActionKey);
    key.modifiers = kKivaModifierKeyboard;
    TrackerEvent commit = UserEvent(dialogRef, item, kTrackerActionCommit);
    commit.modifiers = kKivaModifierKeyboard;  // Return or Tab
    // False from UserFocus ends the typing but still counts as a performed action, so a script
    // goes on to its next one.
    if (!UserFocus(dialogRef, item)) return true;
    // Whatever the tracking did, a user types into the field they clicked.
    for (size_t i = 0; i < action.text.size();) {
        // One key event per character, not per byte: "5é" is three bytes and gives two events. If
        // the text ends inside a character, substr returns just the bytes that are left.
        const size_t length = CharacterLength(static_cast<unsigned char>(action.text[i]));
        key.character = action.text.substr(i, length);
        i += length;
        // An earlier key may have destroyed the dialog, so this is asked before each one.
        if (!dialogs.Get(dialogRef)) break;
        DeliverTracker(dialogRef, key);
    }
    // The field is looked up too, since typing may have removed it while the dialog stayed. Empty
    // text sends no keys and goes straight to this commit.
    if (action.commit && dialogs.Get(dialogRef) && items.Get(itemRef)) DeliverTracker(dialogRef, commit);
    return true;
}

}  // namespace vx::dialog
