// Files replaced whole. New contents go to a temporary file beside the
// target, whose name carries the process id so that two processes writing
// the same target never share one; they are flushed to the disk and only
// then renamed over the target. A reader, or a crash, sees the old file or
// the new one, never a part.
//
// WriteFileAtomically is both steps; the two steps on their own let a caller
// prepare several files and put them in place together.
#pragma once

#include <string>
#include <string_view>

#include "core/output_sink.h"

namespace vx {

// Where the contents of path are prepared: "path.part-PID".
std::string TemporaryPathFor(const std::string &path);

// Writes bytes to TemporaryPathFor(path) and flushes them to the disk. False with *error
// ("path: cannot write the <what>: reason") and no temporary file left on any failure.
bool WriteTemporaryFile(const std::string &path, std::string_view bytes, std::string *error,
                        const char *what = "file");

// The same, with the bytes written in pieces by produce as it makes them: nothing but a
// small block is held in memory.
bool WriteTemporaryFile(const std::string &path, const OutputProducer &produce, std::string *error,
                        const char *what = "file");

// Renames the prepared temporary file over path (replacing what is there). False with *error
// ("path: cannot put the finished <what> in place: reason") and the temporary file removed.
bool CommitTemporaryFile(const std::string &path, std::string *error, const char *what = "file");

// Removes a prepared temporary file that will not be committed.
void DiscardTemporaryFile(const std::string &path);

// The whole new file in place, or the old one untouched and *error set.
bool WriteFileAtomically(const std::string &path, std::string_view bytes, std::string *error,
                         const char *what = "file");

}  // namespace vx
