// vxhost info MODULE: what the host learns about a module, from its file and from a start.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "core/fault_injector.h"

namespace vx {

struct InfoOptions {
    std::string module;
    bool trace = false;
    std::vector<FaultRule> faults;
};

// Prints the property list and resources, starts the module, prints what it registered,
// shuts it down and lists what it retained. 0, or 1 when it cannot be opened or started,
// or its Shutdown fails.
int RunInfo(const InfoOptions &options, std::ostream &out, std::ostream &err);

}  // namespace vx
