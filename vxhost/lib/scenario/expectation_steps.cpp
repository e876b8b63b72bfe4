// Steps that check what the module did through the host: journal counts and misuse.
#include "core/plugin_records.h"
#include "scenario/scenario_step.h"

namespace vx {
namespace {

// The count must match exactly, and it covers all recorded calls since the start or the last
// clear_journal, not just those of the previous step. A count of 0 therefore asserts that an
// operation was not called.
StepOutcome JournalCountStep(StepContext &c) {
    const std::string suite = c.String("suite", ""), operation = c.String("operation");
    const long long wanted = c.Integer("count");
    const size_t count = c.host.journal().Count(suite, operation);
    const std::string what = (suite.empty() ? std::string("*") : suite) + "." + operation + " called " +
                             std::to_string(count) + " time" + (count == 1 ? "" : "s");
    if (static_cast<long long>(count) != wanted) return StepOutcome::Fail(what + ", expected " + std::to_string(wanted));
    return StepOutcome::Pass(what);
}

// Reports the total but spells out only the first problem, since later ones often follow from it.
StepOutcome NoMisuseStep(StepContext &c) {
    const auto problems = c.host.journal().Problems();
    if (problems.empty()) return StepOutcome::Pass("no misuse of the host");
    std::string text = std::to_string(problems.size()) + " misuse(s), first: " + FormatEntry(problems.front());
    return StepOutcome::Fail(text);
}

// "text" asks for the whole alert and takes precedence over "contains", which looks for a part of
// it.
StepOutcome AlertStep(StepContext &c) {
    const bool exact = c.Has("text");
    const std::string wanted = exact ? c.String("text") : c.String("contains");
    const std::vector<AlertRecord> &alerts = c.host.Get<PluginRecords>().alerts;
    long long matching = 0;
    // Each comparison adds 1 when true and 0 when false.
    for (const AlertRecord &a : alerts) matching += exact ? a.text == wanted : a.text.find(wanted) != std::string::npos;
    const std::string what = std::to_string(matching) + " of " + std::to_string(alerts.size()) + " alert(s) " +
                             (exact ? "read \"" : "contain \"") + wanted + "\"";
    // With "count" the number must be exact, so 0 asserts that no such alert appeared; without it
    // a single match is enough. Two matches pass by default but fail with a count of 1. On failure
    // all alerts are listed, so a small difference in wording can be seen.
    if (c.Has("count") ? matching != c.Integer("count") : matching == 0) {
        std::string shown;
        for (const AlertRecord &a : alerts) shown += " \"" + a.text + "\"";
        return StepOutcome::Fail(what + (c.Has("count") ? ", expected " + std::to_string(c.Integer("count")) : "") +
                                 (shown.empty() ? "; no alerts" : "; alerts:" + shown));
    }
    return StepOutcome::Pass(what);
}

// Counts alerts whatever their text, which catches an extra one that expect_alert would let
// through.
StepOutcome AlertCountStep(StepContext &c) {
    const size_t count = c.host.Get<PluginRecords>().alerts.size();
    const long long wanted = c.Integer("count");
    const std::string what = std::to_string(count) + " alert(s) shown";
    if (static_cast<long long>(count) != wanted) return StepOutcome::Fail(what + ", expected " + std::to_string(wanted));
    return StepOutcome::Pass(what);
}

}  // namespace

void AddExpectationSteps(StepRegistry &r) {
    r.Add("expect_journal", "[suite], operation, count: the number of recorded calls so far (suite empty: any)",
          JournalCountStep);
    r.Add("expect_no_misuse", "no host call so far was misuse (stale reference, unpaired call, ...)", NoMisuseStep);
    r.Add("expect_alert", "text | contains, [count]: alerts shown so far with that text (default: at least one)",
          AlertStep);
    r.Add("expect_alert_count", "count: the number of alerts shown so far", AlertCountStep);
    // Place it just before the calls to be counted, as expect_journal otherwise includes
    // everything recorded earlier.
    r.Add("clear_journal", "forgets the calls recorded so far, so later counts start at 0", [](StepContext &c) {
        c.host.journal().Clear();
        return StepOutcome::Pass();
    });
}

}  // namespace vx
