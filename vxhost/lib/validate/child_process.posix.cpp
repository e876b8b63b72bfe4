/*
 * Runs a program as a child process on POSIX systems, gathers its two output streams within a time
 * limit and reports how it ended. RunChild has Spawn start the child on fresh pipes,
 * ReadUntilClosed empties them until both close or the deadline passes, and only then is the child
 * waited for and its status sorted into an end. Reading comes before waiting because a child
 * blocked on a full pipe would not exit. The read ends pass from Spawn to ReadUntilClosed, which
 * closes them; the process id stays with RunChild, which reaps it.
 */
#include "validate/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

extern char **environ;

namespace vx::validate {
namespace {

// Output kept per stream; the rest is dropped so a runaway child cannot exhaust memory.
constexpr size_t kKeptBytes = 4 << 20;

std::string SignalName(int signal) {
    switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGABRT: return "SIGABRT";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGKILL: return "SIGKILL";
    case SIGTERM: return "SIGTERM";
    case SIGTRAP: return "SIGTRAP";
    default: return "signal " + std::to_string(signal);
    }
}

// Starts argv with standard input from /dev/null and its output and errors into two pipes, whose
// reading ends it gives. False with *problem when it cannot.
bool Spawn(const std::vector<std::string> &argv, pid_t *pid, int *outRead, int *errRead, std::string *problem) {
    int out[2], err[2];
    // Close-on-exec keeps the original descriptors out of the child. The copies made below as 1
    // and 2 do not carry the flag, so they stay open there.
    if (pipe2(out, O_CLOEXEC) != 0) {
        *problem = std::string("cannot make a pipe: ") + std::strerror(errno);
        return false;
    }
    if (pipe2(err, O_CLOEXEC) != 0) {
        *problem = std::string("cannot make a pipe: ") + std::strerror(errno);
        close(out[0]);
        close(out[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    // The pointers borrow from the strings in argv, which outlive the call, and the list must end
    // with a null pointer.
    std::vector<char *> args;
    for (const std::string &a : argv) args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    // posix_spawn returns the error number itself, so the message below is made from spawned and
    // not from errno.
    const int spawned = posix_spawn(pid, argv[0].c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its copies of the write ends, or reading would not reach end of file
    // once the child has exited.
    close(out[1]);
    close(err[1]);
    if (spawned != 0) {
        *problem = "cannot start " + argv[0] + ": " + std::strerror(spawned);
        close(out[0]);
        close(err[0]);
        return false;
    }
    *outRead = out[0];
    *errRead = err[0];
    return true;
}

using Deadline = decltype(std::chrono::steady_clock::now() + std::chrono::duration<double>());

// Reads both pipes into their sinks (each kept up to kKeptBytes) until both close or the
// deadline passes, when the child is killed; then closes them. True when the deadline passed.
bool ReadUntilClosed(pid_t pid, int outRead, int errRead, Deadline deadline, std::string *output, std::string *errors) {
    pollfd fds[2] = {{outRead, POLLIN, 0}, {errRead, POLLIN, 0}};
    std::string *sinks[2] = {output, errors};
    int open = 2;
    bool timedOut = false;
    while (open > 0) {
        // Truncated to whole milliseconds, so with 0.7 ms left the count is 0 and the deadline
        // counts as passed.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        const int ready = poll(fds, 2, int(std::min<long long>(left.count(), 1000)));
        if (ready < 0 && errno != EINTR) break;
        for (int i = 0; i < 2; ++i) {
            // A hang-up also leads to a read, because the pipe may still hold data; the end shows
            // when read returns 0.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buffer[65536];
            const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                // Past the limit the data is still read and then dropped, so the child does not
                // stall on a full pipe.
                if (sinks[i]->size() < kKeptBytes) sinks[i]->append(buffer, size_t(got));
            } else if (got == 0 || errno != EINTR) {
                close(fds[i].fd);
                // poll skips negative descriptors, and the same mark stops the cleanup below from
                // closing this one twice.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    // The child has not been waited for yet, so its process id cannot have passed to another
    // process.
    if (timedOut) kill(pid, SIGKILL);
    for (pollfd &fd : fds)
        if (fd.fd >= 0) close(fd.fd);
    return timedOut;
}

}  // namespace

std::string SelfExecutable() {
    char path[4096];
    // readlink adds no terminator, so the string is built from the returned length.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return "vxhost";
    return std::string(path, size_t(length));
}

ChildResult RunChild(const std::vector<std::string> &argv, double timeoutSeconds) {
    ChildResult result;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int outRead = -1, errRead = -1;
    if (!Spawn(argv, &pid, &outRead, &errRead, &result.startError)) return result;
    // Counted from before the spawn, so the time taken to start the child is part of its limit.
    const auto deadline = start + std::chrono::duration<double>(timeoutSeconds);
    const bool timedOut = ReadUntilClosed(pid, outRead, errRead, deadline, &result.output, &result.errors);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Tested before the status, since a child killed at the deadline would otherwise be reported
    // as crashed with SIGKILL.
    if (timedOut) {
        result.end = ChildResult::End::TimedOut;
    } else if (WIFSIGNALED(status)) {
        result.end = ChildResult::End::Crashed;
        result.crash = SignalName(WTERMSIG(status));
    } else {
        result.end = ChildResult::End::Exited;
        result.exitStatus = WEXITSTATUS(status);
    }
    return result;
}

}  // namespace vx::validate
