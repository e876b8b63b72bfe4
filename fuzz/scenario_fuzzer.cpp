// Scenario files run against the built module: any bytes end as a pass, a
// mismatch or a file error (exit 0, 1 or 2), never an exception or a crash,
// whatever the steps make the module and the host do.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "fuzz_support.h"
#include "scenario/scenario_runner.h"

namespace {

namespace fs = std::filesystem;

fs::path ScenarioFile() {
    static const fs::path file = [] {
        fs::path folder = vx::fuzz::ScratchRoot() / ("formix_fuzz_scenario_" + std::to_string(::getpid()));
        fs::create_directories(folder);
        return folder / "scenario.json";
    }();
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    {
        std::ofstream out(ScenarioFile(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(data), std::streamsize(size));
    }
    std::ostringstream output;
    vx::ScenarioRun run;
    run.scenarioPath = ScenarioFile().string();
    run.modulePath = FORMIX_MODULE_PATH;
    run.out = &output;
    const vx::ScenarioExit exit = vx::RunScenario(run);
    if (exit != vx::kScenarioPassed && exit != vx::kScenarioMismatch && exit != vx::kScenarioFileError)
        vx::fuzz::Broken("a scenario ends as passed, mismatch or file error", output.str());
    return 0;
}
