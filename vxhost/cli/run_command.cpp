// vxhost run SCENARIO.json [--module PATH]: a list of host steps with expected results.
#include <CLI/CLI.hpp>

#include <iomanip>
#include <iostream>
#include <memory>
#include <sstream>

#include "cli_options.h"
#include "app/run_command.h"
#include "scenario/scenario_step.h"

namespace {

std::string StepList() {
    std::ostringstream out;
    out << "\nScenario file: a JSON object\n"
           "  {\"description\": \"...\", \"module\": \"path relative to the file (optional)\",\n"
           "   \"steps\": [{\"step\": \"startup\"},\n"
           "             {\"step\": \"send\", \"caller\": \"VX Tool\", \"selector\": \"VX Select\", \"expect\": 0},\n"
           "             {\"step\": \"fault\", \"suite\": \"Basic Suite\", \"operation\": \"AllocateHostBlock\",\n"
           "              \"mode\": \"nth\", \"n\": 1, \"code\": \"'!MEM'\"}, ...]}\n"
           "Codes are numbers or four-character codes (\"'!MEM'\" or \"!MEM\"); \"expect\" defaults to 0.\n"
           "Any step may carry a \"note\", printed with it. The run stops at the first mismatch.\n"
           "Exit status: 0 every step passed, 1 a step mismatched or the module would not open,\n"
           "2 the scenario file is wrong (the message names the file, step and field).\n\nSteps:\n";
    for (const vx::StepKind *kind : vx::AllSteps().All())
        out << "  " << std::left << std::setw(20) << kind->name << " " << kind->summary << "\n";
    return out.str();
}

}  // namespace

void AddRunCommand(CLI::App &app) {
    auto run = std::make_shared<vx::ScenarioRun>();
    CLI::App *cmd = app.add_subcommand("run", "run a host scenario (JSON) against a module and check every step");
    cmd->add_option("scenario", run->scenarioPath, "the scenario file")->required()->check(CLI::ExistingFile);
    cmd->add_option("--module,-m", run->modulePath, "the module to load (instead of the file's \"module\")")
        ->transform(vxcli::ModuleFile());
    vxcli::AddCommonOptions(*cmd);
    cmd->footer(StepList());
    cmd->callback([run] {
        vxcli::TakeCommonOptions(*run);
        const int result = vx::RunScenarioCommand(*run, std::cout, std::cerr);
        if (result != vx::kScenarioPassed) throw CLI::RuntimeError(result);
    });
}
