// --fault on every command that runs the module: the same failure a scenario's
// fault step makes, from the command line.
#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/scratch_folder.h"

namespace vx::test {
namespace {

// Runs vxhost as a child process with and without --fault and checks that the fault alone makes
// the difference. A fault names a host call as SUITE.OPERATION and may add which call fails and
// with what code. The first test refuses the same allocation under each command; the second lets
// the option stand in for a scenario's fault step, then tries several faults at once and one that
// is malformed. Files and run folders lie in a ScratchFolder local to each test.
const std::string kModule = FORMIX_MODULE_PATH;
const std::string kDrawing = std::string(FORMIX_EXAMPLES_DIR) + "/drawing.svg";
// The module's object cannot be allocated: its Startup answers '!MEM' (see refused_object_memory.json).
const std::string kNoObjectMemory = "Basic Suite.AllocateHostBlock:nth=1:code='HMEM'";

TEST(FaultOption, ReachesTheModuleThroughEveryCommand) {
    ScratchFolder scratch;
    const std::string scenario = scratch.Write("start.json", R"({"steps": [{"step": "startup"}]})");
    const std::vector<std::vector<std::string>> commands = {
        {"info", kModule},
        {"run", scenario, "--module", kModule},
        {"dialog", kModule},
        {"convert", kModule, kDrawing, "-o", scratch / "out.svg"},
        {"blend", kModule, kDrawing, "--from", "sun", "--to", "pond", "--steps", "2", "-o", scratch / "out.svg"},
    };
    for (const auto &command : commands) {
        // The plain run comes first: only if the command succeeds by itself can the status 1 that
        // follows be put down to the fault.
        const ChildRun plain = RunVxhost(command, scratch.path() / "run");
        EXPECT_EQ(plain.status, 0) << command[0] << ": " << plain.out << plain.err;
        std::vector<std::string> faulted = command;
        faulted.insert(faulted.end(), {"--fault", kNoObjectMemory});
        const ChildRun run = RunVxhost(faulted, scratch.path() / "run");
        EXPECT_EQ(run.status, 1) << command[0] << ": " << run.out << run.err;
        // The streams are joined because the commands do not all report the module's answer on the
        // same one.
        EXPECT_NE((run.out + run.err).find("'!MEM'"), std::string::npos) << command[0] << ": " << run.out << run.err;
    }
}

TEST(FaultOption, ReproducesAScenarioFaultStepAndReportsFaultsThatNeverFire) {
    ScratchFolder scratch;
    // refused_object_memory.json without its fault step: the command line supplies it.
    const std::string scenario = scratch.Write("refused.json", R"({"steps": [
        {"step": "startup", "expect": "'!MEM'"},
        {"step": "expect_state", "state": "loaded"}]})");
    const ChildRun without = RunVxhost({"run", scenario, "--module", kModule}, scratch.path() / "run");
    EXPECT_EQ(without.status, 1) << without.out;
    const ChildRun with = RunVxhost({"run", scenario, "--module", kModule, "--fault", kNoObjectMemory}, scratch.path() / "run");
    EXPECT_EQ(with.status, 0) << with.out << with.err;
    // The parts of the option come back in words: nth=1 as "at call 1" and the code as 'HMEM'.
    // That is the host's answer to the module, which turns it into its own '!MEM'.
    EXPECT_NE(with.out.find("fault: Basic Suite.AllocateHostBlock fails with 'HMEM' at call 1"), std::string::npos) << with.out;

    // Several faults at once; one names an operation nobody calls.
    const ChildRun convert = RunVxhost({"convert", kModule, kDrawing, "-o", scratch / "out.svg", "--select", "sun",
                                        "--fault", "VX Art Suite.*:from=1", "--fault", "VX Art Suite.NoSuchCall"},
                                       scratch.path() / "run");
    EXPECT_EQ(convert.status, 2) << convert.err;
    EXPECT_NE(convert.err.find("(sun): Go Live answered 'FALT'"), std::string::npos) << convert.err;
    // A fault that matched no call is reported, so a misspelt operation does not go unnoticed.
    EXPECT_NE(convert.err.find("note: the fault VX Art Suite.NoSuchCall fails with 'FALT' never fired: no call of "
                               "VX Art Suite.NoSuchCall was made"),
              std::string::npos)
        << convert.err;

    // A suite without a dot and an operation names no call, so the option is refused with the text
    // that was given.
    const ChildRun wrong = RunVxhost({"info", kModule, "--fault", "VX Art Suite"}, scratch.path() / "run");
    EXPECT_NE(wrong.status, 0);
    EXPECT_NE(wrong.err.find("--fault: \"VX Art Suite\": name the call as SUITE.OPERATION"), std::string::npos) << wrong.err;
}

}  // namespace
}  // namespace vx::test
