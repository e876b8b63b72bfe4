// The scenario runner: a mismatch stops the run with status 1, a wrong file
// gives status 2 with the file, step and field named, and nothing runs
// after (or, for unknown steps, before) the fault.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "scenario/scenario_runner.h"

namespace fs = std::filesystem;

namespace {

// Writes small JSON scenarios to the temporary folder, runs them through RunScenario with the
// report captured in a string, and checks the exit value and the report's text. The table of cases
// drives one parameterized test, in which the word FILE in an expected text stands for the
// scenario's path, known only at run time. The last test leaves modulePath unset and names the
// module inside the scenario instead.
struct ScenarioCase {
    const char *what;
    const char *json;
    vx::ScenarioExit exit;
    const char *expected;      // in the output
    const char *notExpected;   // must not be in the output (empty: no check)
};

class ScenarioRunner : public ::testing::TestWithParam<ScenarioCase> {};

TEST_P(ScenarioRunner, ExitsAndReportsAsExpected) {
    // The case name and process id give each case a file of its own, so cases can run in parallel
    // processes.
    const fs::path file = fs::temp_directory_path() / (std::string("scenario-") + GetParam().what + "-" + std::to_string(::getpid()) + ".json");
    {
        // The inner block closes the stream, so the whole text is written out before the runner
        // opens the file.
        std::ofstream out(file, std::ios::binary);
        out << GetParam().json;
    }
    std::ostringstream output;
    vx::ScenarioRun run;
    run.scenarioPath = file.string();
    run.modulePath = FORMIX_MODULE_PATH;
    run.out = &output;
    EXPECT_EQ(vx::RunScenario(run), GetParam().exit) << output.str();
    std::string expected = GetParam().expected;
    const std::string marker = "FILE";
    // Replaces the first FILE only, so an expected text can hold the path once.
    if (expected.find(marker) != std::string::npos) expected.replace(expected.find(marker), marker.size(), file.string());
    EXPECT_NE(output.str().find(expected), std::string::npos) << output.str();
    // An empty string is found in any text, so searching for it would fail the cases that have
    // nothing to exclude.
    if (*GetParam().notExpected) {
        EXPECT_EQ(output.str().find(GetParam().notExpected), std::string::npos) << output.str();
    }
    fs::remove(file);
}

// The absent texts prove order: no "2. about" means the run stopped at the mismatch, and no "1.
// startup" means step names are checked before the first step runs. The numbers sit just past
// different limits: 1e400 exceeds a double (about 1.8e308), 1e39 and -3.5e38 fit a double but
// exceed a float (about 3.4e38), and 4294967297 is 2^32 + 1, which cut to 32 bits would pass for a
// plausible 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScenarioRunner,
    ::testing::Values(
        ScenarioCase{"passes", R"({"steps": [{"step": "startup"}, {"step": "shutdown"}]})", vx::kScenarioPassed,
                     "passed: 2 steps", "MISMATCH"},
        ScenarioCase{"mismatch",
                     R"({"steps": [{"step": "startup", "expect": "'!MEM'"}, {"step": "about"}]})",
                     vx::kScenarioMismatch,
                     "1. startup: MISMATCH - Orb Interface/Startup -> 0, expected '!MEM'\nFAILED at step 1 of 2",
                     "2. about"},
        ScenarioCase{"journal mismatch",
                     R"({"steps": [{"step": "startup"},
                        {"step": "expect_journal", "suite": "Orb Plug-ins Suite", "operation": "NamePlugin", "count": 2}]})",
                     vx::kScenarioMismatch, "Orb Plug-ins Suite.NamePlugin called 1 time, expected 2", ""},
        ScenarioCase{"unknown step", R"({"steps": [{"step": "startup"}, {"step": "strat"}]})", vx::kScenarioFileError,
                     "error: FILE: step 2: field \"step\": unknown step \"strat\"", "1. startup"},
        ScenarioCase{"missing field", R"({"steps": [{"step": "send", "caller": "VX Tool"}]})", vx::kScenarioFileError,
                     "error: FILE: step 1 (send): field \"selector\": missing", ""},
        ScenarioCase{"bad code", R"({"steps": [{"step": "startup", "expect": "MEMX?"}]})", vx::kScenarioFileError,
                     "step 1 (startup): field \"expect\": \"MEMX?\" is not a code", ""},
        ScenarioCase{"bad mode",
                     R"({"steps": [{"step": "fault", "suite": "*", "operation": "*", "mode": "sometimes"}]})",
                     vx::kScenarioFileError, "field \"mode\": \"sometimes\" is not a mode", ""},
        ScenarioCase{"not json", R"({"steps": [)", vx::kScenarioFileError, "error: FILE: not valid JSON at byte", ""},
        ScenarioCase{"number beyond a double", R"({"steps": [{"step": "startup", "expect": 1e400}]})",
                     vx::kScenarioFileError, "error: FILE: holds a number beyond any range", ""},
        ScenarioCase{"real beyond a float",
                     R"({"steps": [{"step": "new_dictionary", "as": "d", "reals": {"AbsWidth": 1e39}}]})",
                     vx::kScenarioFileError, "field \"reals\": holds 1e+39, beyond the range of a 32-bit float", ""},
        ScenarioCase{"negative box corner beyond a float",
                     R"({"steps": [{"step": "new_path", "as": "p", "box": [-3.5e38, 0, 10, 10]}]})",
                     vx::kScenarioFileError, "field \"box\": holds -3.5e+38, beyond the range", ""},
        ScenarioCase{"integer beyond 32 bits",
                     R"({"steps": [{"step": "new_dictionary", "as": "d", "integers": {"Shape": 4294967297}}]})",
                     vx::kScenarioFileError, "field \"integers\": holds 4294967297, beyond a 32-bit integer", ""},
        ScenarioCase{"no steps", R"({"step": "startup"})", vx::kScenarioFileError,
                     "error: FILE: field \"steps\" must be a list of steps", ""}),
    [](const ::testing::TestParamInfo<ScenarioCase> &info) {
        // GoogleTest accepts letters, digits and underscores in test names, so "bad code" becomes
        // "bad_code"; two cases must not end up with the same name.
        std::string name = info.param.what;
        for (char &c : name)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

TEST(ScenarioRunnerModule, AModuleThatWillNotOpenIsAMismatchNamingTheFile) {
    const fs::path file = fs::temp_directory_path() / ("scenario-no-module-" + std::to_string(::getpid()) + ".json");
    {
        std::ofstream out(file, std::ios::binary);
        // The file itself is well formed and its module is what fails, so the verdict below is a
        // mismatch and not a file error.
        out << R"({"module": "missing.vxp", "steps": [{"step": "startup"}]})";
    }
    std::ostringstream output;
    vx::ScenarioRun run;
    run.scenarioPath = file.string();
    run.out = &output;
    EXPECT_EQ(vx::RunScenario(run), vx::kScenarioMismatch);
    // "module" is relative to the scenario file.
    EXPECT_NE(output.str().find((fs::temp_directory_path() / "missing.vxp").string() + ": cannot open"), std::string::npos)
        << output.str();
    fs::remove(file);
}

}  // namespace
