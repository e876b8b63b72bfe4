/*
 * Points a scenario run at the command's streams and error prefix, then returns its verdict.
 */
#include "app/run_command.h"

#include "app/command_host.h"

namespace vx {

int RunScenarioCommand(ScenarioRun run, std::ostream &out, std::ostream &err) {
    run.out = &out;
    run.err = &err;
    run.errorPrefix = CommandMessage("run", "");
    return int(RunScenario(run));
}

}  // namespace vx
