// `vxhost dialog` run as a user runs it: the real executable on the built module.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Starts vxhost dialog through the shell and judges its exit status together with all it printed.
// The fixture's File writes a script, translations or preferences into the test's folder and
// returns the path; Run builds the command around the given arguments, captures the output in a
// file and returns both as an Outcome, whose status is -1 if the process did not exit normally.
// Each command names prefs.json in that folder, so a second Run in one test starts from what the
// first left there.
struct Outcome {
    int status = -1;
    std::string output;  // stdout and stderr together
};

class DialogCommand : public ::testing::Test {
protected:
    void SetUp() override {
        // The name depends on the process alone, so tests in one process use the same folder in
        // turn, and removing it in TearDown is what gives the next one an empty start.
        folder = fs::temp_directory_path() / ("vxhost_dialog_command_" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    // An existing file of that name is overwritten.
    std::string File(const std::string &name, const std::string &text) {
        std::string path = (folder / name).string();
        std::ofstream(path) << text;
        return path;
    }
    Outcome Run(const std::string &arguments) {
        std::string log = (folder / "output.txt").string();
        // The fixed paths are quoted here, but the arguments go in as they are because they hold
        // several words; callers quote the paths inside them.
        std::string command = std::string("'") + VXHOST_EXE_PATH + "' dialog '" + FORMIX_MODULE_PATH + "' --prefs '" +
                              (folder / "prefs.json").string() + "' " + arguments + " > '" + log + "' 2>&1";
        Outcome outcome;
        // The order of redirections matters: stdout goes to the log first and stderr then follows
        // it. The other way round, stderr would miss the log.
        int raw = std::system(command.c_str());
        outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::ifstream in(log);
        std::ostringstream text;
        text << in.rdbuf();
        outcome.output = text.str();
        return outcome;
    }
    fs::path folder;
};

TEST_F(DialogCommand, AScriptedEditStoresWhatTheUserSetAndDrawsTheDialog) {
    std::string png = (folder / "dialog.png").string();
    Outcome outcome = Run("--script '" + std::string(FORMIX_EXAMPLES_DIR) + "/dialog/rounded.json' --png '" + png + "'");
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    EXPECT_NE(outcome.output.find("dialog closed with item 1; Edit Parameters answered 0"), std::string::npos) << outcome.output;
    // Each pair is looked for separately, so the order in which the parameters are printed does
    // not matter.
    for (const char *stored : {"\"Shape\":1", "\"AbsWidth\":144.0", "\"AbsHeight\":72.0", "\"CornerRadius\":12.5", "\"Absolute\":1.0"})
        EXPECT_NE(outcome.output.find(stored), std::string::npos) << stored << "\n" << outcome.output;
    // A size above 1000 bytes shows that a picture was written, not what it looks like. If the
    // file is missing, file_size throws and the test fails.
    EXPECT_GT(fs::file_size(png), 1000u);
}

TEST_F(DialogCommand, FailuresSayWhatWentWrongAndExitNonzero) {
    struct Case {
        const char *name;
        std::string arguments;
        const char *message;
    };
    // All script files are written while this table is built, before the first command runs, so
    // each row needs a file name of its own. 1e400 is well-formed JSON text, but a double ends
    // near 1.8e308; for scripts and translations such a number counts as invalid JSON.
    const Case cases[] = {
        {"ActionOnAMissingItem", "--script '" + File("s1.json", R"([{"action": "click", "item": 99}])") + "'",
         "action 1 (click): the dialog has no item 99"},
        {"DisabledField", "--script '" + File("s2.json", R"([{"action": "set_text", "item": 18, "text": "3"}])") + "'",
         "edit_text 18 is disabled"},
        {"MalformedScript", "--script '" + File("s3.json", R"({"actions": [{"action": "jump"}]})") + "'",
         "action 1: unknown action 'jump'"},
        {"UnknownStep", "--png '" + (folder / "x.png").string() + "' --at nowhere", "the script has no step named 'nowhere'"},
        {"BadTranslations", "--translations '" + File("t.json", "[]") + "'", "expected a JSON object"},
        {"ScriptNumberBeyondADouble", "--script '" + File("s4.json", R"([{"action": "click", "item": 1e400}])") + "'",
         "s4.json: not valid JSON"},
        {"TranslationNumberBeyondADouble", "--translations '" + File("t2.json", R"({"a": 1e400})") + "'",
         "t2.json: not valid JSON"},
    };
    for (const Case &c : cases) {
        // Adds the case name to the failures in this round, which otherwise all point at the same
        // lines.
        SCOPED_TRACE(c.name);
        Outcome outcome = Run(c.arguments);
        EXPECT_NE(outcome.status, 0) << outcome.output;
        EXPECT_NE(outcome.output.find(c.message), std::string::npos) << outcome.output;
    }
    // The UnknownStep row asked for this picture, and a step that is not found must not leave one.
    EXPECT_FALSE(fs::exists(folder / "x.png"));
}

TEST_F(DialogCommand, APreferencesFileWithANumberBeyondAnyRangeIsReportedAndKeptAside) {
    const std::string original = R"({"FormixOptions": {"PreviewChanges": {"real": 1e400}}})";
    File("prefs.json", original);
    Outcome outcome = Run("--script '" + std::string(FORMIX_EXAMPLES_DIR) + "/dialog/rounded.json'");
    // Unlike a script with the same number, such a preferences file does not stop the command: it
    // reports the problem, carries on and succeeds.
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    EXPECT_NE(outcome.output.find("holds a number beyond any range (number overflow parsing '1e400')"),
              std::string::npos)
        << outcome.output;
    // The file set aside must equal the original to the last character, so that nothing the user
    // had in it is lost.
    std::ifstream kept(folder / "prefs.json.corrupt");
    std::ostringstream text;
    text << kept.rdbuf();
    EXPECT_EQ(text.str(), original);
    // The bad file has been moved out of the way, so the second run must not mention the
    // preferences file at all.
    Outcome again = Run("--script '" + std::string(FORMIX_EXAMPLES_DIR) + "/dialog/rounded.json'");
    EXPECT_EQ(again.status, 0) << again.output;
    EXPECT_EQ(again.output.find("preferences file"), std::string::npos) << again.output;
}

TEST_F(DialogCommand, CancelLeavesTheParametersAsTheyWere) {
    Outcome outcome = Run("--shape ellipse --script '" + File("c.json", R"([{"action": "set_text", "item": 13, "text": "40"},
                                                                          {"action": "cancel"}])") + "'");
    // Cancelling is a normal end for this command, so it exits with 0, whereas convert answers 2
    // for a cancelled object.
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    EXPECT_NE(outcome.output.find("Edit Parameters answered 'STOP'"), std::string::npos) << outcome.output;
    // The changed field was discarded and nothing else was stored, so the parameters print as an
    // empty object.
    EXPECT_NE(outcome.output.find("parameters: {}"), std::string::npos) << outcome.output;
}

}  // namespace
