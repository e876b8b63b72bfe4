// What the dialog manager keeps of each dialog, item, list, entry and event.
// Every one is reached through a host reference; see DialogManager.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dialog/dialog_template.h"
#include "dialog/numeric_field.h"
#include "host/kiva_types.h"

namespace vx::dialog {

// Tracker actions (GetTrackerAction). Commit is the one the module's interface names.
constexpr int32_t kTrackerActionClick = 1;   // a mouse press and release on the item
constexpr int32_t kTrackerActionCommit = kKivaTrackerActionCommit;  // a field's text taken as its value
constexpr int32_t kTrackerActionKey = 3;     // a character typed into the focused field
constexpr int32_t kTrackerActionChoose = 4;  // an entry chosen from a popup's menu

// Tracker modifiers (GetTrackerModifiers): keyboard events carry kKivaModifierKeyboard, mouse events 0.
// Event mask (GetEventMask): an item's track callback sees clicks, choices and commits
// always, and typed characters only with kKivaEventMaskKeyboard.

struct Dialog {
    enum class State { Alive, Destroying };
    VxRef self = 0;
    VxPluginRef plugin = 0;
    std::string name;
    int32_t layoutId = 0;
    int32_t style = 0;
    int32_t options = 0;
    bool modal = false;
    State state = State::Alive;
    void *object = nullptr;
    KivaDrawProc draw = nullptr;
    KivaTrackProc track = nullptr;
    KivaNotifyProc notify = nullptr;
    KivaDestroyProc destroy = nullptr;
    std::shared_ptr<const ViewSpec> view;
    std::vector<VxRef> items;     // in layout order
    std::map<int32_t, VxRef> byId;
    VxRef focused = 0;
    bool closing = false;     // StandardNotify saw item 1 or 2
    int32_t closedBy = 0;     // that item's id
};

struct DialogItem {
    VxRef self = 0;
    VxRef dialog = 0;
    int32_t id = 0;
    ViewKind kind = ViewKind::StaticText;
    const ViewSpec *view = nullptr;  // owned by the dialog's template
    bool visible = true;
    bool enabled = true;
    bool known = true;
    bool checked = false;  // check box, radio button
    uint32_t eventMask = 0;
    KivaItemTrackProc track = nullptr;
    VxRef list = 0;  // popup
    NumericField field;  // edit_text
    // Typing in progress in an edit field: the text so far, not yet the value.
    bool editing = false;
    bool replaceOnType = false;  // the whole text is selected: the next key replaces it
    std::string editText;
};

struct ItemList {
    VxRef self = 0;
    VxRef item = 0;
    std::vector<VxRef> entries;
};

struct ListEntry {
    VxRef self = 0;
    VxRef list = 0;
    int32_t index = 0;
    int32_t menuItemId = 0;
    std::string text;  // as the menu holds it (keyed)
    bool selected = false;
};

struct TrackerEvent {
    VxRef self = 0;  // its tracker reference while it is delivered
    VxRef dialog = 0;
    VxRef item = 0;
    int32_t action = 0;
    uint32_t modifiers = 0;
    std::string character;  // Key: one UTF-8 character
    int32_t entryIndex = -1;  // Choose
    // Filled by the manager's standard tracking:
    bool changed = false;           // the item's value changed: a user change is notified
    bool selectionChanged = false;  // a field's text selection changed
};

struct Notification {
    VxRef dialog = 0;
    VxRef item = 0;
    std::string type;
};

// The state of a dialog's items at one moment, enough to draw it.
struct ItemSnapshot {
    ViewKind kind = ViewKind::StaticText;
    bool visible = true, enabled = true, known = true, checked = false, focused = false;
    std::string shown;  // a field's text, a popup's selected entry (shown text), else empty
};

struct DialogSnapshot {
    std::string name;
    std::shared_ptr<const ViewSpec> view;
    std::map<int32_t, ItemSnapshot> items;
    std::map<int32_t, std::vector<std::string>> popupEntries;  // shown texts
};

}  // namespace vx::dialog
