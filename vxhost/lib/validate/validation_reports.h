// The verdict of each check and the three ways a run reports them: the
// summary table on the terminal, a JSON report and JUnit XML for CI.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace vx::validate {

struct CheckVerdict {
    std::string name;
    size_t index = 0;              // in AllChecks()
    bool ran = false;
    bool notRun = false;           // skipped after an earlier failure (no --keep-going)
    bool failed = false;
    double seconds = 0;
    std::vector<std::string> reasons;  // findings, first first; a death comes first of all
    std::vector<std::string> notes;
    long long findingCount = 0;
    long long reproducerCase = -1;
    std::string reproducer;        // a command that fails the same way alone
    const char *Word() const { return notRun ? "not run" : failed ? "FAILED" : "passed"; }
};

struct ValidationReport {
    std::string module;
    uint64_t seed = 0;
    int strictness = 0;
    double seconds = 0;
    std::vector<CheckVerdict> checks;
};

// At most this many reasons of a failed check are shown in the summary.
constexpr size_t kSummaryReasons = 3;

void PrintSummary(const std::vector<CheckVerdict> &verdicts, double seconds, std::ostream &out);
// The texts of the JSON report and of JUnit XML (written by the command through its OutputSet).
std::string JsonReportText(const ValidationReport &report);
std::string JunitReportText(const ValidationReport &report);

}  // namespace vx::validate
