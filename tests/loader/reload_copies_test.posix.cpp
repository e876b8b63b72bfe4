// Reload copies of the module: one folder per process, a copy gone as soon as
// its code is unmapped, and the folders of processes that died removed later.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "support/child_process.h"
#include "core/host.h"
#include "loader/plugin_session.h"
#include "loader/reload_folder.h"
#include "support/scratch_folder.h"
#include "suites/suite_catalog.h"

namespace vx::test {
namespace {

namespace fs = std::filesystem;

// The temporary folder points into the test's own folder while it runs.
class PrivateTemporaryFolder {
public:
    explicit PrivateTemporaryFolder(const fs::path &folder) {
        if (const char *old = std::getenv("TMPDIR")) old_ = old;
        ::setenv("TMPDIR", folder.c_str(), 1);
    }
    ~PrivateTemporaryFolder() {
        if (old_.empty()) ::unsetenv("TMPDIR");
        else ::setenv("TMPDIR", old_.c_str(), 1);
    }

private:
    std::string old_;
};

size_t FilesIn(const fs::path &folder) {
    std::error_code ec;
    size_t count = 0;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) ++count;
    return count;
}

pid_t DeadProcess() {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

// A child that has ended but is not reaped yet, as a killed vxhost is until its shell waits for it.
pid_t ZombieProcess() {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    siginfo_t info{};
    ::waitid(P_PID, id_t(pid), &info, WEXITED | WNOWAIT);  // ended, and left unreaped
    return pid;
}

TEST(ReloadCopies, ManyReloadsKeepAtMostOneCopyOnDisk) {
    ScratchFolder scratch;
    PrivateTemporaryFolder temporary(scratch.path());
    const fs::path folder = scratch.path() / ("vxhost-" + std::to_string(::getpid()));
    {
        Host host;
        OfferAllSuites(host);
        ModuleSession session(host);
        std::string error;
        ASSERT_TRUE(session.Open(FORMIX_MODULE_PATH, &error)) << error;
        ASSERT_EQ(session.Startup(), 0);
        std::string previous;
        for (int i = 0; i < 60; ++i) {
            VxErr result = 0;
            ASSERT_TRUE(session.Unload(&result, &error)) << error;
            EXPECT_EQ(FilesIn(folder), 0u) << "after unload " << i;
            ASSERT_TRUE(session.Reload(&result, &error)) << error;
            EXPECT_EQ(fs::path(session.CodePath()).parent_path(), folder);
            EXPECT_NE(session.CodePath(), previous);
            if (!previous.empty()) EXPECT_FALSE(fs::exists(previous)) << previous;
            EXPECT_EQ(FilesIn(folder), 1u) << "after reload " << i;
            previous = session.CodePath();
        }
        EXPECT_EQ(session.Shutdown(), 0);
    }
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(FilesIn(scratch.path()), 0u);
}

TEST(ReloadCopies, TheNextStartRemovesFoldersOfDeadProcessesOnly) {
    ScratchFolder scratch;
    const pid_t dead = DeadProcess();
    const pid_t alsoDead = DeadProcess();
    const fs::path stale = scratch.path() / ("vxhost-" + std::to_string(dead));
    const fs::path oldStyle = scratch.path() / ("vxhost-" + std::to_string(alsoDead) + "-3");
    const pid_t zombie = ZombieProcess();
    const fs::path killed = scratch.path() / ("vxhost-" + std::to_string(zombie));
    const fs::path living = scratch.path() / ("vxhost-" + std::to_string(::getpid()));
    const fs::path other = scratch.path() / "vxhost-notes";
    const fs::path target = scratch.path() / "kept-target";
    for (const fs::path &folder : {stale, oldStyle, killed, living, other, target}) {
        fs::create_directories(folder / "inner");
        std::ofstream(folder / "formix-0-reload7.vxp") << "copy";
    }
    // A link named like a stale folder is not followed and not removed.
    const fs::path link = scratch.path() / ("vxhost-" + std::to_string(DeadProcess()));
    fs::create_directory_symlink(target, link);

    const ChildRun info = RunVxhost({"info", FORMIX_MODULE_PATH}, scratch.path() / "info", "/dev/null",
                                    {"TMPDIR=" + scratch.path().string()});
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_FALSE(fs::exists(oldStyle));
    EXPECT_FALSE(fs::exists(killed));
    ::waitpid(zombie, nullptr, 0);
    EXPECT_TRUE(fs::exists(living / "formix-0-reload7.vxp"));
    EXPECT_TRUE(fs::exists(other / "formix-0-reload7.vxp"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::exists(target / "formix-0-reload7.vxp"));

    // The same scan in process, counting what it removed.
    fs::create_directories(stale);
    EXPECT_EQ(RemoveStaleReloadFolders(scratch.path().string()), 1);
    EXPECT_FALSE(fs::exists(stale));
}

}  // namespace
}  // namespace vx::test
