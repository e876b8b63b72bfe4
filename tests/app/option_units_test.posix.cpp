// convert's length options take units; the report shows the points stored.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/child_process.h"
#include "support/scratch_folder.h"

namespace vx::test {
namespace {

const std::string kDrawing = std::string(FORMIX_EXAMPLES_DIR) + "/drawing.svg";

// Each case runs the real convert command as a child process and reads the result back from its
// JSON report, so option parsing, storage and reporting are checked together.
TEST(OptionUnits, LengthsAreStoredInPoints) {
    struct Case {
        std::vector<std::string> options;
        // Expected values are in points. 5mm gives 5 * 72 / 25.4, about 14.17, and 2cm gives about
        // 56.69. A bare 12 stays 12, 16px is expected as 16, so a pixel counts as one point, and
        // 1pc is 12. Absolute records which of the two size options was used.
        std::vector<std::pair<const char *, double>> stored;
    } cases[] = {
        {{"--shape", "rounded", "--radius", "5mm"}, {{"CornerRadius", 5 * 72 / 25.4}}},
        {{"--shape", "rounded", "--radius", "12"}, {{"CornerRadius", 12}}},
        {{"--absolute", "1in,2cm"}, {{"AbsWidth", 72}, {"AbsHeight", 2 * 72 / 2.54}, {"Absolute", 1}}},
        {{"--relative", "16px,1pc"}, {{"RelWidth", 16}, {"RelHeight", 12}, {"Absolute", 0}}},
    };
    ScratchFolder scratch;
    for (const Case &c : cases) {
        std::vector<std::string> args = {"convert", FORMIX_MODULE_PATH, kDrawing, "-o", scratch / "out.svg", "--json",
                                         scratch / "out.json", "--select", "sun"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const ChildRun run = RunVxhost(args, scratch.path() / "run");
        // This must stop the test: the cases share one out.json, so after a failed run the next
        // lines could read the report of the case before.
        ASSERT_EQ(run.status, 0) << c.options[1] << ": " << run.err;
        const nlohmann::json report = nlohmann::json::parse(ReadWhole(scratch / "out.json"));
        const nlohmann::json &params = report["objects"][0]["params"];
        for (const auto &[key, points] : c.stored) EXPECT_NEAR(params[key].get<double>(), points, 1e-4) << key;
    }
}

TEST(OptionUnits, AWrongLengthNamesTheOptionAndTheText) {
    // 1e39 fits a double but lies above the largest float, about 3.4e38. That message quotes just
    // the half at fault, while a wrong number of lengths quotes the whole text.
    const std::pair<std::vector<std::string>, const char *> cases[] = {
        {{"--radius", "5 furlong"}, "--radius: \"5 furlong\": unknown unit \"furlong\""},
        {{"--absolute", "40mm"}, "--absolute: \"40mm\" is not two lengths written W,H"},
        {{"--relative", "4,5,6"}, "--relative: \"4,5,6\" is not two lengths"},
        {{"--absolute", "40,1e39"}, "--absolute: \"1e39\" is too large for a length"},
    };
    ScratchFolder scratch;
    for (const auto &[options, expect] : cases) {
        std::vector<std::string> args = {"convert", FORMIX_MODULE_PATH, kDrawing, "-o", scratch / "out.svg"};
        args.insert(args.end(), options.begin(), options.end());
        const ChildRun run = RunVxhost(args, scratch.path() / "run");
        EXPECT_NE(run.status, 0) << options[1];
        EXPECT_NE(run.err.find(expect), std::string::npos) << run.err;
        // The path is the same in each case and nothing in the test creates it, so a rejected
        // option must be caught before the drawing is written.
        EXPECT_FALSE(std::filesystem::exists(scratch / "out.svg"));
    }
    const ChildRun help = RunVxhost({"convert", "--help"}, scratch.path() / "help");
    EXPECT_NE(help.out.find("a bare number is points (72 per inch)"), std::string::npos) << help.out;
}

}  // namespace
}  // namespace vx::test
