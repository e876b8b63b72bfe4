// Steps that make host operations fail, so a scenario reaches the module's failure paths.
#include "core/fault_rule_text.h"
#include "core/host_codes.h"
#include "scenario/scenario_step.h"

namespace vx {
namespace {

// Adds a rule to those already set; it acts on host calls made by later steps and stays until
// clear_faults.
StepOutcome FaultStep(StepContext &c) {
    FaultRule rule;
    rule.suite = c.String("suite");
    rule.operation = c.String("operation");
    const std::string mode = c.String("mode", "always");
    if (!ParseFaultMode(mode, &rule.mode)) c.FieldError("mode", "\"" + mode + "\" is not a mode (nth, from, always)");
    const long long n = c.Integer("n", 1);
    // Tested while still a long long: cast to uint32_t first, -1 would become call number
    // 4294967295.
    if (!ValidCallNumber(n)) c.FieldError("n", "call number " + std::to_string(n) + " must be 1 or more");
    rule.n = uint32_t(n);
    rule.code = c.Code("code", kHostErrInjected);
    // The text must be taken before the rule is moved from on the next line.
    std::string what = DescribeFault(rule);
    c.host.faults().AddRule(std::move(rule));
    return StepOutcome::Pass(what);
}

StepOutcome RefuseSuiteStep(StepContext &c) {
    const std::string suite = c.String("suite");
    const long long version = c.Integer("version");
    // Without this test the cast below would wrap, and 4294967297 would refuse version 1 instead.
    if (version < INT32_MIN || version > INT32_MAX) c.FieldError("version", "does not fit in 32 bits");
    const VxErr code = c.Code("code", kHostErrSuiteUnavailable);
    c.host.faults().RefuseSuite(suite, int32_t(version), code);
    return StepOutcome::Pass("\"" + suite + "\" version " + std::to_string(version) + " refused with " + CodeText(code));
}

}  // namespace

void AddFaultSteps(StepRegistry &r) {
    r.Add("fault", "suite, operation, [mode nth|from|always], [n], [code]: makes a host operation fail (\"*\" matches any)",
          FaultStep);
    r.Add("refuse_suite", "suite, version, [code]: AcquireHostSuite refuses that suite in that version", RefuseSuiteStep);
    // Also drops faults given to the run from outside the scenario, since RunScenario hands them
    // to the same host.
    r.Add("clear_faults", "removes every fault and refusal", [](StepContext &c) {
        c.host.faults().Clear();
        return StepOutcome::Pass();
    });
}

}  // namespace vx
