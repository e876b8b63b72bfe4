/*
 * Works with strings of the form "$$$/key=text": cuts them into key and text, and picks a table's
 * translation when there is one, else the part after '='. Table keys are stored and looked up
 * without the prefix, so both spellings meet in one entry. Resolving for display also runs the
 * chosen text through the access-key stripper, while the module-facing variant leaves the markers
 * in.
 */
#include "dialog/keyed_text.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/input_file.h"

namespace vx::dialog {

namespace {
constexpr std::string_view kKeyPrefix = "$$$/";

std::string_view WithoutPrefix(std::string_view key) {
    if (key.substr(0, kKeyPrefix.size()) == kKeyPrefix) key.remove_prefix(kKeyPrefix.size());
    return key;
}
}  // namespace

bool TranslationTable::LoadFile(const std::string &path, std::string *error) {
    std::string text, why;
    if (!ReadInputFile(path, kHandWrittenFileLimit, &text, &why)) {
        *error = path + ": cannot open the translation table: " + why;
        return false;
    }
    return LoadText(text, path, error);
}

bool TranslationTable::LoadText(const std::string &json, const std::string &source, std::string *error) {
    // The last argument turns exceptions off: bad input gives a discarded value, which is tested
    // next.
    nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded()) {
        *error = source + ": not valid JSON (expected an object of key: text pairs)";
        return false;
    }
    if (!doc.is_object()) {
        *error = source + ": expected a JSON object of key: text pairs";
        return false;
    }
    // Entries gather here first, so a bad one late in the document leaves texts_ untouched.
    std::map<std::string, std::string, std::less<>> loaded;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (!it.value().is_string()) {
            *error = source + ": the text of key '" + it.key() + "' is not a string";
            return false;
        }
        std::string_view key = WithoutPrefix(it.key());
        if (key.empty()) {
            *error = source + ": an empty key";
            return false;
        }
        loaded[std::string(key)] = it.value().get<std::string>();
    }
    // Merges into the table: a loaded key replaces its old text, other entries stay.
    for (auto &pair : loaded) texts_[pair.first] = std::move(pair.second);
    return true;
}

void TranslationTable::Set(const std::string &key, std::string text) { texts_[std::string(WithoutPrefix(key))] = std::move(text); }

// The pointer refers to the stored string, so a later Set or load of that key changes what it
// shows.
const std::string *TranslationTable::Find(std::string_view key) const {
    auto it = texts_.find(WithoutPrefix(key));
    return it == texts_.end() ? nullptr : &it->second;
}

std::string_view TextKey(std::string_view raw) {
    if (raw.substr(0, kKeyPrefix.size()) != kKeyPrefix) return {};
    size_t equals = raw.find('=');
    if (equals == std::string_view::npos) return {};
    // For "$$$/A/B=Text" the prefix takes 4 bytes and '=' is at 7, so the key is the 3 bytes
    // "A/B".
    return raw.substr(kKeyPrefix.size(), equals - kKeyPrefix.size());
}

std::string TextOfKeyedString(std::string_view raw, const TranslationTable *table) {
    std::string_view key = TextKey(raw);
    if (key.empty()) return std::string(raw);
    if (table)
        if (const std::string *translated = table->Find(key)) return *translated;
    // The first '=' ends the key, so the text itself may contain more of them.
    return std::string(raw.substr(raw.find('=') + 1));
}

ShownText StripAccessKey(std::string_view text) {
    ShownText shown;
    for (size_t i = 0; i < text.size(); ++i) {
        // A '&' at the very end marks nothing and is kept as a character.
        if (text[i] == '&' && i + 1 < text.size()) {
            if (text[i + 1] == '&') {
                shown.text += '&';
                ++i;
                continue;
            }
            // The first marker wins, and the index counts output bytes: "A&&B &Cut" becomes "A&B
            // Cut" with index 4.
            if (shown.accessIndex < 0) shown.accessIndex = int(shown.text.size());
            continue;
        }
        shown.text += text[i];
    }
    return shown;
}

ShownText ResolveText(std::string_view raw, const TranslationTable *table) {
    std::string_view key = TextKey(raw);
    if (key.empty()) return StripAccessKey(raw);  // not keyed: shown as written
    if (table) {
        if (const std::string *translated = table->Find(key)) return StripAccessKey(*translated);
    }
    return StripAccessKey(raw.substr(raw.find('=') + 1));
}

}  // namespace vx::dialog
