// A run of the reference workload with faults set, held against the run
// without them: the calls of the workload a fault can land on, the fault of
// one run, and the judgement of what the module did under it.
#pragma once

#include <string>
#include <vector>

#include "core/fault_injector.h"
#include "validate/check.h"
#include "validate/reference_workload.h"

namespace vx::validate {

// One host call of the workload.
struct Position {
    std::string suite, operation;
    uint32_t ordinal = 0;  // of this operation among the run's calls, from 1
    size_t index = 0;      // in the run's journal
    size_t request = 0;    // the request it belongs to
};

struct FaultCase {
    std::vector<FaultRule> rules;
    std::string text;          // "VX Art Suite.NewArt call 2 (host call 57 of the workload), code 'HMEM', transient"
    size_t request = 0;        // where the (first) fault lands
    bool releasing = false;    // the faulted operation gives something back: what it keeps is the host's doing
    bool absent = false;       // every code says "absent", which a module may work around by design
    bool judgeResults = true;  // a request that answers 0 must produce what it produced without the fault
};

// The codes a real host answers for an operation when it fails.
std::vector<VxErr> CodesFor(const std::string &suite, const std::string &operation, int strictness);
// Operations that give something back (release, free, leave, dispose, destroy).
bool Releasing(const std::string &operation);
// Every host call of the run's requests, in order.
std::vector<Position> PositionsOf(const WorkloadRun &run, const Journal &journal);
// Reports on log what run (made under fault, in h) did wrong against clean.
void JudgeRun(const WorkloadRun &clean, const WorkloadRun &run, const FaultCase &fault, long long number, ModuleHarness &h,
              CheckLog &log);

}  // namespace vx::validate
