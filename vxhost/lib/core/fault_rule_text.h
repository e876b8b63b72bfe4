// The one reading of a fault rule, shared by the scenario "fault" step and by
// the command line's --fault SUITE.OPERATION[:nth=N|from=N|always][:code=CODE].
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/fault_injector.h"

namespace vx {

// "nth", "from" or "always".
bool ParseFaultMode(std::string_view word, FaultRule::Mode *mode);
// Call numbers count from 1 and fit the rule's 32-bit counter.
bool ValidCallNumber(long long n);
// A code as CodeText prints it (0, -108, '!MEM'), in hex (0x10), or a bare four-character code (!MEM).
bool ParseFaultCode(const std::string &text, VxErr *code);
constexpr const char *kFaultCodeForms = "write 0, -108, 0x10, '!MEM' or !MEM";

// "VX Art Suite.NewArt:nth=3:code=!MEM". Without a mode the fault fires always; without a
// code it answers kHostErrInjected. "*" as suite or operation matches any. False with error
// naming the part that is wrong and what would be right.
bool ParseFaultRule(const std::string &text, FaultRule *rule, std::string *error);

// "VX Art Suite.NewArt fails with '!MEM' at call 3".
std::string DescribeFault(const FaultRule &rule);
// Empty when the rule has fired; else why not ("no call of VX Art Suite.NewArt was made").
std::string WhyFaultNeverFired(const FaultRule &rule);
// "the fault VX Art Suite.NewArt ... never fired: ..." for each rule of faults that has not fired.
std::vector<std::string> UnfiredFaults(const FaultInjector &faults);

}  // namespace vx
