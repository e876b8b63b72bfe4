// One check of `vxhost validate`: a named topic with a one-line summary and
// a function that runs it inside a child process of its own. A check reports
// findings (each one thing the module did wrong) and notes (what it saw) on
// its log; the parent turns the child's output, or its death, into a verdict.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace vx::validate {

struct CheckSettings {
    std::string modulePath;
    uint64_t seed = 0;
    int strictness = 5;      // 1 .. 10
    int slice = 0;           // this child's share of a sliced check, 0 .. slices - 1
    int slices = 1;
    long long onlyCase = -1; // run only this case of the check (reproducers), or every case
};

// What one finding says: the request that went wrong, the fault in force
// (empty without one), what was wrong, and the first host call of the
// request that went wrong, from the journal.
struct Finding {
    std::string request;
    std::string fault;
    std::string problem;
    std::string firstWrongCall;
    long long caseNumber = -1;  // the case of the check that shows it alone, or -1
};

std::string FindingText(const Finding &finding);

// The child's side of the protocol: one line per item on out, flushed, so that
// a crash after a "case:" line names the case that was running.
class CheckLog {
public:
    explicit CheckLog(std::ostream &out) : out_(out) {}
    void Report(const Finding &finding);
    void Note(const std::string &text);
    // Announces the case about to run; a death before the next announcement is blamed on it.
    void Case(long long number, const std::string &what);
    size_t Findings() const { return findings_; }
    // At most this many findings are printed; later ones are only counted.
    static constexpr size_t kPrintedFindings = 20;

private:
    std::ostream &out_;
    size_t findings_ = 0;
};

struct CheckDefinition {
    std::string name;
    std::string summary;
    bool needsGraphics = false;
    // How many children a run of this check is split into (the fault sweep's slices).
    int (*slicesFor)(int strictness, int jobs) = nullptr;
    void (*run)(const CheckSettings &settings, CheckLog &log) = nullptr;
};

// Every check, in the order a run takes them.
const std::vector<CheckDefinition> &AllChecks();
const CheckDefinition *FindCheck(const std::string &name);

// The checks, one function each (check_*.cpp).
void RunBinaryCheck(const CheckSettings &settings, CheckLog &log);
void RunStartStopCheck(const CheckSettings &settings, CheckLog &log);
void RunLifecycleCheck(const CheckSettings &settings, CheckLog &log);
void RunDispatchCheck(const CheckSettings &settings, CheckLog &log);
void RunGoLiveCheck(const CheckSettings &settings, CheckLog &log);
void RunParametersCheck(const CheckSettings &settings, CheckLog &log);
void RunEditParametersCheck(const CheckSettings &settings, CheckLog &log);
void RunFaultSweepCheck(const CheckSettings &settings, CheckLog &log);
void RunHostAnswersCheck(const CheckSettings &settings, CheckLog &log);
int FaultSweepSlices(int strictness, int jobs);

}  // namespace vx::validate
