/*
 * Runs a program as a child process on Windows, gathers its two output streams within a time limit
 * and reports how it ended. RunChild makes two pipes, builds one quoted command line and starts
 * the process, then lets one Drain thread per pipe collect output while it waits for the process
 * itself. The threads write straight into the result, so both are joined before the result is used
 * or the pipes are closed. The exit code then decides between a crash and a normal exit, unless
 * the time limit has already settled it.
 */
#include "validate/child_process.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace vx::validate {
namespace {

constexpr size_t kKeptBytes = 4 << 20;

// One argument quoted the way the C runtime splits a command line.
std::string Quote(const std::string &arg) {
    // Backslashes alone need no quoting, as they are literal unless a double quote follows. An
    // empty argument must be quoted or it would vanish from the command line.
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) return arg;
    std::string out = "\"";
    size_t slashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++slashes;
            continue;
        }
        // Before a quote the pending backslashes are doubled and one more escapes the quote, so
        // one backslash and a quote become three backslashes and a quote. Before other characters
        // they are copied unchanged.
        out.append(c == '"' ? slashes * 2 + 1 : slashes, '\\');
        slashes = 0;
        out += c;
    }
    // Backslashes at the end are doubled, or the last would escape the closing quote.
    out.append(slashes * 2, '\\');
    return out + "\"";
}

// Reads until the pipe's write ends are closed, which makes ReadFile fail. Data past the limit is
// read and dropped, so the child does not block on a full pipe.
void Drain(HANDLE pipe, std::string *sink) {
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0)
        if (sink->size() < kKeptBytes) sink->append(buffer, got);
}

std::string ExceptionName(DWORD code) {
    char text[64];
    const char *name = code == 0xC0000005 ? "access violation"
                       : code == 0xC00000FD ? "stack overflow"
                       : code == 0xC0000094 ? "integer division by zero"
                       : code == 0xC000001D ? "illegal instruction"
                       : code == 0xC0000409 ? "stack buffer overrun"
                       : code == 0xC0000374 ? "heap corruption"
                       : "exception";
    std::snprintf(text, sizeof text, "%s (0x%08lX)", name, static_cast<unsigned long>(code));
    return text;
}

}  // namespace

std::string SelfExecutable() {
    char path[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    return length ? std::string(path, length) : "vxhost.exe";
}

ChildResult RunChild(const std::vector<std::string> &argv, double timeoutSeconds) {
    ChildResult result;
    const auto start = std::chrono::steady_clock::now();
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE outRead = nullptr, outWrite = nullptr, errRead = nullptr, errWrite = nullptr;
    if (!CreatePipe(&outRead, &outWrite, &inherit, 0) || !CreatePipe(&errRead, &errWrite, &inherit, 0)) {
        result.startError = "cannot make a pipe";
        return result;
    }
    // Only the write ends should reach the child, so the read ends lose the inheritance they were
    // created with.
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullptr;
    startup.hStdOutput = outWrite;
    startup.hStdError = errWrite;
    std::string command;
    for (const std::string &a : argv) command += (command.empty() ? "" : " ") + Quote(a);
    PROCESS_INFORMATION process{};
    // No error dialog for a crashing child: it must die and be reported.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    // Handles must be inherited for the child to get the pipe ends. The command line is passed as
    // a writable buffer, as the API asks.
    const BOOL started = CreateProcessA(argv[0].c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                        &startup, &process);
    // With the parent's copies closed, the pipes can end when the child's side closes; otherwise
    // the Drain threads would not finish.
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    if (!started) {
        result.startError = "cannot start " + argv[0] + " (error " + std::to_string(GetLastError()) + ")";
        CloseHandle(outRead);
        CloseHandle(errRead);
        return result;
    }
    std::thread outThread(Drain, outRead, &result.output);
    std::thread errThread(Drain, errRead, &result.errors);
    const DWORD waited = WaitForSingleObject(process.hProcess, DWORD(timeoutSeconds * 1000));
    if (waited == WAIT_TIMEOUT) {
        TerminateProcess(process.hProcess, 1);
        // Termination is only requested by the call above, so this waits until the process has
        // really ended.
        WaitForSingleObject(process.hProcess, INFINITE);
        result.end = ChildResult::End::TimedOut;
    }
    outThread.join();
    errThread.join();
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    CloseHandle(outRead);
    CloseHandle(errRead);
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The exit code here is the 1 given to TerminateProcess, which says nothing about the child.
    if (result.end == ChildResult::End::TimedOut) return result;
    // An unhandled exception becomes the exit code, and its status values of error severity start
    // at 0xC0000000.
    if (code >= 0xC0000000u) {
        result.end = ChildResult::End::Crashed;
        result.crash = ExceptionName(code);
    } else if (code == 3) {
        // abort() in the Microsoft runtime ends the process with status 3.
        result.end = ChildResult::End::Crashed;
        result.crash = "abort (exit status 3)";
    } else {
        result.end = ChildResult::End::Exited;
        result.exitStatus = int(code);
    }
    return result;
}

}  // namespace vx::validate
