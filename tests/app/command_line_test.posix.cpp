// What every vxhost command does alike, as a user sees it: the trace on
// stderr, each error on stderr as "vxhost COMMAND: ...", and --version.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "loader/property_list.h"

namespace fs = std::filesystem;

namespace {

// Runs the vxhost executable as a child process, one table row at a time, and judges exit status,
// stdout and stderr separately. Both parameterised suites work the same way: a row holds a label
// and an argument list, the label becomes the gtest case name and part of the scratch path handed
// to RunVxhost, and the test body holds what is demanded of each row. The tables are evaluated
// when gtest registers the tests, so their Scratch calls create the folder before a test body
// starts.
const std::string kModule = FORMIX_MODULE_PATH;
const std::string kDrawing = FORMIX_EXAMPLES_DIR "/drawing.svg";
const std::string kScenario = FORMIX_EXAMPLES_DIR "/scenarios/lifecycle.json";

// The process id keeps test processes that run at the same time apart. Creating a folder that
// already exists is no error, so repeated calls are fine; the returned path itself is not created.
fs::path Scratch(const std::string &name) {
    const fs::path folder = fs::temp_directory_path() / ("vxhost-cli-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    return folder / name;
}

struct CommandCase {
    const char *name;
    std::vector<std::string> args;
};

// gtest accepts only letters, digits and underscores here, and a name may occur once per suite, so
// a new row needs a label that keeps to both.
std::string CaseName(const ::testing::TestParamInfo<CommandCase> &info) { return info.param.name; }

// Each command once more with --trace before it: every host call is printed on stderr only.
class TraceOfEveryCommand : public ::testing::TestWithParam<CommandCase> {};

TEST_P(TraceOfEveryCommand, GoesToStderrAndLeavesStdoutToTheCommand) {
    std::vector<std::string> args = {"--trace"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    const vx::test::ChildRun run = vx::test::RunVxhost(args, Scratch(std::string("trace-") + GetParam().name));
    EXPECT_EQ(run.status, 0) << run.err;
    // Finding the call on stderr first gives the two stdout checks their meaning: they cannot pass
    // merely because nothing was traced.
    EXPECT_NE(run.err.find("Basic Suite.AllocateHostBlock("), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find("Basic Suite.AllocateHostBlock("), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Module.main("), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    Commands, TraceOfEveryCommand,
    ::testing::Values(CommandCase{"info", {"info", kModule}}, CommandCase{"run", {"run", kScenario, "--module", kModule}},
                      CommandCase{"dialog", {"dialog", kModule}},
                      CommandCase{"convert", {"convert", kModule, kDrawing, "-o", Scratch("traced.svg").string()}},
                      CommandCase{"blend",
                                  {"blend", kModule, kDrawing, "--from", "sun", "--to", "pond", "--steps", "2", "-o",
                                   Scratch("blended.svg").string()}}),
    CaseName);

struct ErrorCase {
    const char *name;
    std::vector<std::string> args;
    // Compared as the start of a line, so a row may stop early, as "/dev/null: " does, and leave
    // the rest of the wording open.
    std::string message;  // after "vxhost COMMAND: "
};

class ErrorOfEveryCommand : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ErrorOfEveryCommand, IsALineOnStderrNamingTheCommand) {
    const vx::test::ChildRun run = vx::test::RunVxhost(GetParam().args, Scratch(std::string("error-") + GetParam().name));
    EXPECT_NE(run.status, 0);
    // The command name is taken from args[0], not from the label: the "usage" row expects "vxhost
    // convert: --output is required".
    const std::string expected = "vxhost " + GetParam().args[0] + ": " + GetParam().message;
    // The message must begin a line, either the first one or one after a newline, so other lines
    // may come before it but nothing on its own line may.
    EXPECT_TRUE(run.err.rfind(expected, 0) == 0 || run.err.find("\n" + expected) != std::string::npos) << run.err;
    EXPECT_EQ(run.out.find(GetParam().message), std::string::npos) << run.out;
}

// /dev/null opens but reads as empty, so the rows that use it fail on the content and not on
// opening, unlike the /nonexistent ones.
INSTANTIATE_TEST_SUITE_P(
    Commands, ErrorOfEveryCommand,
    ::testing::Values(
        ErrorCase{"info", {"info", "/nonexistent/formix.vxp"}, "/nonexistent/formix.vxp: cannot open"},
        ErrorCase{"run", {"run", "/dev/null", "--module", kModule}, "/dev/null: "},
        ErrorCase{"dialog", {"dialog", kModule, "--translations", "/dev/null"}, "/dev/null"},
        ErrorCase{"convert", {"convert", kModule, "/nonexistent/in.svg", "-o", Scratch("never.svg").string()},
                  "/nonexistent/in.svg: cannot be read"},
        ErrorCase{"blend",
                  {"blend", kModule, kDrawing, "--from", "nosuch", "--to", "pond", "--steps", "2", "-o",
                   Scratch("never.svg").string()},
                  kDrawing + ": no object has the id \"nosuch\""},
        ErrorCase{"usage", {"convert", kModule, kDrawing}, "--output is required"}),
    [](const ::testing::TestParamInfo<ErrorCase> &info) { return std::string(info.param.name); });

TEST(Version, NamesVxhostAndTheModuleInterfaceItServes) {
    const vx::test::ChildRun run = vx::test::RunVxhost({"--version"}, Scratch("version"));
    EXPECT_EQ(run.status, 0) << run.err;
    // With a start position of 0, rfind can match only at the very beginning, so this demands that
    // stdout starts with "vxhost ".
    EXPECT_EQ(run.out.rfind("vxhost ", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("module interface version " + std::to_string(vx::kHostInterfaceVersion)), std::string::npos)
        << run.out;
}

}  // namespace
