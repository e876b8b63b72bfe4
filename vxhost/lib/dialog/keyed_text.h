// Keyed texts of module resources: "$$$/Formix/Dlg/ShapeOptions/3=&Shape:".
// The key names the text for translation; the part after '=' is the English
// text, in which '&' marks the next character as the access key and "&&"
// stands for a literal '&'.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace vx::dialog {

// Texts by key, replacing the English text of keyed strings.
class TranslationTable {
public:
    // Reads a JSON object {"Formix/Dlg/ShapeOptions/3": "&Forme :", ...}; a key may
    // also be written with its "$$$/" prefix. False with *error naming the file and problem.
    bool LoadFile(const std::string &path, std::string *error);
    bool LoadText(const std::string &json, const std::string &source, std::string *error);
    void Set(const std::string &key, std::string text);
    const std::string *Find(std::string_view key) const;
    bool Empty() const { return texts_.empty(); }

private:
    std::map<std::string, std::string, std::less<>> texts_;
};

struct ShownText {
    std::string text;      // what the user sees, without access-key markers
    int accessIndex = -1;  // byte offset in text of the access key's character, or -1
};

// The key of a keyed string ("Formix/Dlg/ShapeOptions/3"), or empty for plain text.
std::string_view TextKey(std::string_view raw);
// The text shown for raw: its translation if table has the key, else the text after '=';
// plain text is shown as it is. Access-key markers are removed either way.
ShownText ResolveText(std::string_view raw, const TranslationTable *table);
// The text a keyed string stands for, with its access-key markers kept: the
// translation when table has the key, else the text after '='. What the host
// hands a module that asks for one of its strings. Plain text comes back as it is.
std::string TextOfKeyedString(std::string_view raw, const TranslationTable *table);
// Removes access-key markers from text ("&&" becomes '&').
ShownText StripAccessKey(std::string_view text);

}  // namespace vx::dialog
