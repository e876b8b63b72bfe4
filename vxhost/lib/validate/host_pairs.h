// The caller/selector pairs a host of this interface sends to a module.
#pragma once

#include <vector>

namespace vx::validate {

struct HostPair {
    const char *caller;
    const char *selector;
};

// Every pair besides Startup and Shutdown, in the host's protocol order.
const std::vector<HostPair> &HostPairs();

}  // namespace vx::validate
