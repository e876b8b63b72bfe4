// `vxhost validate MODULE`: runs each check in a child process of its own
// (several side by side), turns each child's output or death into a verdict,
// prints progress and a summary, and writes the machine reports.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace vx::validate {

struct ValidateOptions {
    std::string module;
    int strictness = 5;
    std::optional<uint64_t> seed;  // a fresh one, printed, when absent
    std::vector<std::string> only, skip;
    bool list = false;
    int jobs = 0;                  // 0: the number of cores
    double timeout = 60;           // seconds per child
    std::string json, junit;
    bool keepGoing = false;
    long long onlyCase = -1;       // with one check: run only that case of it
    std::string executable;        // the vxhost to re-execute (default: this one)
    // Child side: run this one check (a slice of it) and print its lines.
    std::string runCheck;
    int slice = 0, slices = 1;
};

enum ValidateExit { kValidatePassed = 0, kValidateFailed = 1, kValidateBadArguments = 2 };

// The parent: every check selected, verdicts, summary. out gets progress and the summary.
int RunValidation(const ValidateOptions &options, std::ostream &out, std::ostream &err, bool terminal);
// The child: one check (or slice) on out in the line protocol of CheckLog; 0 after its verdict.
int RunCheckChild(const ValidateOptions &options, std::ostream &out, std::ostream &err);
// --list.
void ListChecks(std::ostream &out);

}  // namespace vx::validate
