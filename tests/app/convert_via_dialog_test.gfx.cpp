// vxhost convert --via-dialog: the whole user path (menu item -> Edit
// Parameters -> scripted Shape Options dialog -> OK -> Go Live) gives the
// same outlines as writing the same parameters directly.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/convert_job.h"
#include "host/vx_abi.h"

namespace vx::test {
namespace {

namespace fs = std::filesystem;

// Converts the bundled drawing with a scripted dialog and holds the outcome against the same
// parameters given as options, or against the expected failure. Script writes the actions to a
// file whose path goes into viaDialog, Options derives the SVG and JSON paths from one name, Run
// keeps what was written to stderr, and Results reduces a report to its outlines. Runs within one
// test share a folder and a preferences file, and the folder is kept if the test fails.
class ConvertViaDialog : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("formix_via_dialog_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                "_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir_);
    }
    std::string Path(const std::string &name) const { return (dir_ / name).string(); }
    ConvertOptions Options(const std::string &name) const {
        ConvertOptions o;
        o.module = FORMIX_MODULE_PATH;
        o.input = std::string(FORMIX_EXAMPLES_DIR) + "/drawing.svg";
        o.output = Path(name + ".svg");
        o.json = Path(name + ".json");
        // With preferences of its own, a test does not depend on what the user's real ones hold.
        o.prefs = Path("preferences.json");
        return o;
    }
    int Run(const ConvertOptions &o) {
        err_.str("");
        std::ostringstream out;
        return RunConvert(o, out, err_);
    }
    // Keeps only each object's result, keyed by id, so the two ways of converting can be compared
    // by outline alone, whatever their reports say about parameters. Of two objects with the same
    // id the later one would stay.
    nlohmann::json Results(const std::string &name) const {
        std::ifstream in(Path(name + ".json"));
        const nlohmann::json report = nlohmann::json::parse(in);
        nlohmann::json results = nlohmann::json::object();
        for (const auto &object : report["objects"]) results[object["id"].get<std::string>()] = object["result"];
        return results;
    }
    // The file name is fixed, so a second script in the same test would replace the first.
    std::string Script(const std::string &text) const {
        std::ofstream(Path("script.json")) << text;
        return Path("script.json");
    }
    std::ostringstream err_;
    fs::path dir_;
};

TEST_F(ConvertViaDialog, AScriptedEditGivesTheOutlinesOfTheSameParametersWrittenDirectly) {
    ConvertOptions edited = Options("edited");
    edited.shape = 1;  // invoked through the Rounded Rectangle menu item
    // Items 7, 9 and 18 receive what the direct run below gets as width 144, height 72 and radius
    // 12.5.
    edited.viaDialog = Script(R"({"actions": [
        {"action": "click", "item": 5},
        {"action": "set_text", "item": 7, "text": "144"},
        {"action": "set_text", "item": 9, "text": "72"},
        {"action": "set_text", "item": 18, "text": "12.5"},
        {"action": "ok"}]})");
    ASSERT_EQ(Run(edited), 0) << err_.str();

    ConvertOptions direct = Options("direct");
    direct.shape = 1;
    direct.absolute = std::pair{144.0f, 72.0f};
    direct.radius = 12.5f;
    ASSERT_EQ(Run(direct), 0) << err_.str();

    nlohmann::json a = Results("edited"), b = Results("direct");
    // Two empty reports would be equal too, so the comparison needs at least one object.
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    // The dialog's work really is in the result: a 144 x 72 rounded rectangle has eight anchors.
    EXPECT_EQ(a["sun"]["children"][0]["anchors"].size(), 8u) << a["sun"].dump();
}

TEST_F(ConvertViaDialog, ACancelledDialogLeavesTheObjectUnconvertedAndSaysSo) {
    ConvertOptions o = Options("cancelled");
    o.select = {"sun"};
    // A field is changed before the cancel, so there is an edit for the cancel to discard.
    o.viaDialog = Script(R"({"actions": [{"action": "set_text", "item": 13, "text": "40"}, {"action": "cancel"}]})");
    // Cancelling fails the object and not the run, so the report is still written and can be read
    // below.
    EXPECT_EQ(Run(o), 2);
    EXPECT_NE(err_.str().find("sun: Edit Parameters answered 'STOP' (the dialog was cancelled)"), std::string::npos)
        << err_.str();
    // The report says so too: the object's code is what Edit Parameters answered.
    std::ifstream in(o.json);
    const nlohmann::json report = nlohmann::json::parse(in);
    ASSERT_EQ(report["objects"].size(), 1u) << report.dump();
    EXPECT_EQ(report["objects"][0]["id"], "sun");
    // The same answer that the message prints as 'STOP', here compared as a number with the host's
    // constant.
    EXPECT_EQ(report["objects"][0]["code"].get<VxErr>(), kVxErrUserCancelled) << report.dump();
}

TEST_F(ConvertViaDialog, AScriptTheDialogCannotFollowIsAnErrorAndNothingIsWritten) {
    ConvertOptions o = Options("broken");
    o.viaDialog = Script(R"({"actions": [{"action": "set_text", "item": 99, "text": "1"}, {"action": "ok"}]})");
    // A script that cannot be played stops the whole run with 1, unlike a cancelled dialog, and
    // the message has to name the item that was not found.
    EXPECT_EQ(Run(o), 1);
    EXPECT_FALSE(fs::exists(o.output));
    EXPECT_NE(err_.str().find("99"), std::string::npos) << err_.str();
}

}  // namespace
}  // namespace vx::test
