/*
 * Turns JSON text into a UserScript, refusing anything it does not recognise so that a misspelt
 * field is reported and not ignored. The action's kind is read first, because it decides which
 * other fields are allowed; each field is then checked by itself, and last the action is checked
 * for missing ones. Errors gather their place on the way, from the source name to the action
 * number and kind. The caller's script changes only when the whole document is good.
 */
#include "dialog/user_script.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/input_file.h"

namespace vx::dialog {

// These names must agree with the table in ActionKind and the list in ParseAction's error message;
// a new kind belongs in all three.
const char *UserActionName(UserAction::Kind kind) {
    switch (kind) {
    case UserAction::Kind::SetText: return "set_text";
    case UserAction::Kind::Select: return "select";
    case UserAction::Kind::Click: return "click";
    case UserAction::Kind::Toggle: return "toggle";
    case UserAction::Kind::Ok: return "ok";
    case UserAction::Kind::Cancel: return "cancel";
    case UserAction::Kind::Snapshot: return "snapshot";
    }
    return "?";
}

namespace {

bool WholeNumber(const nlohmann::json &value, int32_t *out) {
    if (!value.is_number()) return false;
    double d = value.get<double>();
    // 3.0 passes and 3.5 does not. The range is tested before the cast because converting an
    // out-of-range double to int32_t is undefined.
    if (d != std::floor(d) || d < -2147483648.0 || d > 2147483647.0) return false;
    *out = int32_t(d);
    return true;
}

// The kind an action's "action" names; false when it names none.
bool ActionKind(const std::string &name, UserAction::Kind *kind) {
    static const std::pair<const char *, UserAction::Kind> kKinds[] = {
        {"set_text", UserAction::Kind::SetText}, {"select", UserAction::Kind::Select},
        {"click", UserAction::Kind::Click},      {"toggle", UserAction::Kind::Toggle},
        {"ok", UserAction::Kind::Ok},            {"cancel", UserAction::Kind::Cancel},
        {"snapshot", UserAction::Kind::Snapshot}};
    bool known = false;
    for (const auto &k : kKinds) {
        if (name == k.first) {
            *kind = k.second;
            known = true;
        }
    }
    return known;
}

// OK and Cancel are absent because ReachableItem supplies their item ids, and a snapshot concerns
// the whole dialog.
bool NeedsItem(UserAction::Kind kind) {
    return kind == UserAction::Kind::SetText || kind == UserAction::Kind::Select || kind == UserAction::Kind::Click ||
           kind == UserAction::Kind::Toggle;
}

// One field of an action into *action; false with *problem when the action has no such field or
// its value is wrong.
bool ReadActionField(const std::string &key, const nlohmann::json &value, UserAction *action, std::string *problem) {
    // Lets each check report its reason and return false in one statement.
    auto fail = [&](const std::string &what) {
        *problem = what;
        return false;
    };
    const bool setText = action->kind == UserAction::Kind::SetText, select = action->kind == UserAction::Kind::Select;
    if (key == "name") {
        // Empty names are refused here, so later code can take an empty name to mean that none was
        // given.
        if (!value.is_string() || value.get<std::string>().empty()) return fail("\"name\" must be a nonempty string");
        action->name = value.get<std::string>();
    } else if (key == "item" && NeedsItem(action->kind)) {
        // Ids start at 1, which leaves the default 0 free to mean "missing" in MissingField.
        if (!WholeNumber(value, &action->item) || action->item < 1) return fail("\"item\" must be an item id (a whole number from 1)");
    } else if (key == "text" && setText) {
        if (!value.is_string()) return fail("\"text\" must be a string");
        action->text = value.get<std::string>();
    } else if (key == "commit" && setText) {
        if (!value.is_boolean()) return fail("\"commit\" must be true or false");
        action->commit = value.get<bool>();
    } else if (key == "index" && select) {
        if (!WholeNumber(value, &action->index) || action->index < 0) return fail("\"index\" must be a whole number from 0");
    } else if (key == "entry" && select) {
        if (!value.is_string()) return fail("\"entry\" must be the text of an entry");
        // Shares the text member with set_text. The index stays at -1, which tells PerformSelect
        // to search by this text.
        action->text = value.get<std::string>();
    } else {
        return fail("\"" + key + "\" is not a field of this action");
    }
    return true;
}

// The fields an action of its kind cannot go without; empty when none is missing.
std::string MissingField(const nlohmann::json &entry, const UserAction &action) {
    if (NeedsItem(action.kind) && action.item == 0) return "\"item\" is missing";
    // Asks the JSON and not action.text, since an empty string is a valid text to type.
    if (action.kind == UserAction::Kind::SetText && !entry.contains("text")) return "\"text\" is missing";
    // Equal answers mean both were given or neither was; exactly one is wanted.
    if (action.kind == UserAction::Kind::Select && entry.contains("index") == entry.contains("entry"))
        return "give either \"index\" or \"entry\"";
    if (action.kind == UserAction::Kind::Snapshot && action.name.empty()) return "\"name\" is missing";
    return {};
}

// One entry of the actions array; false with *error naming where.
bool ParseAction(const nlohmann::json &entry, std::string where, UserAction *action, std::string *error) {
    // Captures where by reference, so messages after the kind is appended include it, as in
    // "demo.json: action 2 (select): "item" is missing".
    auto fail = [&](const std::string &what) {
        *error = where + ": " + what;
        return false;
    };
    if (!entry.is_object()) return fail("expected an object with an \"action\"");
    auto kindIt = entry.find("action");
    if (kindIt == entry.end() || !kindIt->is_string()) return fail("\"action\" (a string) is missing");
    const std::string kindName = kindIt->get<std::string>();
    if (!ActionKind(kindName, &action->kind))
        return fail("unknown action '" + kindName + "' (set_text, select, click, toggle, ok, cancel, snapshot)");
    where += " (" + kindName + ")";
    std::string problem;
    // Fields come in key order, not file order, so with several bad fields the alphabetically
    // first is the one reported.
    for (auto field = entry.begin(); field != entry.end(); ++field)
        if (field.key() != "action" && !ReadActionField(field.key(), *field, action, &problem)) return fail(problem);
    problem = MissingField(entry, *action);
    return problem.empty() || fail(problem);
}

// The actions array: the document itself, or its "actions" member.
const nlohmann::json *ActionsArray(const nlohmann::json &doc, const std::string &source, std::string *error) {
    const nlohmann::json *actions = &doc;
    if (doc.is_object()) {
        auto it = doc.find("actions");
        if (it == doc.end()) {
            *error = source + ": expected an \"actions\" array";
            return nullptr;
        }
        actions = &*it;
    }
    if (!actions->is_array()) {
        *error = source + ": \"actions\" must be an array of actions";
        return nullptr;
    }
    return actions;
}

}  // namespace

bool ParseUserScript(const std::string &json, const std::string &source, UserScript *script, std::string *error) {
    // The last argument turns parse exceptions off; bad input comes back as a discarded value
    // instead.
    nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded()) {
        *error = source + ": not valid JSON";
        return false;
    }
    const nlohmann::json *actions = ActionsArray(doc, source, error);
    if (!actions) return false;
    // Filled on the side and moved out at the end, so a bad action halfway leaves *script as it
    // was.
    UserScript parsed;
    parsed.source = source;
    int number = 0;
    for (const auto &entry : *actions) {
        // Counts from 1 like PlayScript, so an action has the same number in parse errors and in
        // playing errors.
        ++number;
        UserAction action;
        if (!ParseAction(entry, source + ": action " + std::to_string(number), &action, error)) return false;
        parsed.actions.push_back(std::move(action));
    }
    *script = std::move(parsed);
    return true;
}

// The path doubles as the script's source name in later messages.
bool LoadUserScript(const std::string &path, UserScript *script, std::string *error) {
    std::string text, why;
    if (!ReadInputFile(path, kHandWrittenFileLimit, &text, &why)) {
        *error = path + ": cannot open the dialog script: " + why;
        return false;
    }
    return ParseUserScript(text, path, script, error);
}

}  // namespace vx::dialog
