// A script of user actions that drives a dialog in place of a person:
//
//   {"actions": [
//     {"action": "select",   "item": 4, "entry": "Ellipse"},     (or "index": 2)
//     {"action": "set_text", "item": 7, "text": "144"},          ("commit": false leaves it being typed)
//     {"action": "click",    "item": 11},                        (button, radio button, check box, field)
//     {"action": "toggle",   "item": 20},                        (a check box)
//     {"action": "snapshot", "name": "after-width"},             (keeps the state for rendering)
//     {"action": "ok"}                                           (or "cancel")
//   ]}
//
// A bare array of actions is accepted too. Each action produces the events a
// user's would (see DialogManager).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vx::dialog {

struct UserAction {
    enum class Kind { SetText, Select, Click, Toggle, Ok, Cancel, Snapshot };
    Kind kind = Kind::Click;
    int32_t item = 0;
    std::string text;       // SetText: the text typed; Select: the entry's shown text (when index < 0)
    int32_t index = -1;     // Select: the 0-based entry index
    bool commit = true;     // SetText: commit the field afterwards
    std::string name;       // Snapshot: its name; any action may carry one to name the state after it
};

const char *UserActionName(UserAction::Kind kind);

// An action that carries only its kind, such as OK or Cancel.
inline UserAction PlainAction(UserAction::Kind kind) {
    UserAction action;
    action.kind = kind;
    return action;
}

struct UserScript {
    std::string source;  // the file name, for messages
    std::vector<UserAction> actions;
};

// False with *error naming source, the action number (from 1) and the field.
bool ParseUserScript(const std::string &json, const std::string &source, UserScript *script, std::string *error);
bool LoadUserScript(const std::string &path, UserScript *script, std::string *error);

}  // namespace vx::dialog
