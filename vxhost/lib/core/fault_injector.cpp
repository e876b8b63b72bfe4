/*
 * Decides whether a host call or a suite request should fail with a chosen code. Call rules keep
 * their own counters, which OnCall advances, so the answer depends on the calls made before. Suite
 * refusals are plain lookups by exact name and version and count nothing.
 */
#include "core/fault_injector.h"

namespace vx {

namespace {

// The star stands for any value only as the whole pattern; "Get*" matches just that literal text.
bool Matches(const std::string &pattern, std::string_view value) { return pattern == "*" || pattern == value; }

}  // namespace

void FaultInjector::AddRule(FaultRule rule) {
    rule.seen = 0;
    // Counting starts at 1, so an Nth rule with n of 0 would never fire; it is taken as the first
    // call.
    if (rule.n == 0) rule.n = 1;
    rules_.push_back(std::move(rule));
}

void FaultInjector::RefuseSuite(std::string name, int32_t version, VxErr code) {
    for (Refusal &refusal : refusals_)
        if (refusal.name == name && refusal.version == version) {
            // A repeated name and version replaces the code, so one entry exists per pair.
            refusal.code = code;
            return;
        }
    refusals_.push_back({std::move(name), version, code});
}

void FaultInjector::Clear() {
    rules_.clear();
    refusals_.clear();
}

std::optional<VxErr> FaultInjector::OnCall(std::string_view suite, std::string_view operation) {
    std::optional<VxErr> fired;
    // Every matching rule counts the call, even when an earlier one already fired,
    // so that each rule's call numbers mean the same whatever other rules exist.
    for (FaultRule &rule : rules_) {
        if (!Matches(rule.suite, suite) || !Matches(rule.operation, operation)) continue;
        ++rule.seen;
        bool fires = false;
        // With n = 3, Nth fires on the third matching call alone, FromNth on the third and later
        // ones, and Always ignores n.
        switch (rule.mode) {
        case FaultRule::Mode::Nth: fires = rule.seen == rule.n; break;
        case FaultRule::Mode::FromNth: fires = rule.seen >= rule.n; break;
        case FaultRule::Mode::Always: fires = true; break;
        }
        // When several rules fire on one call, the one added first supplies the code.
        if (fires && !fired) fired = rule.code;
    }
    return fired;
}

std::optional<VxErr> FaultInjector::SuiteRefused(std::string_view name, int32_t version) const {
    for (const Refusal &refusal : refusals_)
        if (refusal.name == name && refusal.version == version) return refusal.code;
    return std::nullopt;
}

}  // namespace vx
