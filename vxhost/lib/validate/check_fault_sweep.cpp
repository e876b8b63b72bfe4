// Check "fault_sweep": the reference workload once without faults, then again
// with each of its host calls failed in turn, once (transient) and from then
// on (persistent), with each code the operation can answer; at strictness 7
// and above also every pair of calls within one request failed once each.
// A run must not crash, must not report success where its result is not the
// result of the run without the fault, must leave the document as it was
// wherever it reports a failure, must leave the host no more than the run
// without faults did, and must show the user at most one alert per burst.
#include <algorithm>
#include <map>
#include <set>

#include "core/host_codes.h"
#include "validate/check.h"
#include "validate/host_operations.h"
#include "validate/reference_workload.h"

namespace vx::validate {
namespace {

struct Position {
    std::string suite, operation;
    uint32_t ordinal = 0;  // of this operation among the run's calls, from 1
    size_t index = 0;      // in the run's journal
    size_t request = 0;    // the request it belongs to
};

struct FaultCase {
    std::vector<FaultRule> rules;
    std::string text;       // "VX Art Suite.NewArt call 2 (host call #57 of the run), code 'HMEM', transient"
    size_t request = 0;     // where the (first) fault lands
    bool releasing = false; // the faulted operation gives something back: what it keeps is the host's doing
    bool absent = false;    // every code says "absent", which a module may work around by design
};

// The codes a real host answers for an operation when it fails.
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
            positions.push_back({e.suite, e.operation, ++seen[{e.suite, e.operation}], i, r});
        }
    return positions;
}

std::vector<FaultCase> Cases(const std::vector<Position> &positions, int strictness) {
    std::vector<FaultCase> cases;
    for (size_t n = 0; n < positions.size(); ++n) {
        const Position &p = positions[n];
        if (!AnswersCode(p.operation)) continue;
        for (VxErr code : CodesFor(p.suite, p.operation, strictness))
            for (FaultRule::Mode mode : {FaultRule::Mode::Nth, FaultRule::Mode::FromNth}) {
                FaultRule rule;
                rule.suite = p.suite;
                rule.operation = p.operation;
                rule.mode = mode;
                rule.n = p.ordinal;
                rule.code = code;
                cases.push_back({{rule},
                                 p.suite + "." + p.operation + " call " + std::to_string(p.ordinal) + " (host call " +
                                     std::to_string(n + 1) + " of the workload), code " + CodeText(code) + ", " +
                                     (mode == FaultRule::Mode::Nth ? "transient" : "persistent"),
                                 p.request, Releasing(p.operation), MeansAbsent(code)});
            }
    }
    if (strictness < 7) return cases;
    for (size_t a = 0; a < positions.size(); ++a)
        for (size_t b = a + 1; b < positions.size() && positions[b].request == positions[a].request; ++b) {
            if (!AnswersCode(positions[a].operation) || !AnswersCode(positions[b].operation)) continue;
            FaultCase pair;
            pair.absent = true;
            pair.request = positions[a].request;
            for (const Position *p : {&positions[a], &positions[b]}) {
                FaultRule rule;
                rule.suite = p->suite;
                rule.operation = p->operation;
                rule.mode = FaultRule::Mode::Nth;
                rule.n = p->ordinal;
                rule.code = CodesFor(p->suite, p->operation, strictness).front();
                pair.rules.push_back(rule);
                pair.releasing = pair.releasing || Releasing(p->operation);
                pair.absent = pair.absent && MeansAbsent(rule.code);
            }
            pair.text = positions[a].suite + "." + positions[a].operation + " call " + std::to_string(positions[a].ordinal) +
                        " and " + positions[b].suite + "." + positions[b].operation + " call " +
                        std::to_string(positions[b].ordinal) + " (host calls " + std::to_string(a + 1) + " and " +
                        std::to_string(b + 1) + "), transient, " + CodeText(pair.rules[0].code) + " and " +
                        CodeText(pair.rules[1].code);
            cases.push_back(pair);
        }
    return cases;
}

// Two rules of one operation count its calls separately, so a pair on one operation needs its second
// ordinal as the rule sees it; FaultInjector counts per rule, which is what the ordinals are.
void Judge(const WorkloadRun &clean, const WorkloadRun &run, const FaultCase &fault, long long number, ModuleHarness &h,
           CheckLog &log) {
    auto report = [&](const RequestRecord &r, std::string problem) {
        log.Report({r.name, fault.text, std::move(problem), h.FirstWrongCall(r.firstEntry), number});
    };
    std::map<std::string, std::string> alertSeen;  // text -> request that showed it
    for (size_t i = 0; i < run.requests.size() && i < clean.requests.size(); ++i) {
        const RequestRecord &r = run.requests[i];
        bool faulted = false;
        for (size_t e = r.firstEntry; e < r.endEntry; ++e) faulted = faulted || h.host().journal().Entries()[e].injected;
        const bool afterFault = faulted || h.InjectedSince(0) && h.Mark() > 0 && [&] {
            for (size_t e = 0; e < r.firstEntry; ++e)
                if (h.host().journal().Entries()[e].injected) return true;
            return false;
        }();
        for (const std::string &p : r.problems) {
            // Handing back the null that a refused call left is answered with a code by any
            // host; it is the refusal's echo, not misuse of its own.
            if (afterFault && p.rfind("misused the host: ", 0) == 0 && p.find("=null") != std::string::npos) continue;
            // When the host refuses to remove art, what the module made cannot be taken back either.
            if (fault.releasing && p.find("left the document changed") != std::string::npos) continue;
            report(r, p);
        }
        if (faulted && !fault.absent && r.code == 0 && r.produced != clean.requests[i].produced)
            report(r, "a host call failed, yet it answered 0 with another result than without the fault (" +
                          (r.produced.empty() ? std::string("nothing") : "a different result") + ")");
        if (!r.lifecycle)
            for (const std::string &alert : r.alerts) {
                auto [at, added] = alertSeen.emplace(alert, r.name);
                if (!added) {
                    report(r, "showed the alert \"" + alert + "\" again within one burst (first during " + at->second + ")");
                    break;
                }
            }
    }
    if (!fault.releasing) {
        const std::string growth = LedgerGrowth(clean.atEnd, run.atEnd);
        if (!growth.empty())
            log.Report({"the whole workload", fault.text, "left more with the host at the end than the run without the fault: " + growth,
                        h.FirstWrongCall(run.requests.empty() ? 0 : run.requests.front().firstEntry), number});
    }
}

}  // namespace

int FaultSweepSlices(int strictness, int jobs) { return std::max(1, std::min(jobs * 2, strictness >= 7 ? 64 : 16)); }

void RunFaultSweepCheck(const CheckSettings &settings, CheckLog &log) {
    WorkloadInputs inputs;
    std::string error;
    if (!LearnWorkloadInputs(settings.modulePath, &inputs, &error)) return log.Report({"learning the workload", "", error, ""});
    WorkloadRun clean;
    std::vector<FaultCase> cases;
    {
        ModuleHarness h;
        if (!h.Open(settings.modulePath, &error)) return log.Report({"opening the module", "", error, ""});
        RunWorkload(h, inputs, &clean);
        for (const RequestRecord &r : clean.requests)
            for (const std::string &p : r.problems) log.Report({r.name, "", p + " (without any fault)", h.FirstWrongCall(r.firstEntry)});
        const std::vector<Position> positions = PositionsOf(clean, h.host().journal());
        cases = Cases(positions, settings.strictness);
        if (settings.slice == 0)
            log.Note("reference workload: " + std::to_string(clean.requests.size()) + " requests, " +
                     std::to_string(positions.size()) + " host calls, " + std::to_string(cases.size()) + " fault cases");
    }
    if (log.Findings() != 0) return;
    size_t ran = 0;
    for (size_t k = 0; k < cases.size(); ++k) {
        const long long number = static_cast<long long>(k);
        if (settings.onlyCase >= 0 ? number != settings.onlyCase : int(k % size_t(settings.slices)) != settings.slice) continue;
        log.Case(number, cases[k].text);
        ModuleHarness h;
        if (!h.Open(settings.modulePath, &error)) return log.Report({"opening the module", "", error, ""});
        for (const FaultRule &rule : cases[k].rules) h.host().faults().AddRule(rule);
        WorkloadRun run;
        RunWorkload(h, inputs, &run);
        Judge(clean, run, cases[k], number, h, log);
        ++ran;
    }
    log.Note("slice " + std::to_string(settings.slice + 1) + " of " + std::to_string(settings.slices) + ": " +
             std::to_string(ran) + " fault cases run");
}

}  // namespace vx::validate
