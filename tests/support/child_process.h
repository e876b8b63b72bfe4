// Running vxhost as a child process, as a user runs it: arguments, standard
// input from a file, the outputs captured, the exit status or the signal.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vx::test {

// After Wait, an exit with code 3 gives status 3 and signal 0; a death by signal 9 gives status -1
// and signal 9.
struct ChildRun {
    int status = -1;  // exit status; -1 when killed by a signal
    int signal = 0;
    std::string out, err;
};

inline std::string ReadWhole(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The constructor starts the process and Wait finishes it. Call Wait once, since it reaps the
// process and deletes the capture files. Children running at the same time need different capture
// stems.
class Child {
public:
    // Starts vxhost with args; stdin from stdinPath; stdout and stderr into files beside captureStem.
    Child(const std::vector<std::string> &args, const std::filesystem::path &captureStem,
          const std::string &stdinPath = "/dev/null", const std::vector<std::string> &env = {})
        : outPath_(captureStem.string() + ".out"), errPath_(captureStem.string() + ".err") {
        std::vector<std::string> argv = {VXHOST_EXE_PATH};
        argv.insert(argv.end(), args.begin(), args.end());
        pid_ = ::fork();
        if (pid_ == 0) {
            int in = ::open(stdinPath.c_str(), O_RDONLY);
            int out = ::open(outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            int err = ::open(errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            // From here the child leaves only through execv or _exit, so the test program's exit
            // handlers never run twice. 126 means a stream could not be opened, 127 that execv
            // failed.
            if (in < 0 || out < 0 || err < 0) ::_exit(126);
            ::dup2(in, 0);
            ::dup2(out, 1);
            ::dup2(err, 2);
            // putenv keeps the pointer instead of copying, which holds here because env outlives
            // the execv call. Each entry has the form NAME=value.
            for (const std::string &assignment : env) ::putenv(const_cast<char *>(assignment.c_str()));
            std::vector<char *> pointers;
            // The pointers refer into argv, which must not change any more; execv needs the
            // closing null.
            for (std::string &a : argv) pointers.push_back(a.data());
            pointers.push_back(nullptr);
            ::execv(pointers[0], pointers.data());
            ::_exit(127);
        }
    }
    pid_t pid() const { return pid_; }
    ChildRun Wait() {
        ChildRun run;
        int status = 0;
        ::waitpid(pid_, &status, 0);
        if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
        // The captures are read only after waitpid, when the child has finished writing.
        run.out = ReadWhole(outPath_);
        run.err = ReadWhole(errPath_);
        std::error_code ec;
        std::filesystem::remove(outPath_, ec);
        std::filesystem::remove(errPath_, ec);
        return run;
    }

private:
    std::string outPath_, errPath_;
    pid_t pid_ = -1;
};

// Waits before returning, so successive calls may share one capture stem.
inline ChildRun RunVxhost(const std::vector<std::string> &args, const std::filesystem::path &captureStem,
                          const std::string &stdinPath = "/dev/null", const std::vector<std::string> &env = {}) {
    return Child(args, captureStem, stdinPath, env).Wait();
}

}  // namespace vx::test
