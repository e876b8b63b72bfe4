// The checks of `vxhost validate`, in the order a run takes them, and the
// child's side of the line protocol the parent reads.
#include <ostream>

#include "validate/check.h"

namespace vx::validate {

// Joins the parts with fixed separators and leaves out the empty ones: request "Shutdown" with
// problem "answered 3" gives "Shutdown: answered 3", and a problem without a request stands alone.
std::string FindingText(const Finding &f) {
    std::string text = f.request.empty() ? f.problem : f.request + ": " + f.problem;
    if (!f.fault.empty()) text += " [fault: " + f.fault + "]";
    if (!f.firstWrongCall.empty()) text += " [first wrong host call: " + f.firstWrongCall + "]";
    return text;
}

void CheckLog::Report(const Finding &finding) {
    // The count goes up even when nothing is printed, so findings beyond kPrintedFindings still
    // count as findings; with a limit of 20 the 21st is counted and dropped.
    if (findings_++ >= kPrintedFindings) return;
    // A negative number means the finding belongs to no case. The case line goes first, so a
    // reader knows the number when the finding arrives.
    if (finding.caseNumber >= 0) out_ << "finding-case: " << finding.caseNumber << "\n";
    std::string text = FindingText(finding);
    // The protocol is one record per line, so a line break inside a finding would split it in two.
    for (char &c : text)
        if (c == '\n') c = ' ';
    // std::endl flushes, so the line has left this process even if the module crashes right after.
    out_ << "finding: " << text << std::endl;
}

void CheckLog::Note(const std::string &text) { out_ << "note: " << text << std::endl; }

// Called before the case runs and flushed at once, so after a crash the last case line tells which
// case was running.
void CheckLog::Case(long long number, const std::string &what) { out_ << "case: " << number << " " << what << std::endl; }

// Built on the first call and kept until the process ends, so the pointers FindCheck hands out
// stay valid.
const std::vector<CheckDefinition> &AllChecks() {
    static const std::vector<CheckDefinition> checks = {
        {"binary", "the file is a module of this platform exporting only its entry point; property list, resources and keyed texts read", false, nullptr, RunBinaryCheck},
        {"start_stop", "start and shut down twice in one process; registrations well formed and the same; nothing held beyond what the first stop retained", false, nullptr, RunStartStopCheck},
        {"lifecycle", "start, unload, reload at a new address, dispatch, repeated (10 at strictness 1 to 1000 at 10) with no drift; orders the state table allows and refuses", false, nullptr, RunLifecycleCheck},
        {"dispatch", "every caller/selector pair a host sends, unknown, misspelled and empty ones: a code and no crash; unknown pairs answer 0", false, nullptr, RunDispatchCheck},
        {"go_live", "every registered effect and menu item on a corpus generated from the seed: one finite outline in place of the input, nothing left over", false, nullptr, RunGoLiveCheck},
        {"parameters", "dictionaries with keys missing, mistyped, NaN, infinite, negative, zero, huge; interpolate and scale at odd fractions and factors", false, nullptr, RunParametersCheck},
        {"edit_parameters", "the module's dialog driven by generated user actions: Cancel keeps the dictionary, OK stores what the fields show, previews stay whole", false, nullptr, RunEditParametersCheck},
        {"fault_sweep", "a reference workload with each host call failed in turn, once and from then on, with each code it can answer (pairs at strictness 7+)", false, FaultSweepSlices, RunFaultSweepCheck},
        {"host_answers", "the reference workload with the host answering null references, zero values, empty strings and strings as long as the buffer holds", false, FaultSweepSlices, RunHostAnswersCheck},
    };
    return checks;
}

// Compares names exactly, case included; an unknown name gives null, which the caller must test
// for.
const CheckDefinition *FindCheck(const std::string &name) {
    for (const CheckDefinition &check : AllChecks())
        if (check.name == name) return &check;
    return nullptr;
}

}  // namespace vx::validate
