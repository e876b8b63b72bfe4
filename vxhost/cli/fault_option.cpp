// --fault: a host operation made to fail from the command line, read by the
// same parser as a scenario's fault step.
#include "cli_options.h"
#include "core/fault_rule_text.h"

namespace vxcli {

void AddFaultOption(CLI::App &command) {
    CLI::Validator form(
        [](std::string &text) {
            vx::FaultRule rule;
            std::string error;
            return vx::ParseFaultRule(text, &rule, &error) ? std::string() : error;
        },
        "SUITE.OPERATION[:nth=N|from=N|always][:code=CODE]");
    command
        .add_option("--fault", Global().faultTexts,
                    "Make a host operation fail, as a scenario's fault step does (repeatable). nth=N fails its "
                    "Nth call, from=N that call and every later one, always (the default) every call; "
                    "CODE is answered instead of the result ('FALT' unless given: 0, -108, 0x10, '!MEM' or "
                    "!MEM). \"*\" matches any suite or operation. A fault that never fires is reported. "
                    "Example: --fault \"VX Dictionary Suite.ReadInteger:nth=2:code=!MEM\"")
        ->check(form)
        ->allow_extra_args(false)  // one rule per --fault, so the next word stays an argument of the command
        ->type_name("RULE");
}

std::vector<vx::FaultRule> FaultRules() {
    std::vector<vx::FaultRule> rules;
    for (const std::string &text : Global().faultTexts) {
        vx::FaultRule rule;
        std::string error;
        if (vx::ParseFaultRule(text, &rule, &error)) rules.push_back(rule);
    }
    return rules;
}

}  // namespace vxcli
