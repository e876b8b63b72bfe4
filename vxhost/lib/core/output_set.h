// The files one command writes, as one transaction: every output is checked
// before any work is done, made into temporary files, and put in place together, so that
// a failure, SIGINT, SIGTERM or SIGHUP leaves either every output as it was or
// every one new, and no temporary file behind.
//
// What a path means:
// - "-" is standard output; /dev/stdout, /dev/stderr, /dev/fd/N and
//   /proc/self/fd/N are those descriptors, written where they stand.
// - A symbolic link is followed; its target is replaced.
// - An existing device or FIFO is opened and written as it is, never renamed over.
// - A folder is refused, and so is a file the user may not write or that is
//   read-only (even for root: a read-only file is not replaced).
// - A regular file is written through the core atomic-file writer (a temporary
//   file beside it, flushed, renamed); an existing one keeps its mode, and its
//   owner where the system permits.
// Outputs are compared with each other and with the files the run reads by file
// identity (device and inode, or the folder's identity and the name for a file
// that does not exist yet), never by spelling.
//
// On Windows (output_set.win32.cpp) identity is the volume and file index,
// devices such as NUL are written as they are, a read-only file is refused,
// and Ctrl-C or Ctrl-Break while writing removes the temporary files (exit
// 130 or 143). One OutputSet commits at a time in a process (the signal
// handlers are the process's).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/output_sink.h"

namespace vx {

class OutputSet {
public:
    OutputSet();
    ~OutputSet();
    OutputSet(const OutputSet &) = delete;
    OutputSet &operator=(const OutputSet &) = delete;

    // Declares an output; what names it in messages ("SVG", "report", "PNG"). Returns its index.
    size_t AddOutput(const std::string &path, const std::string &what);
    // A file the run reads, which no output may be ("-" is standard input); what names it
    // ("drawing", "module"). Inputs that do not exist are left to their reader to report.
    void AddInput(const std::string &path, const std::string &what);

    // Resolves and checks every output. False with *error naming the path and the reason.
    bool Check(std::string *error);
    // True when an output goes to this process's standard output (so that nothing
    // else may be printed there).
    bool WritesStandardOutput() const;
    // The paths as the user gave them, in order.
    std::vector<std::string> Given() const;

    // Writes contents[i] to output i: regular files to temporary files first, then devices and
    // descriptors, then every regular file renamed into place with the signals held off until
    // all are. False with *error and nothing regular replaced when any step fails. Check first.
    bool Commit(const std::vector<std::string_view> &contents, std::string *error);
    // The same, with output i made by producers[i] as it is written: a regular file's bytes go
    // straight into its temporary file, so that a large output is never held whole; a device or
    // descriptor gets its output only once every regular file is ready, as above.
    // With sideBySide the regular files' producers run at once, each on a thread of its own
    // (where the system has threads): they must share nothing they change.
    bool CommitProduced(const std::vector<OutputProducer> &producers, std::string *error,
                        bool sideBySide = false);

    struct Target;  // one output as resolved by Check

private:
    struct Input;
    std::vector<Target> outputs_;
    std::vector<Input> inputs_;
    bool checked_ = false;
};

}  // namespace vx
