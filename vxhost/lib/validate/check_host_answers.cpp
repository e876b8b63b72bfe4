// Check "host_answers": the reference workload with the host answering at
// the edges of what its suites allow. Each call of an operation that answers
// a value (a key, an item, a list entry, a flag) is answered with null or
// zero, once and from then on; the indexed strings are answered empty, and
// as long as the module's buffer holds. The module must not crash, write
// outside its buffers (a sanitizer build reports that), misuse the host
// beyond handing back the null it was given, or leave the host more.
#include "core/host_codes.h"
#include "suites/host_answers.h"
#include "validate/check.h"
#include "validate/host_operations.h"
#include "validate/reference_workload.h"
#include "validate/workload_faults.h"

namespace vx::validate {
namespace {

struct AnswerCase {
    FaultCase fault;
    HostAnswers::Text strings = HostAnswers::Text::AsIs;
};

std::vector<AnswerCase> Cases(const std::vector<Position> &positions, int strictness) {
    std::vector<AnswerCase> cases;
    for (HostAnswers::Text text : {HostAnswers::Text::Empty, HostAnswers::Text::Longest}) {
        AnswerCase c;
        c.strings = text;
        c.fault.judgeResults = false;
        c.fault.text = text == HostAnswers::Text::Empty ? "every indexed string answered empty"
                                                        : "every indexed string answered as long as the buffer holds";
        cases.push_back(c);
    }
    for (size_t n = 0; n < positions.size(); ++n) {
        const Position &p = positions[n];
        if (AnswersCode(p.operation)) continue;
        for (FaultRule::Mode mode : {FaultRule::Mode::Nth, FaultRule::Mode::FromNth}) {
            if (mode == FaultRule::Mode::FromNth && strictness < 3) continue;
            AnswerCase c;
            FaultRule rule;
            rule.suite = p.suite;
            rule.operation = p.operation;
            rule.mode = mode;
            rule.n = p.ordinal;
            c.fault.rules = {rule};
            c.fault.request = p.request;
            c.fault.judgeResults = false;
            c.fault.releasing = Releasing(p.operation);
            c.fault.text = p.suite + "." + p.operation + " call " + std::to_string(p.ordinal) + " (host call " +
                           std::to_string(n + 1) + " of the workload) answered null or zero" +
                           (mode == FaultRule::Mode::Nth ? " once" : " from then on");
            cases.push_back(c);
        }
    }
    return cases;
}

}  // namespace

void RunHostAnswersCheck(const CheckSettings &settings, CheckLog &log) {
    WorkloadInputs inputs;
    std::string error;
    if (!LearnWorkloadInputs(settings.modulePath, &inputs, &error)) return log.Report({"learning the workload", "", error, ""});
    WorkloadRun clean;
    std::vector<AnswerCase> cases;
    {
        ModuleHarness h;
        if (!h.Open(settings.modulePath, &error)) return log.Report({"opening the module", "", error, ""});
        RunWorkload(h, inputs, &clean);
        cases = Cases(PositionsOf(clean, h.host().journal()), settings.strictness);
    }
    size_t ran = 0;
    for (size_t k = 0; k < cases.size(); ++k) {
        const long long number = static_cast<long long>(k);
        if (settings.onlyCase >= 0 ? number != settings.onlyCase : int(k % size_t(settings.slices)) != settings.slice) continue;
        log.Case(number, cases[k].fault.text);
        ModuleHarness h;
        if (!h.Open(settings.modulePath, &error)) return log.Report({"opening the module", "", error, ""});
        for (const FaultRule &rule : cases[k].fault.rules) h.host().faults().AddRule(rule);
        h.host().Get<HostAnswers>().indexedStrings = cases[k].strings;
        WorkloadRun run;
        RunWorkload(h, inputs, &run);
        JudgeRun(clean, run, cases[k].fault, number, h, log);
        ++ran;
    }
    log.Note(std::to_string(ran) + " runs with edge answers");
}

}  // namespace vx::validate
