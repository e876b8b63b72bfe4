/*
 * Names, creates and cleans up the per-process folders that hold reload copies. The process id in
 * a folder's name links the two halves: ReloadFolder builds the name from it, and the cleanup
 * reads it back to learn whether the owner still runs.
 */
#include "loader/reload_folder.h"

#include <cctype>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace vx {

namespace {

namespace fs = std::filesystem;

constexpr const char *kFolderPrefix = "vxhost-";

// The process id in a reload folder's name: "vxhost-1234", or "vxhost-1234-7" as older
// vxhost builds named one folder per session. -1 for every other name.
long FolderProcess(const std::string &name) {
    const std::string prefix = kFolderPrefix;
    if (name.compare(0, prefix.size(), prefix) != 0) return -1;
    size_t at = prefix.size(), digits = 0;
    while (at + digits < name.size() && std::isdigit(static_cast<unsigned char>(name[at + digits]))) ++digits;
    // Nine digits at most keep the value below 2,147,483,647, so std::stol cannot overflow even
    // where long has 32 bits.
    if (digits == 0 || digits > 9) return -1;
    const size_t end = at + digits;
    if (end != name.size()) {
        // A dash must be followed by digits to the end: "vxhost-1234-7" gives 1234, while
        // "vxhost-1234-" and "vxhost-12ab" give -1.
        if (name[end] != '-' || end + 1 == name.size()) return -1;
        for (size_t i = end + 1; i < name.size(); ++i)
            if (!std::isdigit(static_cast<unsigned char>(name[i]))) return -1;
    }
    return std::stol(name.substr(at, digits));
}

fs::path FolderOfThisProcess(std::error_code &ec) {
    const fs::path temporary = fs::temp_directory_path(ec);
    if (ec) return {};
    return temporary / (kFolderPrefix + std::to_string(CurrentProcessId()));
}

}  // namespace

std::string ReloadFolder(std::string *error) {
    std::error_code ec;
    const fs::path folder = FolderOfThisProcess(ec);
    if (ec) {
        *error = "cannot find a temporary folder for reload copies: " + ec.message();
        return {};
    }
    if (!MakePrivateFolder(folder.string(), error)) return {};
    return folder.string();
}

int RemoveStaleReloadFolders(const std::string &temporaryFolder) {
    std::error_code ec;
    int removed = 0;
    const long self = CurrentProcessId();
    for (fs::directory_iterator it(temporaryFolder, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const long pid = FolderProcess(name);
        // The name must pass before OwnFolder and the recursive delete are reached, so unrelated
        // entries are skipped early.
        if (pid < 0 || pid == self || ProcessRunning(pid)) continue;
        const std::string path = it->path().string();
        if (!OwnFolder(path)) continue;
        // Kept apart from ec, which ends the loop, so one folder that cannot be removed does not
        // stop the others.
        std::error_code removing;
        if (fs::remove_all(it->path(), removing) != static_cast<std::uintmax_t>(-1) && !removing) ++removed;
    }
    return removed;
}

void RemoveStaleReloadFoldersOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        std::error_code ec;
        const fs::path temporary = fs::temp_directory_path(ec);
        if (!ec) RemoveStaleReloadFolders(temporary.string());
    });
}

void RemoveReloadFolderIfEmpty() {
    std::error_code ec;
    const fs::path folder = FolderOfThisProcess(ec);
    // A missing folder sets ec and nothing happens. Copies of other sessions in this process keep
    // the folder alive, and fs::remove refuses a folder that has been filled again since the test.
    if (!ec && fs::is_empty(folder, ec) && !ec) fs::remove(folder, ec);
}

}  // namespace vx
