// Runs a host scenario: a JSON file listing host steps (start the module,
// send a pair, unload, reload, inject faults, expect results ...). Each
// step is printed with what happened; the run stops at the first mismatch.
//
//   {"description": "...", "module": "optional/path.vxp",
//    "steps": [{"step": "startup"}, {"step": "send", "caller": "VX Tool",
//               "selector": "VX Select", "expect": 0}, ...]}
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "core/fault_injector.h"

namespace vx {

struct ScenarioRun {
    std::string scenarioPath;
    std::string modulePath;  // overrides the file's "module" (which is relative to the file)
    std::ostream *out = nullptr;   // the transcript: each step and its verdict; null: stdout
    std::ostream *err = nullptr;   // errors (and the trace); null: into the transcript
    std::string errorPrefix = "error: ";  // starts each error line
    bool trace = false;      // print every host call as it happens
    std::vector<FaultRule> faults;  // in force from the first step (a "clear_faults" step removes them)
};

enum ScenarioExit {
    kScenarioPassed = 0,
    kScenarioMismatch = 1,  // a step's result differed, or the module would not open
    kScenarioFileError = 2, // the scenario file is unreadable or wrong
};

ScenarioExit RunScenario(const ScenarioRun &run);

}  // namespace vx
