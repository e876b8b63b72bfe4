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
#include "validate/workload_faults.h"

namespace vx::validate {
namespace {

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
        JudgeRun(clean, run, cases[k], number, h, log);
        ++ran;
    }
    log.Note("slice " + std::to_string(settings.slice + 1) + " of " + std::to_string(settings.slices) + ": " +
             std::to_string(ran) + " fault cases run");
}

}  // namespace vx::validate
