// The host's preferences: typed values by prefix and name, kept between
// sessions in one JSON file.
//
// A store made by the host keeps its values in memory only, so tests and
// scenarios never touch a user's files; UseFile binds it to a file, which is
// read at once and rewritten (temp file + rename) after every change. A
// missing file is an empty store; an unreadable or corrupt one is reported,
// treated as empty, and kept beside the new file as FILE.corrupt when the
// store is next saved, so a hand-edited file with a typo is never lost.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/host.h"
#include "core/host_codes.h"
#include "host/vx_abi.h"

namespace vx {

struct PreferenceValue {
    enum class Type { Boolean, Integer, Real };
    Type type = Type::Boolean;
    int32_t integer = 0;  // Boolean (0 or 1) and Integer
    float real = 0.0f;    // Real

    static PreferenceValue Boolean(bool value) { return {Type::Boolean, value ? 1 : 0, 0.0f}; }
    static PreferenceValue Integer(int32_t value) { return {Type::Integer, value, 0.0f}; }
    static PreferenceValue Real(float value) { return {Type::Real, 0, value}; }
    bool operator==(const PreferenceValue &other) const;
};

const char *PreferenceTypeName(PreferenceValue::Type type);

// $XDG_CONFIG_HOME/vxhost/preferences.json, else ~/.config/vxhost/preferences.json; on Windows
// %APPDATA%\vxhost\preferences.json. Empty when the environment names no such folder.
std::string DefaultPreferencesPath();

class PreferenceStore : public HostService {
public:
    PreferenceStore();

    // Binds the store to path and loads it, replacing what the store held.
    void UseFile(std::string path);
    // The bound file; empty while the store is in memory only.
    const std::string &Path() const { return path_; }

    std::optional<PreferenceValue> Find(const std::string &prefix, const std::string &name) const;
    // Every value held, by prefix and name.
    const std::map<std::pair<std::string, std::string>, PreferenceValue> &Values() const { return values_; }
    // Keeps the value and, with a file bound, saves; kHostErrPreferencesNotSaved when the write failed.
    VxErr Put(const std::string &prefix, const std::string &name, PreferenceValue value);
    // Writes every preference to the bound file atomically; 0 when there is no file.
    VxErr Save();

    // Where problems with the file go (each a sentence naming the file); stderr by default.
    void SetReporter(std::function<void(const std::string &)> reporter) { reporter_ = std::move(reporter); }
    // Every problem reported so far, oldest first.
    const std::vector<std::string> &Problems() const { return problems_; }
    void Report(std::string problem);

private:
    void Load();

    std::map<std::pair<std::string, std::string>, PreferenceValue> values_;
    std::string path_;
    bool loadedCorruptFile_ = false;  // move the unreadable original aside before the first save
    std::function<void(const std::string &)> reporter_;
    std::vector<std::string> problems_;
};

// Binds the host's store to file, or to DefaultPreferencesPath() when file is empty (the CLI's --prefs).
void UsePreferencesFile(Host &host, const std::string &file);

}  // namespace vx
