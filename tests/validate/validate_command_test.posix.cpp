// vxhost validate as a user and a CI job run it: exit statuses for bad
// arguments, the machine reports, the same runs for the same seed, and
// reproducers that fail the same way on their own.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/child_process.h"

namespace {

namespace fs = std::filesystem;
using vx::test::ChildRun;
using vx::test::RunVxhost;

// Gives a path in one temporary folder per process: the process id in the folder's name keeps
// concurrent runs of this binary apart, while tests in the same process share it. Two calls with
// the same name give the same path. The folder is created as needed, the file or folder named last
// is not.
fs::path Scratch(const std::string &name) {
    const fs::path folder = fs::temp_directory_path() / ("vxhost-validate-test-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    return folder / name;
}

// The broken modules are found relative to the formix module, in broken_modules beside it:
// "leak_on_failure" gives broken_modules/broken_leak_on_failure.vxp.
std::string BrokenModule(const std::string &name) {
    return (fs::path(FORMIX_MODULE_PATH).parent_path() / "broken_modules" / ("broken_" + name + ".vxp")).string();
}

// The summary's lines without their times, which differ from run to run.
std::string WithoutTimes(const std::string &text) {
    // Only digits, a dot, digits, a space and "s" match: "0.42 s" becomes "T", while a whole
    // number such as the 5 in "seed 5" stays and is still compared.
    return std::regex_replace(text, std::regex("[0-9]+\\.[0-9]+ s"), "T");
}

// Returns only the captured part, from "validate" to the end of the line, because RunVxhost takes
// the arguments without the program's name. The first match wins; with no match the result is
// empty, which the caller asserts against.
std::string ReproducerOf(const std::string &output) {
    std::smatch found;
    if (!std::regex_search(output, found, std::regex("reproduce: vxhost (validate [^\n]*)"))) return {};
    return found[1];
}

// Splits at whitespace and knows no quoting, so an argument in the line must not contain a space.
std::vector<std::string> Words(const std::string &line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

TEST(ValidateCommand, BadArgumentsAndFilesThatAreNoModuleExitWithTwo) {
    const fs::path text = Scratch("not-a-module.vxp");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a child process opens it.
    std::ofstream(text) << "just text\n";
    struct Case {
        std::vector<std::string> args;
        const char *says;
    } cases[] = {
        {{"validate", FORMIX_MODULE_PATH, "--strictness", "11"}, "outside 1 to 10"},
        {{"validate", FORMIX_MODULE_PATH, "--strictness", "0"}, "outside 1 to 10"},
        {{"validate", FORMIX_MODULE_PATH, "--only", "dispatch,nonsense"}, "\"nonsense\", which is no check"},
        {{"validate", FORMIX_MODULE_PATH, "--skip", "binaryy"}, "\"binaryy\", which is no check"},
        {{"validate", FORMIX_MODULE_PATH, "--timeout", "0"}, "positive number of seconds"},
        {{"validate", FORMIX_MODULE_PATH, "--case", "3"}, "exactly one check"},
        {{"validate", text.string()}, "not-a-module.vxp"},
        {{"validate", Scratch("missing.vxp").string()}, "missing.vxp"},
        {{"validate"}, "name the module"},
    };
    // Every case ends with the same status, so the fragment expected on stderr is what shows that
    // the intended refusal was reached and not another one. EXPECT lets the remaining cases run
    // after a mismatch.
    for (const Case &c : cases) {
        const ChildRun run = RunVxhost(c.args, Scratch("bad"));
        EXPECT_EQ(run.status, 2) << c.says << "\n" << run.out << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
}

TEST(ValidateCommand, ReportsNameEveryCheckAndTheSeed) {
    const fs::path json = Scratch("report.json"), junit = Scratch("report.xml");
    const ChildRun run = RunVxhost({"validate", FORMIX_MODULE_PATH, "--only", "binary,dispatch,start_stop", "--seed", "99",
                                    "--jobs", "2", "--json", json.string(), "--junit", junit.string()},
                                   Scratch("reports"));
    // A failed run stops the test here, before its report files are read and parsed.
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("seed 99"), std::string::npos) << run.out;
    const nlohmann::json report = nlohmann::json::parse(vx::test::ReadWhole(json));
    EXPECT_EQ(report["seed"], 99);
    // No --strictness is passed above, so this pins the default of 5.
    EXPECT_EQ(report["strictness"], 5);
    EXPECT_EQ(report["passed"], true);
    // The count must equal the three names given to --only; it also keeps the loop below from
    // passing on an empty list.
    ASSERT_EQ(report["checks"].size(), 3u);
    for (const auto &check : report["checks"]) EXPECT_EQ(check["verdict"], "passed") << check.dump();
    const std::string xml = vx::test::ReadWhole(junit);
    EXPECT_NE(xml.find("<testsuites tests=\"3\" failures=\"0\""), std::string::npos) << xml;
    for (const char *name : {"binary", "dispatch", "start_stop"})
        EXPECT_NE(xml.find("<testcase classname=\"validate\" name=\"" + std::string(name) + "\""), std::string::npos) << xml;
    EXPECT_FALSE(fs::exists(json.string() + ".partial"));
}

TEST(ValidateCommand, TheSameSeedGivesTheSameRunsAndAnotherSeedOthers) {
    // A module that fails is needed here: its summary describes the edits that showed the fault,
    // and those depend on the seed.
    const std::vector<std::string> args = {"validate", BrokenModule("cancel_keeps_edits"), "--only", "edit_parameters,go_live",
                                           "--keep-going", "--jobs", "2"};
    auto run = [&](const char *seed) {
        std::vector<std::string> withSeed = args;
        withSeed.insert(withSeed.end(), {"--seed", seed});
        return RunVxhost(withSeed, Scratch("seeded"));
    };
    // The two runs with seed 5 must agree with each other, and the run with seed 6 must differ
    // from them.
    const ChildRun first = run("5"), again = run("5"), other = run("6");
    EXPECT_EQ(first.status, 1) << first.out;
    // Checks finish in any order; the summary that follows lists them in a fixed one.
    auto summary = [](const ChildRun &r) { return WithoutTimes(r.out.substr(std::min(r.out.find("\ncheck "), r.out.size()))); };
    // If a run prints no line starting with "check ", find returns npos, std::min turns it into
    // the text's size, and the summary is empty instead of substr throwing.
    EXPECT_EQ(summary(first), summary(again));
    // The generated user actions differ, so the edits that show the fault do too.
    EXPECT_NE(summary(first), summary(other));
}

TEST(ValidateCommand, EachReproducerFailsTheSameWayAlone) {
    const std::pair<const char *, const char *> cases[] = {
        {"leak_on_failure", "fault_sweep"}, {"crash_on_null_answer", "fault_sweep"}, {"cancel_keeps_edits", "edit_parameters"}};
    // Runs each module twice: once with the whole check, then with the command line that the first
    // run printed, and compares the two failures.
    for (const auto &[module, check] : cases) {
        const ChildRun full =
            RunVxhost({"validate", BrokenModule(module), "--only", check, "--seed", "3", "--jobs", "2"}, Scratch("full"));
        ASSERT_EQ(full.status, 1) << full.out << full.err;
        const std::string reproducer = ReproducerOf(full.out);
        ASSERT_FALSE(reproducer.empty()) << full.out;
        EXPECT_NE(reproducer.find("--case "), std::string::npos) << reproducer;
        std::smatch first;
        // Captures the check's name and the reason after its time. The match holds iterators into
        // full.out, so that string must stay alive and unchanged while first is used.
        ASSERT_TRUE(std::regex_search(full.out, first, std::regex("\nFAIL +([a-z_]+) +[0-9.]+ s  ([^\n]*)")));
        const ChildRun alone = RunVxhost(Words(reproducer), Scratch("alone"));
        EXPECT_EQ(alone.status, 1) << reproducer << "\n" << alone.out;
        EXPECT_NE(alone.out.find("FAIL " + std::string(first[1])), std::string::npos) << alone.out;
        // The reason names the same request and fault (the journal's numbers may differ in a run alone).
        const std::string reason = first[2];
        // Keeps the part of the reason before the first ": "; without one, find returns npos and
        // the whole reason is compared.
        const std::string request = reason.substr(0, reason.find(": "));
        EXPECT_NE(alone.out.find(request), std::string::npos) << request << "\n" << alone.out;
    }
}

}  // namespace
