/*
 * Keeps typed preferences in a map and mirrors them to one JSON file of prefixes, names and
 * single-key typed entries. UseFile clears the map and has Load fill it, all or nothing; Put
 * changes the map and has Save write the whole of it back. loadedCorruptFile_ links the two: Load
 * sets it when the content cannot be read or used, and Save then moves that file aside before the
 * new one takes its place. Problems go through Report, which records them and passes them on, and
 * a failed Save also returns an error code.
 */
#include "suites/preference_store.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/atomic_file.h"
#include "core/float_range.h"
#include "core/input_file.h"

namespace vx {

namespace fs = std::filesystem;
using nlohmann::json;

bool PreferenceValue::operator==(const PreferenceValue &other) const {
    // Values of different types are never equal, so Boolean 1 and Integer 1 differ although both
    // keep 1 in integer. Put relies on this to save a change of type alone.
    if (type != other.type) return false;
    // Bit-equal reals: an unchanged value needs no save, and -0 and 0 still differ.
    return type == Type::Real ? std::memcmp(&real, &other.real, sizeof real) == 0 : integer == other.integer;
}

const char *PreferenceTypeName(PreferenceValue::Type type) {
    switch (type) {
    case PreferenceValue::Type::Boolean: return "boolean";
    case PreferenceValue::Type::Integer: return "integer";
    case PreferenceValue::Type::Real: return "real";
    }
    // Reached only by a value outside the three enumerators.
    return "?";
}

std::string DefaultPreferencesPath() {
#ifdef _WIN32
    const char *appData = std::getenv("APPDATA");
    // An empty variable counts as unset; otherwise the result would be a path relative to the
    // working directory.
    if (appData != nullptr && *appData != '\0') return (fs::path(appData) / "vxhost" / "preferences.json").string();
    return std::string();
#else
    // A relative XDG_CONFIG_HOME is ignored, as the XDG base directory rules say.
    const char *config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/') return (fs::path(config) / "vxhost" / "preferences.json").string();
    const char *home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') return (fs::path(home) / ".config" / "vxhost" / "preferences.json").string();
    return std::string();
#endif
}

// Until SetReporter replaces it, the reporter writes to stderr. An empty function may be set as
// well: Report then only records the problem.
PreferenceStore::PreferenceStore()
    : reporter_([](const std::string &problem) { std::cerr << "vxhost: " << problem << '\n'; }) {}

void PreferenceStore::Report(std::string problem) {
    problems_.push_back(problem);
    if (reporter_) reporter_(problems_.back());
}

void PreferenceStore::UseFile(std::string path) {
    path_ = std::move(path);
    values_.clear();
    // The flag belongs to the file bound before. Left set, it would make the next Save move the
    // new file aside although nothing was wrong with it.
    loadedCorruptFile_ = false;
    if (!path_.empty()) Load();
}

namespace {

// nlohmann's sentence without its "[json.exception.out_of_range.406] " tag.
std::string JsonReason(const json::exception &e) {
    const std::string what = e.what();
    // The first "] " ends the tag, and the 2 skips the bracket and the space. A message without a
    // tag is returned whole.
    const size_t tag = what.find("] ");
    return tag == std::string::npos ? what : what.substr(tag + 2);
}

// One entry of the file: {"boolean": true}, {"integer": 3} or {"real": 0.5}; false for anything else.
bool ParseValue(const json &entry, PreferenceValue *value) {
    // Exactly one key is allowed, so an entry such as {"integer": 3, "real": 0.5} is refused as
    // ambiguous.
    if (!entry.is_object() || entry.size() != 1) return false;
    const auto only = entry.begin();
    const std::string &type = only.key();
    const json &v = only.value();
    if (type == "boolean" && v.is_boolean()) {
        *value = PreferenceValue::Boolean(v.get<bool>());
        return true;
    }
    if (type == "integer" && v.is_number_integer()) {
        // The parser keeps non-negative integers as unsigned, so those are compared as uint64_t;
        // read as int64_t, a huge one could wrap to a negative number and pass. 2147483647 is
        // accepted, 2147483648 is not.
        if (v.is_number_unsigned() ? v.get<uint64_t>() > uint64_t(std::numeric_limits<int32_t>::max())
                                   : (v.get<int64_t>() < std::numeric_limits<int32_t>::min() ||
                                      v.get<int64_t>() > std::numeric_limits<int32_t>::max()))
            return false;
        *value = PreferenceValue::Integer(int32_t(v.get<int64_t>()));
        return true;
    }
    // Any JSON number will do for a real, so {"real": 1} reads as 1.0, while {"integer": 1.0}
    // fails the integer test above.
    if (type == "real" && v.is_number()) {
        const std::optional<float> real = ToFloat(v.get<double>());
        if (!real) return false;
        *value = PreferenceValue::Real(*real);
        return true;
    }
    return false;
}

json ToJson(const PreferenceValue &value) {
    switch (value.type) {
    case PreferenceValue::Type::Boolean: return json{{"boolean", value.integer != 0}};
    case PreferenceValue::Type::Integer: return json{{"integer", value.integer}};
    // A double holds every float exactly, so a saved real comes back as the same float.
    case PreferenceValue::Type::Real: return json{{"real", double(value.real)}};
    }
    return json();
}

}  // namespace

void PreferenceStore::Load() {
    const std::string asEmpty = "; starting with no preferences";
    std::error_code error;
    fs::file_status status = fs::status(path_, error);
    // Tested before error, because a missing file may set the error code too, and a first run must
    // not be reported as a problem.
    if (status.type() == fs::file_type::not_found) return;  // a first run: nothing saved yet
    if (error) {
        Report("preferences file " + path_ + " cannot be read (" + error.message() + ")" + asEmpty);
        return;
    }
    if (fs::is_directory(status)) {
        Report("preferences file " + path_ + " is a directory" + asEmpty);
        return;
    }
    std::string text, why;
    if (!ReadInputFile(path_, kHandWrittenFileLimit, &text, &why)) {
        Report("preferences file " + path_ + " cannot be read (" + why + ")" + asEmpty);
        loadedCorruptFile_ = true;
        return;
    }

    json document;
    try {
        document = json::parse(text);
    } catch (const json::parse_error &e) {
        Report("preferences file " + path_ + " is not valid JSON (byte " + std::to_string(e.byte) + ")" + asEmpty);
        loadedCorruptFile_ = true;
        return;
    } catch (const json::exception &e) {
        // A number beyond a double's range ("1e400") is well-formed JSON that nlohmann refuses this way.
        Report("preferences file " + path_ + " holds a number beyond any range (" + JsonReason(e) + ")" + asEmpty);
        loadedCorruptFile_ = true;
        return;
    }
    if (!document.is_object()) {
        Report("preferences file " + path_ + " does not hold a JSON object of prefixes" + asEmpty);
        loadedCorruptFile_ = true;
        return;
    }
    // Entries collect here and reach values_ only after the last one has parsed. One bad entry
    // therefore leaves the store empty, not half filled, and the early returns need no clean-up.
    decltype(values_) loaded;
    for (const auto &[prefix, names] : document.items()) {
        if (!names.is_object()) {
            Report("preferences file " + path_ + ": prefix \"" + prefix + "\" does not hold an object of names" +
                   asEmpty);
            loadedCorruptFile_ = true;
            return;
        }
        for (const auto &[name, entry] : names.items()) {
            PreferenceValue value;
            if (!ParseValue(entry, &value)) {
                Report("preferences file " + path_ + ": \"" + prefix + "\"/\"" + name + "\" holds " + entry.dump() +
                       ", not {\"boolean\": ...}, {\"integer\": ...} or {\"real\": ...} in range" + asEmpty);
                loadedCorruptFile_ = true;
                return;
            }
            loaded[{prefix, name}] = value;
        }
    }
    values_ = std::move(loaded);
}

std::optional<PreferenceValue> PreferenceStore::Find(const std::string &prefix, const std::string &name) const {
    auto it = values_.find({prefix, name});
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

VxErr PreferenceStore::Put(const std::string &prefix, const std::string &name, PreferenceValue value) {
    auto it = values_.find({prefix, name});
    // An unchanged value returns before the save, so repeating the same Put does not rewrite the
    // file.
    if (it != values_.end() && it->second == value) return 0;
    values_[{prefix, name}] = value;
    return Save();
}

VxErr PreferenceStore::Save() {
    if (path_.empty()) return 0;
    json document = json::object();
    // Indexing by a new prefix creates its object, so names that share a prefix end up in one
    // object.
    for (const auto &[key, value] : values_) document[key.first][key.second] = ToJson(value);

    const fs::path target(path_);
    std::error_code error;
    // A bare file name such as prefs.json has no parent, and there is then no folder to create.
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), error);
    if (error) {
        Report("preferences not saved: cannot create the folder " + target.parent_path().string() + " (" +
               error.message() + ")");
        return kHostErrPreferencesNotSaved;
    }
    std::string problem;
    // The new content is written in full before the old file is touched, so a failure here leaves
    // the original where it was.
    if (!WriteTemporaryFile(path_, document.dump(2) + "\n", &problem, "preferences")) {
        Report("preferences not saved: " + problem);
        return kHostErrPreferencesNotSaved;
    }
    if (loadedCorruptFile_) {
        const std::string kept = path_ + ".corrupt";
        fs::rename(target, kept, error);
        if (error) {
            Report("preferences not saved: cannot keep the unreadable " + path_ + " as " + kept + " (" +
                   error.message() + ")");
            // The flag stays set on this path, so the next Save tries again to keep the unreadable
            // file before replacing it.
            DiscardTemporaryFile(path_);
            return kHostErrPreferencesNotSaved;
        }
        Report("the unreadable preferences file was kept as " + kept);
        // Cleared once the original is aside; otherwise the next Save would move a good file over
        // the kept one.
        loadedCorruptFile_ = false;
    }
    if (!CommitTemporaryFile(path_, &problem, "preferences")) {
        Report("preferences not saved: " + problem);
        return kHostErrPreferencesNotSaved;
    }
    return 0;
}

void UsePreferencesFile(Host &host, const std::string &file) {
    PreferenceStore &store = host.Get<PreferenceStore>();
    std::string path = file.empty() ? DefaultPreferencesPath() : file;
    if (path.empty())
        store.Report("no configuration folder (set HOME or XDG_CONFIG_HOME, or pass --prefs FILE); "
                     "preferences last only for this run");
    // Called with an empty path too: the store is then cleared and stays in memory only.
    store.UseFile(path);
}

}  // namespace vx
