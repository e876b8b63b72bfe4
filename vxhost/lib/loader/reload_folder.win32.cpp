/*
 * Tells whether a process id still runs and makes the folder for reload copies, taking over an
 * existing one when it is a real folder rather than a link.
 */
#include <windows.h>

#include <filesystem>

#include "loader/reload_folder.h"

namespace vx {

int CurrentProcessId() { return int(GetCurrentProcessId()); }

bool ProcessRunning(long pid) {
    if (pid <= 0) return false;
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    // Access denied proves that the process exists; other failures count as not running.
    if (!process) return GetLastError() == ERROR_ACCESS_DENIED;
    DWORD code = 0;
    const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    CloseHandle(process);
    return running;
}

bool OwnFolder(const std::string &path) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, ec);
    return !ec && status.type() == std::filesystem::file_type::directory;
}

bool MakePrivateFolder(const std::string &path, std::string *error) {
    std::error_code ec;
    std::filesystem::create_directory(path, ec);
    // create_directory reports no error for a folder that already exists, so OwnFolder looks at
    // what is there without following a link.
    if (!ec && OwnFolder(path)) return true;
    *error = path + ": cannot make the folder for reload copies: " + (ec ? ec.message() : "it exists and is not a folder");
    return false;
}

}  // namespace vx
