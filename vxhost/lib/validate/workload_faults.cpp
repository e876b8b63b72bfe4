/*
 * Decides which error codes to inject into a host call, lists the calls of a workload run where a
 * fault can be placed, and judges a run with a fault against the clean one. CodesFor and Releasing
 * go by the prefix of the operation's name. PositionsOf and JudgeRun both rely on the journal
 * ranges kept in each RequestRecord, so the journal they read must be the one that the given run
 * was recorded in.
 */
#include "validate/workload_faults.h"

#include <map>

#include "core/host_codes.h"
#include "validate/host_operations.h"

namespace vx::validate {

// Gives at least one code, the most fitting first. For an operation starting with "Read",
// strictness 2 gives the missing key alone, 5 adds the wrong type, and 6 adds the injected code
// unless the first code is already that one.
std::vector<VxErr> CodesFor(const std::string &suite, const std::string &operation, int strictness) {
    std::vector<VxErr> codes;
    if (operation == "AcquireHostSuite") codes = {kHostErrSuiteUnavailable};
    else if (operation.rfind("Read", 0) == 0 || operation == "HasEntry") codes = {kHostErrMissingKey, kHostErrWrongType};
    else if (operation.rfind("Get", 0) == 0 && suite == "VX Preference Suite") codes = {kHostErrNoSuchPreference};
    else if (operation == "GetIndexedString") codes = {kHostErrNoSuchString};
    else if (operation.rfind("Release", 0) == 0 || operation.rfind("Free", 0) == 0 || operation.rfind("Leave", 0) == 0 ||
             operation.rfind("Dispose", 0) == 0 || operation.rfind("Destroy", 0) == 0)
        codes = {kHostErrBadReference};
    else codes = {kHostErrNoMemory};
    if (strictness >= 6 && codes.front() != kHostErrInjected) codes.push_back(kHostErrInjected);
    if (strictness < 3) codes.resize(1);
    return codes;
}

// The same prefixes as in the bad-reference branch of CodesFor; a new one belongs in both.
bool Releasing(const std::string &operation) {
    for (const char *prefix : {"Release", "Free", "Leave", "Dispose", "Destroy"})
        if (operation.rfind(prefix, 0) == 0) return true;
    return false;
}

std::vector<Position> PositionsOf(const WorkloadRun &run, const Journal &journal) {
    std::vector<Position> positions;
    std::map<std::pair<std::string, std::string>, uint32_t> seen;
    for (size_t r = 0; r < run.requests.size(); ++r)
        for (size_t i = run.requests[r].firstEntry; i < run.requests[r].endEntry; ++i) {
            const JournalEntry &e = journal.Entries()[i];
            if (e.suite == kModuleCalls) continue;
            // The occurrence is counted from 1 for each suite and operation, across the whole run
            // and not per request: two calls in one request and one in the next are numbered 1, 2
            // and 3.
            positions.push_back({e.suite, e.operation, ++seen[{e.suite, e.operation}], i, r});
        }
    return positions;
}

// Requests are paired by position, so both runs must have sent the same ones; a run that ended
// early is judged only as far as it got.
void JudgeRun(const WorkloadRun &clean, const WorkloadRun &run, const FaultCase &fault, long long number, ModuleHarness &h,
           CheckLog &log) {
    auto report = [&](const RequestRecord &r, std::string problem) {
        log.Report({r.name, fault.text, std::move(problem), h.FirstWrongCall(r.firstEntry), number});
    };
    std::map<std::string, std::string> alertSeen;  // text -> request that showed it
    for (size_t i = 0; i < run.requests.size() && i < clean.requests.size(); ++i) {
        const RequestRecord &r = run.requests[i];
        // Whether a call of this request, or of one before it, was failed on purpose.
        bool faulted = false, afterFault = false;
        const auto &entries = h.host().journal().Entries();
        // For a request with entries 10 to 19, a fault at 4 sets only afterFault, while a fault at
        // 12 sets both.
        for (size_t e = 0; e < r.endEntry && e < entries.size(); ++e) {
            if (!entries[e].injected) continue;
            afterFault = true;
            faulted = faulted || e >= r.firstEntry;
        }
        for (const std::string &p : r.problems) {
            // Handing back the null that a refused call left is answered with a code by any
            // host; it is the refusal's echo, not misuse of its own.
            if (afterFault && p.rfind("misused the host: ", 0) == 0 && p.find("=null") != std::string::npos) continue;
            // When the host refuses to remove art, what the module made cannot be taken back either.
            if (fault.releasing && p.find("left the document changed") != std::string::npos) continue;
            report(r, p);
        }
        // Only a request that claims success is compared. Answering with an error code is an
        // accepted reaction to the fault, and a difference in paint alone is not reported.
        if (fault.judgeResults && faulted && !fault.absent && r.code == 0 && r.produced != clean.requests[i].produced)
            report(r, "a host call failed, yet it answered 0 with another result than without the fault (" +
                          (r.produced.empty() ? std::string("nothing") : "a different result") + ")");
        if (!r.lifecycle)
            for (const std::string &alert : r.alerts) {
                // emplace leaves an existing entry alone, so the name stays that of the first
                // request to show the alert. One repeat is reported per request.
                auto [at, added] = alertSeen.emplace(alert, r.name);
                if (!added) {
                    report(r, "showed the alert \"" + alert + "\" again within one burst (first during " + at->second + ")");
                    break;
                }
            }
    }
    // A refused release can itself leave something with the host, so growth is not held against
    // the module in those runs.
    if (!fault.releasing) {
        const std::string growth = LedgerGrowth(clean.atEnd, run.atEnd);
        if (!growth.empty())
            log.Report({"the whole workload", fault.text, "left more with the host at the end than the run without the fault: " + growth,
                        h.FirstWrongCall(run.requests.empty() ? 0 : run.requests.front().firstEntry), number});
    }
}

}  // namespace vx::validate
