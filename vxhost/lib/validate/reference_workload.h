// The reference workload of the fault sweep: a short run of everything the
// other checks exercise (start, the dialog confirmed and cancelled, Go Live
// on a path and a group, an empty dictionary, interpolate and scale, unload and
// reload, shut down). Each request records its code, what it produced and
// where its host calls lie in the journal, so a run with a fault can be held
// against the run without one.
#pragma once

#include <string>
#include <vector>

#include "validate/module_harness.h"

namespace vx::validate {

struct RequestRecord {
    std::string name;      // "Go Live of a rectangle with the parameters of \"Ellipse\""
    VxErr code = 0;
    std::string produced;  // the result's geometry or the dictionary it left; "" when it produced nothing
    std::string paint;     // Go Live: the result's styles, which a module may give up after a refused lookup
    std::vector<std::string> problems;  // what the request did wrong whatever the fault
    size_t firstEntry = 0, endEntry = 0;  // its journal entries
    std::vector<std::string> alerts;      // alert texts shown during it
    bool lifecycle = false;  // Startup or Shutdown: alerts there are never silenced
};

// What the module's dialog writes per menu item, learnt in the run without faults
// and handed to every run so that all runs send the same requests.
struct WorkloadInputs {
    std::vector<MenuChoice> choices;
    std::vector<Entries> parameters;  // per choice
};

struct WorkloadRun {
    std::vector<RequestRecord> requests;
    Ledger atEnd;
    bool opened = false;
    std::string openError;
};

// Learns the inputs from a run of its own; false with *error when the module does not start.
bool LearnWorkloadInputs(const std::string &module, WorkloadInputs *inputs, std::string *error);
// Runs the workload on h (opened, not started). Faults already set on h's host apply.
void RunWorkload(ModuleHarness &h, const WorkloadInputs &inputs, WorkloadRun *run);

}  // namespace vx::validate
