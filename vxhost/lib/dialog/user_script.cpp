#include "dialog/user_script.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/input_file.h"

namespace vx::dialog {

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
    if (d != std::floor(d) || d < -2147483648.0 || d > 2147483647.0) return false;
    *out = int32_t(d);
    return true;
}

}  // namespace

bool ParseUserScript(const std::string &json, const std::string &source, UserScript *script, std::string *error) {
    nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded()) {
        *error = source + ": not valid JSON";
        return false;
    }
    const nlohmann::json *actions = &doc;
    if (doc.is_object()) {
        auto it = doc.find("actions");
        if (it == doc.end()) {
            *error = source + ": expected an \"actions\" array";
            return false;
        }
        actions = &*it;
    }
    if (!actions->is_array()) {
        *error = source + ": \"actions\" must be an array of actions";
        return false;
    }
    UserScript parsed;
    parsed.source = source;
    int number = 0;
    for (const auto &entry : *actions) {
        ++number;
        std::string where = source + ": action " + std::to_string(number);
        auto fail = [&](const std::string &what) {
            *error = where + ": " + what;
            return false;
        };
        if (!entry.is_object()) return fail("expected an object with an \"action\"");
        auto kindIt = entry.find("action");
        if (kindIt == entry.end() || !kindIt->is_string()) return fail("\"action\" (a string) is missing");
        static const std::pair<const char *, UserAction::Kind> kKinds[] = {
            {"set_text", UserAction::Kind::SetText}, {"select", UserAction::Kind::Select},
            {"click", UserAction::Kind::Click},      {"toggle", UserAction::Kind::Toggle},
            {"ok", UserAction::Kind::Ok},            {"cancel", UserAction::Kind::Cancel},
            {"snapshot", UserAction::Kind::Snapshot}};
        std::string kindName = kindIt->get<std::string>();
        UserAction action;
        bool known = false;
        for (const auto &k : kKinds) {
            if (kindName == k.first) {
                action.kind = k.second;
                known = true;
            }
        }
        if (!known)
            return fail("unknown action '" + kindName + "' (set_text, select, click, toggle, ok, cancel, snapshot)");
        where += " (" + kindName + ")";
        bool needsItem = action.kind == UserAction::Kind::SetText || action.kind == UserAction::Kind::Select ||
                         action.kind == UserAction::Kind::Click || action.kind == UserAction::Kind::Toggle;
        for (auto field = entry.begin(); field != entry.end(); ++field) {
            const std::string &key = field.key();
            if (key == "action") continue;
            if (key == "name") {
                if (!field->is_string() || field->get<std::string>().empty()) return fail("\"name\" must be a nonempty string");
                action.name = field->get<std::string>();
            } else if (key == "item" && needsItem) {
                if (!WholeNumber(*field, &action.item) || action.item < 1) return fail("\"item\" must be an item id (a whole number from 1)");
            } else if (key == "text" && action.kind == UserAction::Kind::SetText) {
                if (!field->is_string()) return fail("\"text\" must be a string");
                action.text = field->get<std::string>();
            } else if (key == "commit" && action.kind == UserAction::Kind::SetText) {
                if (!field->is_boolean()) return fail("\"commit\" must be true or false");
                action.commit = field->get<bool>();
            } else if (key == "index" && action.kind == UserAction::Kind::Select) {
                if (!WholeNumber(*field, &action.index) || action.index < 0) return fail("\"index\" must be a whole number from 0");
            } else if (key == "entry" && action.kind == UserAction::Kind::Select) {
                if (!field->is_string()) return fail("\"entry\" must be the text of an entry");
                action.text = field->get<std::string>();
            } else {
                return fail("\"" + key + "\" is not a field of this action");
            }
        }
        if (needsItem && action.item == 0) return fail("\"item\" is missing");
        if (action.kind == UserAction::Kind::SetText && !entry.contains("text")) return fail("\"text\" is missing");
        if (action.kind == UserAction::Kind::Select && entry.contains("index") == entry.contains("entry"))
            return fail("give either \"index\" or \"entry\"");
        if (action.kind == UserAction::Kind::Snapshot && action.name.empty()) return fail("\"name\" is missing");
        parsed.actions.push_back(std::move(action));
    }
    *script = std::move(parsed);
    return true;
}

bool LoadUserScript(const std::string &path, UserScript *script, std::string *error) {
    std::string text, why;
    if (!ReadInputFile(path, kHandWrittenFileLimit, &text, &why)) {
        *error = path + ": cannot open the dialog script: " + why;
        return false;
    }
    return ParseUserScript(text, path, script, error);
}

}  // namespace vx::dialog
