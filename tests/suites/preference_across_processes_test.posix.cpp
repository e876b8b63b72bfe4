// The Preview preference outlives the vxhost process: each run of
// `vxhost dialog` reads what the previous run stored in the same --prefs file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

std::string Quoted(const fs::path &path) { return "'" + path.string() + "'"; }

TEST(PreferenceAcrossProcesses, EachRunStartsFromWhatTheLastOneStored) {
    const fs::path folder = fs::temp_directory_path() / ("formix_prefs_across_processes_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path prefs = folder / "preferences.json";
    const fs::path toggle = folder / "toggle.json", ok = folder / "ok.json";
    std::ofstream(toggle) << R"([{"action": "toggle", "item": 20}, {"action": "ok"}])";
    std::ofstream(ok) << R"([{"action": "ok"}])";

    struct Run {
        const fs::path *script;
        const char *extra;
        bool stored;  // PreviewChanges after the run
    } runs[] = {
        {&toggle, "", true},   // no file yet: the box opens off and is turned on
        {&ok, "", true},       // a new process opens with it on and leaves it on
        {&toggle, "", false},  // so toggling turns it off
        {&ok, "", false},
        {&toggle, "", true},
        {&ok, "--no-preview", false},  // a host that cannot preview stores false
    };
    int number = 0;
    for (const Run &run : runs) {
        ++number;
        // Leak checking of the child is off: fontconfig keeps its caches to the end of any process that draws text.
        const std::string command = "ASAN_OPTIONS=detect_leaks=0 " + Quoted(VXHOST_EXE_PATH) + " dialog " + Quoted(FORMIX_MODULE_PATH) + " --prefs " +
                                    Quoted(prefs) + " --script " + Quoted(*run.script) + " " + run.extra +
                                    " > /dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << "run " << number << ": " << command;
        std::ifstream in(prefs);
        nlohmann::json stored = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(stored.is_discarded()) << "run " << number << " left an unreadable file";
        EXPECT_EQ(stored["FormixOptions"]["PreviewChanges"]["boolean"], run.stored) << "after run " << number;
    }
    fs::remove_all(folder);
}

}  // namespace
