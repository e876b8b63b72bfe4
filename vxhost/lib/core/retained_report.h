// What the module still holds when it has been shut down: suite acquisitions
// it never gave back and blocks it never freed. A module may leave these to
// the host on purpose, so the report is information, not a failure.
#pragma once

#include <string>
#include <vector>

#include "core/block_allocator.h"
#include "core/suite_registry.h"

namespace vx {

struct RetainedReport {
    std::vector<SuiteRegistry::Held> suites;  // name/version order
    std::vector<BlockInfo> blocks;            // allocation order

    bool Empty() const { return suites.empty() && blocks.empty(); }
    // One line per suite and per block, each starting "retained by the module at shutdown: ".
    std::vector<std::string> Lines() const;
};

}  // namespace vx
