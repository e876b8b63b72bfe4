// The outputs of one run: refused before anything is made when they collide or
// cannot be written, and put in place together or not at all.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <thread>

#include "support/child_process.h"
#include "core/output_set.h"
#include "support/scratch_folder.h"

namespace vx::test {
namespace {

namespace fs = std::filesystem;

// Nothing but the files a test made: no temporary or kept-aside file is left.
std::vector<std::string> Leftovers(const fs::path &folder) {
    std::vector<std::string> found;
    for (const auto &entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // The marks are looked for anywhere in the name because a varying part follows them: the
        // rename test below expects b.json.part- and then the process id.
        if (name.find(".part-") != std::string::npos || name.find(".old-") != std::string::npos) found.push_back(name);
    }
    return found;
}

// One set of outputs that Check must refuse. declare both makes the files the case needs and
// declares the outputs, and expect is a part of the message, since the full text also holds the
// scratch folder's path.
struct Refusal {
    const char *label;
    std::function<void(const ScratchFolder &, OutputSet &)> declare;
    const char *expect;
};

TEST(OutputSet, RefusesCollidingAndUnwritableOutputsBeforeAnythingIsWritten) {
    const Refusal cases[] = {
        {"two spellings of one file",
         [](const ScratchFolder &s, OutputSet &o) {
             fs::create_directories(s.path() / "sub");
             o.AddOutput(s / "a.svg", "SVG");
             o.AddOutput(s / "sub/../a.svg", "report");
         },
         "sub/../a.svg: the report would go to the same file as the SVG"},
        {"a hard link of another output",
         [](const ScratchFolder &s, OutputSet &o) {
             s.Write("a.svg", "old");
             // Both names lead to the same inode, so no comparison of paths, even resolved ones,
             // would show that they are one file.
             fs::create_hard_link(s / "a.svg", s / "b.json");
             o.AddOutput(s / "a.svg", "SVG");
             o.AddOutput(s / "b.json", "report");
         },
         "b.json: the report would go to the same file as the SVG"},
        {"a link to a file not made yet, and that file",
         [](const ScratchFolder &s, OutputSet &o) {
             // The link dangles, so there is no inode to compare yet; the collision shows only
             // when the link's relative target is resolved in the link's own folder.
             fs::create_symlink("later.svg", s / "link.svg");
             o.AddOutput(s / "link.svg", "SVG");
             o.AddOutput(s / "later.svg", "PNG");
         },
         "later.svg: the PNG would go to the same file as the SVG"},
        {"the input under another name",
         [](const ScratchFolder &s, OutputSet &o) {
             s.Write("in.svg", "<svg/>");
             fs::create_symlink(s / "in.svg", s / "alias.svg");
             o.AddInput(s / "in.svg", "drawing");
             o.AddOutput(s / "out.svg", "SVG");
             o.AddOutput(s / "alias.svg", "PNG");
         },
         "alias.svg: the PNG would overwrite the drawing"},
        {"the module",
         [](const ScratchFolder &s, OutputSet &o) {
             o.AddInput(FORMIX_MODULE_PATH, "module");
             o.AddOutput(s / "out.svg", "SVG");
             o.AddOutput(FORMIX_MODULE_PATH, "report");
         },
         "the report would overwrite the module"},
        {"standard output twice",
         [](const ScratchFolder &, OutputSet &o) {
             o.AddOutput("-", "SVG");
             // The dash and /dev/stdout are two ways to name one stream, and the message adds
             // which stream it is.
             o.AddOutput("/dev/stdout", "report");
         },
         "/dev/stdout: the report would go to the same file as the SVG (standard output)"},
        {"a folder",
         [](const ScratchFolder &s, OutputSet &o) { o.AddOutput(s.path().string(), "SVG"); },
         "is a folder; name a file to write the SVG to"},
        {"a missing folder",
         [](const ScratchFolder &s, OutputSet &o) {
             // This output is fine by itself. The loop below checks that ok.svg was not made, so
             // one bad output must hold back the good one too.
             o.AddOutput(s / "ok.svg", "SVG");
             o.AddOutput(s / "nodir/a.json", "report");
         },
         "nodir/a.json: the folder " },
        {"a read-only file",
         [](const ScratchFolder &s, OutputSet &o) {
             s.Write("locked.svg", "old");
             // The three read bits make 0444, the mode the message quotes. Root could write to
             // such a file regardless, so when the test runs as root the refusal has to come from
             // the mode bits.
             fs::permissions(s / "locked.svg", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
             o.AddOutput(s / "locked.svg", "SVG");
         },
         "locked.svg: the file is read-only (mode 0444); vxhost does not replace a read-only file"},
        {"a link loop",
         [](const ScratchFolder &s, OutputSet &o) {
             // Each link names the other, so following either one never arrives at a file.
             fs::create_symlink("loop2", s / "loop1");
             fs::create_symlink("loop1", s / "loop2");
             o.AddOutput(s / "loop1", "SVG");
         },
         "loop1: too many levels of symbolic links"},
    };
    for (const Refusal &c : cases) {
        // Each case gets its own folder and set, so files and declarations do not carry over to
        // the next.
        ScratchFolder scratch;
        OutputSet outputs;
        c.declare(scratch, outputs);
        std::string error;
        EXPECT_FALSE(outputs.Check(&error)) << c.label;
        EXPECT_NE(error.find(c.expect), std::string::npos) << c.label << ": " << error;
        // The cases declare one or two outputs, so the number of texts is taken from the set.
        std::vector<std::string_view> contents(outputs.Given().size(), "new");
        EXPECT_FALSE(outputs.Commit(contents, &error)) << c.label << ": an unchecked set must not write";
        EXPECT_FALSE(fs::exists(scratch / "ok.svg")) << c.label;
        // An ELF file starts with the byte 0x7F and then the letters ELF, which are bytes 1 to 3.
        // Had the module been overwritten with "new", this would give "ew".
        EXPECT_EQ(ReadWhole(FORMIX_MODULE_PATH).substr(1, 3), "ELF");
        EXPECT_TRUE(Leftovers(scratch.path()).empty()) << c.label;
        // Where a case made one of these files it held "old". In the first case a.svg was not
        // made, so finding one with "new" in it would fail here as well.
        for (const char *name : {"a.svg", "locked.svg"})
            if (fs::exists(scratch / name)) EXPECT_EQ(ReadWhole(scratch / name), "old") << c.label;
    }
}

TEST(OutputSet, FollowsLinksKeepsModesAndWritesStreamsAsTheyAre) {
    ScratchFolder scratch;
    scratch.Write("target.svg", "old");
    // Under the common umask of 022 a newly created file would get 0644, so 0640 here and 0604
    // below can only come from the files being replaced.
    fs::permissions(scratch / "target.svg", fs::perms(0640));
    fs::create_symlink("target.svg", scratch / "link.svg");
    scratch.Write("report.json", "old");
    fs::permissions(scratch / "report.json", fs::perms(0604));
    const std::string fifo = scratch / "stream";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const bool root = ::geteuid() == 0;
    if (root) {
        // Only root can make a device node; a copy of /dev/null inside the test's folder is safe to get wrong.
        ASSERT_EQ(::mknod((scratch / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
        // Only root can give a file away. The foreign owner lets the check further down tell a
        // kept owner from that of the process.
        ASSERT_EQ(::chown((scratch / "report.json").c_str(), 4321, 4321), 0);
    }

    OutputSet outputs;
    outputs.AddOutput(scratch / "link.svg", "SVG");
    outputs.AddOutput(scratch / "report.json", "report");
    outputs.AddOutput(fifo, "PNG");
    if (root) outputs.AddOutput(scratch / "null", "log");
    std::string error;
    ASSERT_TRUE(outputs.Check(&error)) << error;
    std::string streamed;
    // Opening a FIFO for writing normally waits until someone opens it for reading, so the reader
    // must be running on its own thread before Commit is called.
    std::thread reader([&] { streamed = ReadWhole(fifo); });
    // The texts stand in the order of the AddOutput calls, with the root-only device last in both.
    std::vector<std::string_view> contents = {"new svg", "new report", "picture bytes"};
    if (root) contents.push_back("discarded");
    const bool committed = outputs.Commit(contents, &error);
    // The join comes before the assertion because a failed ASSERT returns from the test, and
    // destroying a thread that is still joinable ends the program.
    reader.join();
    ASSERT_TRUE(committed) << error;

    // The new bytes must land in target.svg while link.svg stays a link; replacing the link itself
    // would leave target.svg with its old text.
    EXPECT_TRUE(fs::is_symlink(scratch / "link.svg"));
    EXPECT_EQ(ReadWhole(scratch / "target.svg"), "new svg");
    EXPECT_EQ(fs::status(scratch / "target.svg").permissions(), fs::perms(0640));
    EXPECT_EQ(ReadWhole(scratch / "report.json"), "new report");
    struct stat report {};
    ASSERT_EQ(::stat((scratch / "report.json").c_str(), &report), 0);
    // The mask drops the file type bits from st_mode and keeps the permission, set-id and sticky
    // bits.
    EXPECT_EQ(report.st_mode & 07777, 0604u);
    if (root) EXPECT_EQ(report.st_uid, 4321u);
    EXPECT_EQ(streamed, "picture bytes");
    // The FIFO and the device must be written to as they stand; putting a finished file in their
    // place would turn them into regular files.
    EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);
    if (root) EXPECT_EQ(fs::status(scratch / "null").type(), fs::file_type::character);
    EXPECT_TRUE(Leftovers(scratch.path()).empty());
}

TEST(OutputSet, AFailureLeavesEveryOutputAsItWas) {
    struct Case {
        const char *label;
        // Running this after Check means that the failure can only come up inside Commit.
        std::function<void(const ScratchFolder &)> spoil;  // after the check, before the commit
        const char *second;
        const char *expect;
    } cases[] = {
        {"a full device", [](const ScratchFolder &) {}, "/dev/full", "/dev/full: cannot write the report: No space left"},
        {"a folder gone meanwhile", [](const ScratchFolder &s) { fs::remove_all(s.path() / "sub"); }, "sub/b.json",
         "b.json: cannot write the report"},
    };
    for (const Case &c : cases) {
        ScratchFolder scratch;
        fs::create_directories(scratch.path() / "sub");
        scratch.Write("a.svg", "old");
        OutputSet outputs;
        outputs.AddOutput(scratch / "a.svg", "SVG");
        // /dev/full is absolute and is used as it is, while sub/b.json is joined to the scratch
        // folder. The device passes Check, as it refuses bytes only when they are written.
        outputs.AddOutput(c.second[0] == '/' ? std::string(c.second) : scratch / c.second, "report");
        std::string error;
        ASSERT_TRUE(outputs.Check(&error)) << c.label << ": " << error;
        c.spoil(scratch);
        EXPECT_FALSE(outputs.Commit({"new svg", "new report"}, &error)) << c.label;
        EXPECT_NE(error.find(c.expect), std::string::npos) << c.label << ": " << error;
        // a.svg is declared first and could have been written without trouble, so its old text
        // shows that it was not replaced ahead of the failing output.
        EXPECT_EQ(ReadWhole(scratch / "a.svg"), "old") << c.label;
        EXPECT_TRUE(Leftovers(scratch.path()).empty()) << c.label;
    }
}

// A rename that fails after others succeeded puts those back: the old file again, or no file where there was none.
TEST(OutputSet, ARenameThatFailsUndoesTheOnesBeforeIt) {
    ScratchFolder scratch;
    scratch.Write("a.svg", "old");
    const std::string fifo = scratch / "stream";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    OutputSet outputs;
    outputs.AddOutput(scratch / "a.svg", "SVG");
    // c.svg does not exist beforehand, so undoing its rename means removing it, whereas a.svg has
    // to get its old text back.
    outputs.AddOutput(scratch / "c.svg", "copy");
    outputs.AddOutput(fifo, "PNG");
    outputs.AddOutput(scratch / "b.json", "report");
    std::string error;
    ASSERT_TRUE(outputs.Check(&error)) << error;
    // The stream is written after every temporary file exists and before any rename: take the
    // report's temporary file away then, as another program might.
    const std::string reportTemporary = scratch / ("b.json.part-" + std::to_string(::getpid()));
    std::string streamed;
    // The thread removes the temporary file before it opens the FIFO. Commit cannot finish writing
    // the stream until then, so the file is surely gone when the renames start.
    std::thread reader([&] {
        while (!fs::exists(reportTemporary)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        fs::remove(reportTemporary);
        streamed = ReadWhole(fifo);
    });
    // The report is declared last, after a.svg and c.svg, so that there are earlier renames to
    // take back when its own fails.
    const bool committed = outputs.Commit({"new svg", "new copy", "picture", "new report"}, &error);
    reader.join();
    EXPECT_FALSE(committed);
    EXPECT_NE(error.find("b.json: cannot put the finished report in place"), std::string::npos) << error;
    EXPECT_EQ(ReadWhole(scratch / "a.svg"), "old");
    EXPECT_FALSE(fs::exists(scratch / "c.svg"));
    EXPECT_FALSE(fs::exists(scratch / "b.json"));
    EXPECT_TRUE(Leftovers(scratch.path()).empty());
}

// A file that stops taking bytes part way through a produced output (here the size limit of
// the process, as a full disk would) fails the commit with the reason, leaving nothing new.
TEST(OutputSet, AProducedOutputThatCannotBeWrittenWholeReplacesNothing) {
    ScratchFolder scratch;
    scratch.Write("a.svg", "old");
    OutputSet outputs;
    outputs.AddOutput(scratch / "a.svg", "SVG");
    std::string error;
    ASSERT_TRUE(outputs.Check(&error)) << error;
    struct rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    // Only the soft limit is lowered. The hard limit stays as it was, which lets an unprivileged
    // process raise the soft one again afterwards.
    struct rlimit limited = before;
    limited.rlim_cur = 3 << 20;
    // Going over the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, write fails with EFBIG instead, the "File too large" expected below.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool committed = outputs.CommitProduced({[](OutputSink &sink) {
                                                      const std::string piece(100000, 'x');
                                                      // The 50 pieces make 5000000 bytes against a limit
                                                      // of 3145728, so 31 pieces fit and the 32nd crosses
                                                      // it.
                                                      for (int i = 0; i < 50; ++i) sink.Write(piece);
                                                  }},
                                                  &error);
    ::setrlimit(RLIMIT_FSIZE, &before);
    // The handler goes back only after the limit has been lifted, and both before the checks,
    // since they apply to the whole process.
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(committed);
    EXPECT_NE(error.find("a.svg: cannot write the SVG: File too large"), std::string::npos) << error;
    EXPECT_EQ(ReadWhole(scratch / "a.svg"), "old");
    EXPECT_TRUE(Leftovers(scratch.path()).empty());
}

// Side by side, each regular file's producer runs while the others do (each here waits until the
// other has begun); a failure of one still leaves every output as it was.
TEST(OutputSet, ProducesRegularFilesSideBySide) {
    ScratchFolder scratch;
    fs::create_directories(scratch.path() / "sub");
    scratch.Write("a.svg", "old");
    std::atomic<int> begun{0};
    auto producer = [&](std::string text, bool *sawTheOther) {
        // The text is copied into the returned function because the parameter is gone once
        // producer returns; the counter is shared by reference.
        return [&, text, sawTheOther](OutputSink &sink) {
            ++begun;
            // The deadline turns a sequential run into a failure instead of a hang: the first
            // producer would give up after 20 seconds having counted 1, and the second would then
            // count 2.
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (begun < 2 && std::chrono::steady_clock::now() < giveUp)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            *sawTheOther = begun == 2;
            // The text is written even after giving up, so the commit can still succeed and only
            // the flags tell that the producers did not overlap.
            sink.Write(text);
        };
    };
    {
        OutputSet outputs;
        outputs.AddOutput(scratch / "a.svg", "SVG");
        outputs.AddOutput(scratch / "sub/b.json", "report");
        std::string error;
        ASSERT_TRUE(outputs.Check(&error)) << error;
        bool first = false, second = false;
        // The final argument asks for the producers to run side by side; the other tests leave it
        // out.
        ASSERT_TRUE(outputs.CommitProduced({producer("new svg", &first), producer("{}", &second)}, &error, true))
            << error;
        EXPECT_TRUE(first && second) << "the producers ran one after the other";
        EXPECT_EQ(ReadWhole(scratch / "a.svg"), "new svg");
        EXPECT_EQ(ReadWhole(scratch / "sub/b.json"), "{}");
    }
    OutputSet outputs;
    outputs.AddOutput(scratch / "a.svg", "SVG");
    outputs.AddOutput(scratch / "sub/b.json", "report");
    std::string error;
    ASSERT_TRUE(outputs.Check(&error)) << error;
    fs::remove_all(scratch.path() / "sub");
    // These producers do not wait for each other. With the folder gone one of them might not be
    // started, and a waiting partner would sit out its full deadline.
    auto text = [](std::string bytes) { return [bytes](OutputSink &sink) { sink.Write(bytes); }; };
    EXPECT_FALSE(outputs.CommitProduced({text("newer svg"), text("{}")}, &error, true));
    EXPECT_NE(error.find("b.json: cannot write the report"), std::string::npos) << error;
    // This is the text the first half committed, not "newer svg".
    EXPECT_EQ(ReadWhole(scratch / "a.svg"), "new svg");
    EXPECT_TRUE(Leftovers(scratch.path()).empty());
}

}  // namespace
}  // namespace vx::test
