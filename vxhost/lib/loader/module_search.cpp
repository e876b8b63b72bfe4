/*
 * Resolves a module name to a path by building an ordered folder list from the environment and the
 * location of the running executable, then taking the first folder that holds a regular file of
 * that name. File system queries use the non-throwing forms, so an unreadable folder counts as a
 * miss.
 */
#include "loader/module_search.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace vx {
namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
constexpr char kListSeparator = ';';
#else
constexpr char kListSeparator = ':';
#endif

fs::path ExecutableFolder() {
#ifdef _WIN32
    wchar_t buffer[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    // A return equal to the buffer size means the path was cut short, so it is treated as unknown.
    if (length == 0 || length >= MAX_PATH) return {};
    return fs::path(std::wstring(buffer, length)).parent_path();
#else
    std::error_code error;
    fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : self.parent_path();
#endif
}

bool IsFile(const fs::path &path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

}  // namespace

std::vector<std::string> ModuleSearchFolders() {
    std::vector<std::string> folders;
    if (const char *list = std::getenv("VXHOST_MODULE_PATH")) {
        std::string entries = list;
        size_t start = 0;
        // Empty entries are dropped: with ':' as separator, "a::b" gives "a" and "b". The last
        // entry sets start to size + 1, which ends the loop.
        while (start <= entries.size()) {
            size_t end = entries.find(kListSeparator, start);
            if (end == std::string::npos) end = entries.size();
            if (end > start) folders.push_back(entries.substr(start, end - start));
            start = end + 1;
        }
    }
    const fs::path bin = ExecutableFolder();
    if (!bin.empty()) {
#ifdef _WIN32
        folders.push_back(bin.string());
        folders.push_back((bin / "modules").string());
#else
        // An executable in /usr/bin gives /usr/lib/vxhost/modules.
        folders.push_back((bin.parent_path() / "lib" / "vxhost" / "modules").lexically_normal().string());
#endif
    }
    return folders;
}

std::string FindModule(const std::string &name, std::vector<std::string> *searched) {
    const fs::path given(name);
    if (name.empty()) return {};
    // A path with a folder is returned even if no such file exists, leaving the failure to whoever
    // opens it; searched is not filled then, nor for an empty name.
    if (IsFile(given) || given.has_parent_path()) return name;
    const std::vector<std::string> folders = ModuleSearchFolders();
    for (const std::string &folder : folders) {
        const fs::path candidate = fs::path(folder) / given;
        if (IsFile(candidate)) return candidate.string();
    }
    if (searched) *searched = folders;
    return {};
}

std::string ModuleSearchHelp() {
#ifdef _WIN32
    return "MODULE is a path, or the bare name of a module in a folder of VXHOST_MODULE_PATH (';'-separated),\n"
           "  in the folder of vxhost.exe or in its folder 'modules'; a file of that name in the current folder wins.";
#else
    return "MODULE is a path, or the bare name of a module in a folder of VXHOST_MODULE_PATH (':'-separated)\n"
           "  or in the installed modules folder BIN/../lib/vxhost/modules (BIN: the folder of vxhost); a file\n"
           "  of that name in the current folder wins.";
#endif
}

}  // namespace vx
