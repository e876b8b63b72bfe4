/*
 * Writes a file by preparing a temporary one beside it and renaming that over the target. Output
 * passes through FileSink, which gathers it into blocks, and WriteAll, which pushes each block
 * through the platform's write call. The first error is carried as an errno value to the end,
 * where the message is built and the temporary file removed. Preparing and committing share no
 * state but the name, which both derive from the path and the process id.
 */
#include "core/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>

#if defined(_WIN32)
#include <io.h>
#include <sys/stat.h>
#include <process.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace vx {
namespace {

#if defined(_WIN32)
int ProcessId() { return _getpid(); }
int OpenForWriting(const std::string &path) {
    return _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
}
long WriteSome(int fd, const char *data, size_t size) {
    // _write takes an unsigned count but returns an int, so one call is limited to 0x40000000
    // bytes, which an int can hold. WriteAll loops for the rest.
    return _write(fd, data, unsigned(size > 0x40000000 ? 0x40000000 : size));
}
int FlushToDisk(int fd) { return _commit(fd); }
int CloseFile(int fd) { return _close(fd); }
// rename() refuses an existing target on Windows; this replaces it.
bool Replace(const std::string &from, const std::string &to, std::string *reason) {
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    *reason = "system error " + std::to_string(GetLastError());
    return false;
}
#else
int ProcessId() { return int(::getpid()); }
int OpenForWriting(const std::string &path) { return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666); }
long WriteSome(int fd, const char *data, size_t size) { return long(::write(fd, data, size)); }
int FlushToDisk(int fd) { return ::fsync(fd); }
int CloseFile(int fd) { return ::close(fd); }
bool Replace(const std::string &from, const std::string &to, std::string *reason) {
    // POSIX rename replaces an existing target in one step, so no separate delete is needed.
    if (std::rename(from.c_str(), to.c_str()) == 0) return true;
    *reason = std::strerror(errno);
    return false;
}
#endif

// A write may take fewer bytes than offered: if 4 of 10 are accepted, the view moves on and the
// next turn offers the other 6. An interrupted call is repeated. A result of 0 counts as failure,
// since retrying could loop forever.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const long written = WriteSome(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes.remove_prefix(size_t(written));
    }
    return true;
}

}  // namespace

// The suffix follows the whole path, so the temporary file is in the target's directory and the
// rename does not have to cross file systems. In process 42, "a.png" gives "a.png.part-42".
// Preparing the same path twice in one process reuses the name and truncates the first attempt.
std::string TemporaryPathFor(const std::string &path) { return path + ".part-" + std::to_string(ProcessId()); }

namespace {

// Gathers small writes into blocks; after a failed write it drops the rest and keeps errno.
class FileSink : public OutputSink {
public:
    explicit FileSink(int fd) : fd_(fd) { block_.reserve(kBlock); }
    void Write(std::string_view bytes) override {
        if (failure_) return;
        // With 1,000,000 bytes held, a further 100,000 would pass the 1,048,576 limit, so the held
        // bytes are written first and the new ones start the next block. A piece at least as large
        // as a block then goes straight to the file; draining beforehand keeps the bytes in order.
        if (block_.size() + bytes.size() > kBlock) {
            Drain();
            if (bytes.size() >= kBlock) {
                Put(bytes);
                return;
            }
        }
        block_.append(bytes);
    }
    // 0 when everything reached the file, or the errno of the first failure.
    int Finish() {
        Drain();
        return failure_;
    }

private:
    static constexpr size_t kBlock = 1 << 20;
    void Drain() {
        Put(block_);
        block_.clear();
    }
    void Put(std::string_view bytes) {
        if (failure_) return;
        // Cleared so that a write returning 0, which need not set errno, is not blamed on a stale
        // error; it is then recorded as EIO.
        errno = 0;
        if (!WriteAll(fd_, bytes)) failure_ = errno ? errno : EIO;
    }
    int fd_;
    std::string block_;
    int failure_ = 0;
};

}  // namespace

bool WriteTemporaryFile(const std::string &path, const OutputProducer &produce, std::string *error, const char *what) {
    const std::string temporary = TemporaryPathFor(path);
    const int fd = OpenForWriting(temporary);
    if (fd < 0) {
        *error = path + ": cannot write the " + what + ": " + std::strerror(errno);
        return false;
    }
    FileSink sink(fd);
    produce(sink);
    int failure = sink.Finish();
    // The flush is tried only if all bytes were written, but the close always runs. Its error
    // counts too, unless an earlier one is already recorded.
    if (!failure && FlushToDisk(fd) != 0) failure = errno;
    if (CloseFile(fd) != 0 && !failure) failure = errno;
    if (failure) {
        *error = path + ": cannot write the " + what + ": " + std::strerror(failure);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

bool WriteTemporaryFile(const std::string &path, std::string_view bytes, std::string *error, const char *what) {
    return WriteTemporaryFile(path, [bytes](OutputSink &sink) { sink.Write(bytes); }, error, what);
}

bool CommitTemporaryFile(const std::string &path, std::string *error, const char *what) {
    const std::string temporary = TemporaryPathFor(path);
    std::string reason;
    if (!Replace(temporary, path, &reason)) {
        *error = path + ": cannot put the finished " + what + " in place: " + reason;
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

void DiscardTemporaryFile(const std::string &path) { std::remove(TemporaryPathFor(path).c_str()); }

bool WriteFileAtomically(const std::string &path, std::string_view bytes, std::string *error, const char *what) {
    // The commit runs only after a successful write; each step removes the temporary file when it
    // fails.
    return WriteTemporaryFile(path, bytes, error, what) && CommitTemporaryFile(path, error, what);
}

}  // namespace vx
