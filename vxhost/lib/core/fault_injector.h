// Makes any host operation fail on demand, so that every failure path of the
// module can be reached from a test or a scenario.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/vx_abi.h"

namespace vx {

struct FaultRule {
    enum class Mode { Nth, FromNth, Always };
    std::string suite;      // exact suite name; "*" matches any
    std::string operation;  // exact operation name; "*" matches any
    Mode mode = Mode::Always;
    uint32_t n = 1;         // 1-based call number of that operation, counted from when the rule was added (0 counts as 1)
    VxErr code = VX_FOURCC('F', 'A', 'L', 'T');
    uint32_t seen = 0;      // calls of the operation seen by this rule so far
};

class FaultInjector {
public:
    void AddRule(FaultRule rule);
    void RefuseSuite(std::string name, int32_t version, VxErr code);
    void Clear();
    // True when some rule may fire, so a call without rules skips OnCall.
    bool Armed() const { return !rules_.empty(); }
    // Called once per host operation before it does anything; the code to answer, if a rule fires.
    std::optional<VxErr> OnCall(std::string_view suite, std::string_view operation);
    std::optional<VxErr> SuiteRefused(std::string_view name, int32_t version) const;
    const std::vector<FaultRule> &Rules() const { return rules_; }

private:
    struct Refusal {
        std::string name;
        int32_t version;
        VxErr code;
    };
    std::vector<FaultRule> rules_;
    std::vector<Refusal> refusals_;
};

}  // namespace vx
