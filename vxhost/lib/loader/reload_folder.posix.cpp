#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include "loader/reload_folder.h"

namespace vx {

int CurrentProcessId() { return int(::getpid()); }

bool ProcessRunning(long pid) {
    if (pid <= 0) return false;
    // EPERM: the process exists but belongs to someone else.
    if (::kill(pid_t(pid), 0) != 0 && errno != EPERM) return false;
    // A killed process its parent has not reaped yet still answers, but runs no more: "pid (name) Z ...".
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    const size_t close = line.rfind(')');
    return close == std::string::npos || close + 2 >= line.size() || line[close + 2] != 'Z';
}

bool OwnFolder(const std::string &path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
}

bool MakePrivateFolder(const std::string &path, std::string *error) {
    if (::mkdir(path.c_str(), 0700) == 0) return true;
    const int why = errno;
    // Left by an earlier process that had this id (it has ended, as the id is ours now) or made by another
    // session of this process: usable when it is a folder of ours, never when it is a link or someone else's.
    if (why == EEXIST && OwnFolder(path)) return true;
    *error = path + ": cannot make the folder for reload copies: " +
             (why == EEXIST ? std::string("it exists and is not a folder of this user") : std::strerror(why));
    return false;
}

}  // namespace vx
