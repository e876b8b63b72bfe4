// vxhost run SCENARIO.json [--module PATH]: host steps with expected results.
#pragma once

#include <ostream>

#include "scenario/scenario_runner.h"

namespace vx {

// Runs the scenario with its transcript on out and its errors and trace on err, in the
// commands' error format. The exit status is the runner's verdict (ScenarioExit).
int RunScenarioCommand(ScenarioRun run, std::ostream &out, std::ostream &err);

}  // namespace vx
