// One output of an OutputSet as Check resolves it, and the platform's share
// of the work. output_set.cpp holds what every platform does alike (declaring,
// comparing, naming, the order of a commit's checks); output_set.posix.cpp and
// output_set.win32.cpp resolve a path, identify a file and write.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/output_set.h"

namespace vx {

// Which file a path is: device and inode on POSIX, volume and file index on
// Windows. A file that does not exist yet is its folder's identity and its
// name (lower-cased on Windows, where names do not differ by case).
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    std::string name;  // empty for an existing file
    bool operator==(const FileIdentity &other) const {
        return volume == other.volume && index == other.index && name == other.name;
    }
};

struct OutputSet::Target {
    std::string given;  // as the user wrote it
    std::string what;
    enum class Kind { File, Stream } kind = Kind::File;
    std::string path;    // File: the path after links; Stream: the path to open (empty with a descriptor)
    int descriptor = -1;
    bool exists = false;
    // An existing file's mode and owner, which its replacement keeps (POSIX).
    std::uint32_t mode = 0, owner = 0, group = 0;
    FileIdentity identity;

    std::string Shown() const { return descriptor == 1 && given == "-" ? "standard output" : given; }
};

namespace output_platform {

// Resolves one output; false with *error naming it.
bool Resolve(OutputSet::Target &target, std::string *error);
// The file an input names ("-" is standard input where it can be identified);
// nothing when it cannot be looked at, which its reader then reports.
std::optional<FileIdentity> IdentityOfInput(const std::string &given);
// While it lives, an interrupt (a signal, Ctrl-C) removes the temporary files made so far before
// the process ends.
class InterruptCleanup {
public:
    InterruptCleanup();
    ~InterruptCleanup();
    InterruptCleanup(const InterruptCleanup &) = delete;
    InterruptCleanup &operator=(const InterruptCleanup &) = delete;

private:
    struct Handlers;
    std::unique_ptr<Handlers> handlers_;
};
#if !defined(_WIN32)
// While it lives, the interrupting signals wait. Outputs made side by side are made under it: a
// handler running on one thread could not keep another from making its file after the cleanup.
class InterruptsHeld {
public:
    InterruptsHeld();
    ~InterruptsHeld();
    InterruptsHeld(const InterruptsHeld &) = delete;
    InterruptsHeld &operator=(const InterruptsHeld &) = delete;

private:
    struct Mask;
    std::unique_ptr<Mask> mask_;
};
#endif
// Registers a regular output's temporary file for removal on an interrupt; false with *error
// when that cannot be done (the write is then refused). Called before WriteTemporary, from one
// thread.
bool RememberTemporary(const OutputSet::Target &target, std::string *error);
// A regular output's temporary file beside it, made by producer (and given an existing file's
// mode and owner where the system has them). Several may run at once, for different targets.
bool WriteTemporary(const OutputSet::Target &target, const OutputProducer &producer, std::string *error);
// A device, FIFO or descriptor, written as it is.
bool WriteStream(const OutputSet::Target &target, std::string_view bytes, std::string *error);
// Every prepared file renamed into place, interrupts held off meanwhile where the system allows;
// when one fails, those before are put back and the temporaries after it removed.
bool RenameIntoPlace(const std::vector<const OutputSet::Target *> &prepared, std::string *error);

}  // namespace output_platform

}  // namespace vx
