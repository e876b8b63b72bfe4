// The POSIX side of OutputSet: resolving a path through its links, file
// identity from device and inode, and writing with the signals that would
// leave temporary files behind handled or held off.
#include "core/output_set.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

#include "core/atomic_file.h"
#include "core/output_target.h"

namespace vx {

namespace {

FileIdentity Of(const struct stat &info, std::string name = {}) {
    return FileIdentity{std::uint64_t(info.st_dev), std::uint64_t(info.st_ino), std::move(name)};
}

// What an existing file's replacement keeps of it.
void Keep(const struct stat &info, OutputSet::Target &t) {
    t.mode = info.st_mode;
    t.owner = info.st_uid;
    t.group = info.st_gid;
}

std::string Reason(int error) { return std::strerror(error); }

std::string FolderOf(const std::string &path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string &path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The descriptor a path names: "-" and /dev/stdout are 1, /dev/stderr 2, /dev/fd/N and /proc/self/fd/N are N.
std::optional<int> DescriptorNamed(const std::string &path) {
    if (path == "-" || path == "/dev/stdout") return 1;
    if (path == "/dev/stderr") return 2;
    for (const char *prefix : {"/dev/fd/", "/proc/self/fd/"}) {
        const size_t length = std::strlen(prefix);
        if (path.compare(0, length, prefix) != 0 || path.size() == length || path.size() > length + 6) continue;
        int fd = 0;
        for (size_t i = length; i < path.size(); ++i) {
            if (path[i] < '0' || path[i] > '9') return std::nullopt;
            fd = fd * 10 + (path[i] - '0');
        }
        return fd;
    }
    return std::nullopt;
}

std::string DescriptorName(int fd) {
    if (fd == 1) return "standard output";
    if (fd == 2) return "standard error";
    return "descriptor " + std::to_string(fd);
}

bool WriteAll(int fd, std::string_view bytes, int *error) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            *error = written < 0 ? errno : EIO;
            return false;
        }
        bytes.remove_prefix(size_t(written));
    }
    return true;
}

// ---- Cleaning up after a signal ----
// The temporary files that exist while outputs are being written, for the handler to remove.
// Fixed storage, filled before the handlers are installed: a handler may only unlink and raise.
constexpr int kMostTemporaries = 64;
char gTemporaries[kMostTemporaries][PATH_MAX];
volatile sig_atomic_t gTemporaryCount = 0;
constexpr int kCleanedSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void RemoveTemporariesAndDie(int signal) {
    for (int i = 0; i < gTemporaryCount; ++i) ::unlink(gTemporaries[i]);
    // The handler was installed to run once; raised again, the signal ends the process as it
    // would have without vxhost's help (status 128 + signal in a shell: 130, 143, 129).
    ::raise(signal);
}

// Holds the handlers (and SIGPIPE ignored, so that a closed pipe is an error to report,
// not a death that leaves temporary files) for as long as it lives.
class SignalCleanup {
public:
    SignalCleanup() {
        gTemporaryCount = 0;
        struct sigaction action {};
        action.sa_handler = RemoveTemporariesAndDie;
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        for (int s : kCleanedSignals) sigaddset(&action.sa_mask, s);
        for (size_t i = 0; i < std::size(kCleanedSignals); ++i) ::sigaction(kCleanedSignals[i], &action, &saved_[i]);
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGPIPE, &ignore, &savedPipe_);
    }
    ~SignalCleanup() {
        for (size_t i = 0; i < std::size(kCleanedSignals); ++i) ::sigaction(kCleanedSignals[i], &saved_[i], nullptr);
        ::sigaction(SIGPIPE, &savedPipe_, nullptr);
        gTemporaryCount = 0;
    }
    // False when the path is too long to keep or there are too many (the write is then refused).
    static bool Remember(const std::string &path) {
        if (gTemporaryCount >= kMostTemporaries || path.size() >= PATH_MAX) return false;
        std::memcpy(gTemporaries[gTemporaryCount], path.c_str(), path.size() + 1);
        gTemporaryCount = gTemporaryCount + 1;
        return true;
    }

private:
    struct sigaction saved_[std::size(kCleanedSignals)] {};
    struct sigaction savedPipe_ {};
};

// Holds the cleaned signals off while it lives: renames are not interrupted halfway.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (int s : kCleanedSignals) sigaddset(&held, s);
        ::sigprocmask(SIG_BLOCK, &held, &saved_);
    }
    ~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &saved_, nullptr); }

private:
    sigset_t saved_;
};

// The steps of Resolve: each false with *error naming the output.
bool Fail(const OutputSet::Target &t, const std::string &problem, std::string *error) {
    *error = t.Shown() + ": " + problem;
    return false;
}

enum class LinkEnd { Failed, Path, ThroughKernel };

// Follows links one by one from the given path, so that a link to a file that does not exist yet
// still names where to write: *path is where they end, *info its lstat when *exists. A link the
// kernel resolves itself (/proc/PID/fd/N: "pipe:[1234]") has no path to follow: the file it leads
// to is opened through it, and t is resolved to it at once (ThroughKernel).
LinkEnd FollowLinks(OutputSet::Target &t, std::string *path, struct stat *info, bool *exists, std::string *error) {
    *path = t.given;
    *exists = false;
    for (int hops = 0;; ++hops) {
        if (::lstat(path->c_str(), info) != 0) {
            if (errno != ENOENT) {
                Fail(t, "cannot look at " + *path + ": " + Reason(errno), error);
                return LinkEnd::Failed;
            }
            return LinkEnd::Path;
        }
        if (!S_ISLNK(info->st_mode)) {
            *exists = true;
            return LinkEnd::Path;
        }
        if (hops == 40) {
            Fail(t, "too many levels of symbolic links", error);
            return LinkEnd::Failed;
        }
        char target[PATH_MAX];
        const ssize_t length = ::readlink(path->c_str(), target, sizeof target - 1);
        if (length < 0) {
            Fail(t, "cannot read the link " + *path + ": " + Reason(errno), error);
            return LinkEnd::Failed;
        }
        target[length] = '\0';
        const std::string next = target[0] == '/' ? std::string(target) : FolderOf(*path) + "/" + target;
        struct stat through {};
        if (::lstat(next.c_str(), &through) != 0 && errno == ENOENT && ::stat(path->c_str(), &through) == 0) {
            t.kind = OutputSet::Target::Kind::Stream;
            t.path = *path;
            t.identity = Of(through);
            t.exists = true;
            Keep(through, t);
            return LinkEnd::ThroughKernel;
        }
        *path = next;
    }
}

// An existing file: a folder is refused, a device or FIFO is written as it is, and a regular
// file must be one this user may replace.
bool CheckExisting(OutputSet::Target &t, const struct stat &info, std::string *error) {
    if (S_ISDIR(info.st_mode)) return Fail(t, "is a folder; name a file to write the " + t.what + " to", error);
    t.identity = Of(info);
    Keep(info, t);
    if (!S_ISREG(info.st_mode)) {
        t.kind = OutputSet::Target::Kind::Stream;
        if (::access(t.path.c_str(), W_OK) != 0) return Fail(t, "you may not write to it (" + Reason(errno) + ")", error);
        return true;
    }
    t.kind = OutputSet::Target::Kind::File;
    // Read-only is refused for every user, root included, who could otherwise write anything.
    if ((info.st_mode & 0222) == 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", unsigned(info.st_mode & 07777));
        return Fail(t,
                    std::string("the file is read-only (mode ") + mode +
                        "); vxhost does not replace a read-only file (make it writable first, or write elsewhere)",
                    error);
    }
    if (::access(t.path.c_str(), W_OK) != 0)
        return Fail(t, "you may not write this file (" + Reason(errno) + "); vxhost does not replace it", error);
    return true;
}

// The folder a regular file is made in (its temporary file beside it).
bool CheckFolder(OutputSet::Target &t, std::string *error) {
    const std::string folder = FolderOf(t.path);
    struct stat folderInfo {};
    if (::stat(folder.c_str(), &folderInfo) != 0)
        return Fail(t,
                    errno == ENOENT ? "the folder " + folder + " does not exist"
                                    : "cannot look at the folder " + folder + ": " + Reason(errno),
                    error);
    if (!S_ISDIR(folderInfo.st_mode)) return Fail(t, folder + " is not a folder", error);
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return Fail(t, "cannot make files in the folder " + folder + " (" + Reason(errno) + ")", error);
    if (!t.exists) t.identity = Of(folderInfo, NameOf(t.path));
    return true;
}

}  // namespace

namespace output_platform {

bool Resolve(OutputSet::Target &t, std::string *error) {
    if (std::optional<int> fd = DescriptorNamed(t.given)) {
        struct stat info {};
        if (::fstat(*fd, &info) != 0) return Fail(t, DescriptorName(*fd) + " is not open", error);
        t.kind = OutputSet::Target::Kind::Stream;
        t.descriptor = *fd;
        t.identity = Of(info);
        return true;
    }
    std::string path;
    struct stat info {};
    bool exists = false;
    switch (FollowLinks(t, &path, &info, &exists, error)) {
    case LinkEnd::Failed: return false;
    case LinkEnd::ThroughKernel: return true;
    case LinkEnd::Path: break;
    }
    t.path = path;
    t.exists = exists;
    if (exists && !CheckExisting(t, info, error)) return false;
    if (exists && t.kind == OutputSet::Target::Kind::Stream) return true;
    return CheckFolder(t, error);
}

std::optional<FileIdentity> IdentityOfInput(const std::string &given) {
    struct stat info {};
    if (given == "-" ? ::fstat(0, &info) != 0 : ::stat(given.c_str(), &info) != 0) return std::nullopt;
    return Of(info);
}

}  // namespace output_platform

bool OutputSet::WritesStandardOutput() const {
    struct stat out {};
    const bool haveOut = ::fstat(1, &out) == 0;
    for (const Target &target : outputs_) {
        if (target.descriptor == 1) return true;
        if (haveOut && target.kind == Target::Kind::Stream && target.identity == Of(out)) return true;
    }
    return false;
}

namespace {

using Target = OutputSet::Target;

// A replaced file kept under a second name while the others are renamed, so that a rename that
// fails can be undone.
struct Replaced {
    const Target *target;
    std::string backup;  // empty: the file did not exist, or could not be kept
};

// A hard link to an existing file under a name of its own, never one a user's file already has;
// empty where the file system has no hard links (the file is then replaced without a way back).
std::string KeepBackup(const Target &t) {
    const std::string stem = t.path + ".old-" + std::to_string(::getpid());
    for (int n = 0; n < 100; ++n) {
        const std::string backup = n ? stem + "-" + std::to_string(n) : stem;
        if (::link(t.path.c_str(), backup.c_str()) == 0) return backup;
        if (errno != EEXIST) break;
    }
    return {};
}

// Puts back what was replaced before a rename failed; the outputs that could not be, as shown.
std::string PutBack(const std::vector<Replaced> &replaced) {
    std::string undone;
    for (const Replaced &r : replaced) {
        if (!r.backup.empty() ? ::rename(r.backup.c_str(), r.target->path.c_str()) == 0
                              : !r.target->exists && ::unlink(r.target->path.c_str()) == 0)
            continue;
        undone += (undone.empty() ? "" : ", ") + r.target->Shown();
    }
    return undone;
}

// Every prepared file renamed into place; the signals are held off meanwhile.
bool RenameEach(const std::vector<const Target *> &prepared, std::string *error) {
    std::vector<Replaced> replaced;
    auto removeBackups = [&] {
        for (const Replaced &r : replaced)
            if (!r.backup.empty()) ::unlink(r.backup.c_str());
    };
    for (size_t k = 0; k < prepared.size(); ++k) {
        const Target &t = *prepared[k];
        const std::string backup = t.exists ? KeepBackup(t) : std::string();
        if (CommitTemporaryFile(t.path, error, t.what.c_str())) {
            replaced.push_back({&t, backup});
            continue;
        }
        if (!backup.empty()) ::unlink(backup.c_str());
        const std::string undone = PutBack(replaced);
        for (size_t j = k + 1; j < prepared.size(); ++j) DiscardTemporaryFile(prepared[j]->path);
        removeBackups();
        if (!undone.empty()) *error += " (already replaced, and could not be put back: " + undone + ")";
        return false;
    }
    removeBackups();
    return true;
}

}  // namespace

namespace output_platform {

struct InterruptCleanup::Handlers : SignalCleanup {};

InterruptCleanup::InterruptCleanup() : handlers_(std::make_unique<Handlers>()) {}
InterruptCleanup::~InterruptCleanup() = default;

struct InterruptsHeld::Mask : SignalsHeld {};

InterruptsHeld::InterruptsHeld() : mask_(std::make_unique<Mask>()) {}
InterruptsHeld::~InterruptsHeld() = default;

bool RememberTemporary(const Target &t, std::string *error) {
    if (SignalCleanup::Remember(TemporaryPathFor(t.path))) return true;
    *error = t.Shown() + ": the path is too long to write safely";
    return false;
}

bool WriteTemporary(const Target &t, const OutputProducer &producer, std::string *error) {
    if (!WriteTemporaryFile(t.path, producer, error, t.what.c_str())) return false;
    if (t.exists) {
        // The new file stands in for the old one: same owner where permitted, same mode.
        const std::string temporary = TemporaryPathFor(t.path);
        const bool owned = ::chown(temporary.c_str(), t.owner, t.group) == 0;
        // Set-id bits are kept only for the owner they were given for.
        ::chmod(temporary.c_str(), t.mode & (owned ? 07777 : 0777));
    }
    return true;
}

bool WriteStream(const Target &t, std::string_view bytes, std::string *error) {
    int fd = t.descriptor;
    if (fd < 0) {
        fd = ::open(t.path.c_str(), O_WRONLY | O_CLOEXEC | (S_ISREG(t.mode) ? O_TRUNC : 0));
        if (fd < 0) {
            *error = t.Shown() + ": cannot open it to write the " + t.what + ": " + Reason(errno);
            return false;
        }
    }
    int why = 0;
    bool written = WriteAll(fd, bytes, &why);
    if (t.descriptor < 0 && ::close(fd) != 0 && written) {
        written = false;
        why = errno;
    }
    if (!written) {
        *error = t.Shown() + ": cannot write the " + t.what + ": " + Reason(why);
        return false;
    }
    return true;
}

bool RenameIntoPlace(const std::vector<const Target *> &prepared, std::string *error) {
    SignalsHeld held;
    const bool renamed = RenameEach(prepared, error);
    gTemporaryCount = 0;  // nothing left for a signal held off until now to remove
    return renamed;
}

}  // namespace output_platform

}  // namespace vx
