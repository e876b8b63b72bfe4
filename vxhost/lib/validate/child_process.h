// Runs vxhost again as a child for one check, with a time limit, collecting
// what it prints. A child that dies, hangs or stops without a verdict never
// takes the validator with it.
#pragma once

#include <string>
#include <vector>

namespace vx::validate {

struct ChildResult {
    enum class End { Exited, Crashed, TimedOut, NotStarted };
    End end = End::NotStarted;
    int exitStatus = 0;       // Exited
    std::string crash;        // Crashed: "SIGSEGV", "SIGABRT", "access violation (0xC0000005)"
    std::string output;       // stdout
    std::string errors;       // stderr
    std::string startError;   // NotStarted: why
    double seconds = 0;
};

// The path of the running vxhost, for re-executing it.
std::string SelfExecutable();
// Runs program with arguments (argv[0] is the program); stdin is empty. After
// timeoutSeconds the child is killed and the result is TimedOut.
ChildResult RunChild(const std::vector<std::string> &argv, double timeoutSeconds);

}  // namespace vx::validate
