// The vxhost executable passes the scenario runner's verdict on as its exit status.
#include <gtest/gtest.h>
#include <unistd.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

int RunVxhost(const std::string &scenarioJson) {
    const fs::path file = fs::temp_directory_path() / ("vxhost-exit-status-" + std::to_string(::getpid()) + ".json");
    {
        std::ofstream out(file, std::ios::binary);
        out << scenarioJson;
    }
    // Paths come from the build, not from outside input; quoted for spaces.
    const std::string command = std::string("'") + VXHOST_EXE_PATH + "' run '" + file.string() + "' --module '" +
                                FORMIX_MODULE_PATH + "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    fs::remove(file);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(VxhostExitStatus, FollowsTheScenarioVerdict) {
    EXPECT_EQ(RunVxhost(R"({"steps": [{"step": "startup"}, {"step": "shutdown"}]})"), 0);
    EXPECT_EQ(RunVxhost(R"({"steps": [{"step": "startup", "expect": 1}]})"), 1);
    EXPECT_EQ(RunVxhost(R"({"steps": [{"step": "no_such_step"}]})"), 2);
}

}  // namespace
