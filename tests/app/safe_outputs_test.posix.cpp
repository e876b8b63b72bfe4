// convert and dialog write their outputs safely: checked before the module
// runs, never over what the run reads, and all or nothing even when the user
// presses Ctrl-C in the middle of writing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "support/child_process.h"
#include "support/scratch_folder.h"

namespace vx::test {
namespace {

namespace fs = std::filesystem;

// Some tests pass this path as an output too, which is why they compare the module's bytes before
// and after.
const std::string kModule = FORMIX_MODULE_PATH;
const std::string kDrawing = std::string(FORMIX_EXAMPLES_DIR) + "/drawing.svg";

// Looks at the folder itself, not its subfolders. It uses the error_code forms because a running
// child may create and rename files during the scan; a folder that cannot be read counts as having
// no temporary file instead of throwing.
bool HasTemporaryFile(const fs::path &folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().find(".part-") != std::string::npos) return true;
    return false;
}

TEST(SafeOutputs, ConvertRefusesBadOutputsBeforeTheModuleRuns) {
    ScratchFolder scratch;
    // A copy is used because one case names the drawing as an output; if the refusal broke, the
    // copy would be overwritten and not the shared example.
    const std::string in = scratch.Write("in.svg", ReadWhole(kDrawing));
    const std::string moduleBefore = ReadWhole(kModule);
    struct Case {
        std::vector<std::string> outputs;
        // Four cases pair a good ok.svg with a second output that is bad, so an early write of the
        // first would show. The "./ok.svg" case spells the same file differently, which a plain
        // comparison of the two texts would miss.
        const char *expect;
    } cases[] = {
        {{"-o", scratch / "ok.svg", "--json", scratch / "nodir/a.json"}, "nodir/a.json: the folder"},
        {{"-o", scratch / "ok.svg", "--json", kModule}, "the report would overwrite the module"},
        {{"-o", scratch / "ok.svg", "--png", in}, "the PNG would overwrite the drawing"},
        {{"-o", scratch / "ok.svg", "--png", scratch / "./ok.svg"}, "the PNG would go to the same file as the SVG"},
        {{"-o", "-", "--json", "-"}, "the report would go to the same file as the SVG (standard output)"},
    };
    for (const Case &c : cases) {
        std::vector<std::string> args = {"convert", kModule, in};
        args.insert(args.end(), c.outputs.begin(), c.outputs.end());
        const ChildRun run = RunVxhost(args, scratch.path() / "run");
        EXPECT_EQ(run.status, 1) << c.expect;
        EXPECT_NE(run.err.find(c.expect), std::string::npos) << run.err;
        // Refused before the module was even opened.
        EXPECT_EQ(run.out, "");
        // The SVG output is acceptable by itself in the cases that name it, so its absence shows
        // that the outputs are checked together before one of them is written.
        EXPECT_FALSE(fs::exists(scratch / "ok.svg"));
        EXPECT_FALSE(HasTemporaryFile(scratch.path()));
    }
    EXPECT_EQ(ReadWhole(in), ReadWhole(kDrawing));
    EXPECT_EQ(ReadWhole(kModule), moduleBefore);
}

TEST(SafeOutputs, StandardOutputAndLinksAreWrittenThrough) {
    ScratchFolder scratch;
    const ChildRun toStdout = RunVxhost({"convert", kModule, kDrawing, "-o", "-"}, scratch.path() / "run");
    ASSERT_EQ(toStdout.status, 0) << toStdout.err;
    // The drawing is edited in place: it starts as the input does, XML declaration and all.
    EXPECT_EQ(toStdout.out.substr(0, 60), ReadWhole(kDrawing).substr(0, 60));
    // Standard output carries the drawing here, so the progress message has to go to standard
    // error or it would end up inside the SVG.
    EXPECT_NE(toStdout.err.find("wrote standard output"), std::string::npos) << toStdout.err;

    // /dev/stdout is the descriptor, whatever it leads to (here the file capturing it).
    const ChildRun devStdout = RunVxhost({"convert", kModule, kDrawing, "-o", scratch / "a.svg", "--json", "/dev/stdout"},
                                         scratch.path() / "run");
    ASSERT_EQ(devStdout.status, 0) << devStdout.err;
    // rfind with position 0 matches at the start only, so this demands that the report begins at
    // the very first byte, with no message ahead of it.
    EXPECT_EQ(devStdout.out.rfind("{", 0), 0u) << devStdout.out.substr(0, 80);

    scratch.Write("real.svg", "old");
    ::chmod((scratch / "real.svg").c_str(), 0600);
    // The link target is relative and resolves against the folder of the link, so link.svg leads
    // to the real.svg written just above.
    fs::create_symlink("real.svg", scratch / "link.svg");
    const ChildRun linked = RunVxhost({"convert", kModule, kDrawing, "-o", scratch / "link.svg"}, scratch.path() / "run");
    ASSERT_EQ(linked.status, 0) << linked.err;
    // Renaming a finished file over the link's own name would turn the link into a plain file. The
    // link has to survive and the file behind it has to receive the new content.
    EXPECT_TRUE(fs::is_symlink(scratch / "link.svg"));
    EXPECT_NE(ReadWhole(scratch / "real.svg").find("formix:parameters"), std::string::npos);
    // A file replaced by rename takes on the mode of the new file, so the old 0600 must be carried
    // over for the drawing to stay private to its owner.
    EXPECT_EQ(fs::status(scratch / "real.svg").permissions(), fs::perms(0600));
}

TEST(SafeOutputs, DialogPictureIsCheckedAndWrittenTheSameWay) {
    ScratchFolder scratch;
    const std::string moduleBefore = ReadWhole(kModule);
    const ChildRun onModule = RunVxhost({"dialog", kModule, "--png", kModule, "--prefs", scratch / "prefs.json"},
                                        scratch.path() / "run");
    EXPECT_EQ(onModule.status, 1);
    EXPECT_NE(onModule.err.find("the picture would overwrite the module"), std::string::npos) << onModule.err;
    EXPECT_EQ(ReadWhole(kModule), moduleBefore);

    const ChildRun toStdout = RunVxhost({"dialog", kModule, "--png", "-", "--prefs", scratch / "prefs.json"},
                                        scratch.path() / "run");
    ASSERT_EQ(toStdout.status, 0) << toStdout.err;
    // A PNG file starts with the byte 0x89 followed by the letters PNG, hence the comparison from
    // index 1.
    EXPECT_EQ(toStdout.out.substr(1, 3), "PNG");
    EXPECT_NE(toStdout.err.find("dialog closed with item"), std::string::npos) << toStdout.err;
}

TEST(SafeOutputs, ValidateReportsAreCheckedBeforeAnyCheckRuns) {
    ScratchFolder scratch;
    const std::string moduleBefore = ReadWhole(kModule);
    // The second case needs both options: each path is fine alone, and they collide once
    // "./v.json" is resolved to the same file as v.json.
    const std::pair<std::vector<std::string>, const char *> cases[] = {
        {{"--json", kModule}, "the JSON report would overwrite the module"},
        {{"--json", scratch / "v.json", "--junit", scratch / "./v.json"}, "the JUnit report would go to the same file as the JSON report"},
        {{"--junit", scratch / "nodir/v.xml"}, "nodir/v.xml: the folder"},
    };
    for (const auto &[options, expect] : cases) {
        std::vector<std::string> args = {"validate", kModule, "--only", "start_stop"};
        args.insert(args.end(), options.begin(), options.end());
        const ChildRun run = RunVxhost(args, scratch.path() / "run");
        // validate refuses a bad output with status 2, while convert and dialog use 1 for the same
        // kind of refusal.
        EXPECT_EQ(run.status, 2) << run.out << run.err;
        EXPECT_NE(run.err.find(expect), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "") << "no check may run";
        EXPECT_FALSE(fs::exists(scratch / "v.json"));
    }
    EXPECT_EQ(ReadWhole(kModule), moduleBefore);
}

// A drawing big enough that writing its outputs takes a while.
std::string ManyRectangles(int count) {
    // The rectangles fill a grid of 190 columns and 190 rows, 10 units apart, so they stay inside
    // the 2000 by 2000 page. Number 19999 is in column 49 of row 105, at x 490 and y 1050. Beyond
    // 36100 rectangles the positions repeat, but the ids stay distinct.
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"2000\" height=\"2000\">\n";
    for (int i = 0; i < count; ++i)
        svg += "<rect id=\"r" + std::to_string(i) + "\" x=\"" + std::to_string(i % 190 * 10) + "\" y=\"" +
               std::to_string(i / 190 % 190 * 10) + "\" width=\"8\" height=\"6\" fill=\"#3366cc\" stroke=\"#000\"/>\n";
    return svg + "</svg>\n";
}

TEST(SafeOutputs, ASignalWhileWritingLeavesTheOldOutputsAndNoTemporaryFile) {
    ScratchFolder scratch;
    const std::string in = scratch.Write("big.svg", ManyRectangles(20000));
    // A shell reports a death by signal as 128 plus its number: SIGINT is 2, giving 130, and
    // SIGTERM is 15, giving 143.
    for (const auto &[signal, status] : {std::pair{SIGINT, 130}, std::pair{SIGTERM, 143}}) {
        bool caught = false;
        // Catching the child in the middle of writing is a matter of timing, so a missed attempt
        // is repeated, up to five times for each signal.
        for (int attempt = 0; attempt < 5 && !caught; ++attempt) {
            // The old contents are put back for each attempt, because a run that ended before it
            // was caught may already have replaced them, and the comparison below relies on these
            // exact texts.
            scratch.Write("out.svg", "old svg");
            scratch.Write("out.json", "old report");
            Child child({"convert", kModule, in, "-o", scratch / "out.svg", "--json", scratch / "out.json"},
                        scratch.path() / "run");
            // Wait for the first temporary file, then interrupt the writing.
            int waitStatus = 0;
            while (!HasTemporaryFile(scratch.path())) {
                // WNOHANG returns 0 while the child still runs and its pid once it has ended.
                // Without this exit the loop would wait forever for a temporary file from a run
                // that is already over.
                if (::waitpid(child.pid(), &waitStatus, WNOHANG) == child.pid()) break;
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
            // The folder is looked at again because the loop also ends when the child does, and
            // because a file seen a moment ago may have been renamed into place since.
            if (!HasTemporaryFile(scratch.path())) {
                // The run ended before it was caught writing: this attempt shows nothing.
                continue;
            }
            ::kill(child.pid(), signal);
            const ChildRun run = child.Wait();
            caught = true;
            // Killed by the signal after cleaning up, as a shell reports it: 128 + the signal.
            const int shellStatus = run.signal ? 128 + run.signal : run.status;
            EXPECT_EQ(shellStatus, status) << run.err;
            EXPECT_FALSE(HasTemporaryFile(scratch.path()));
            const std::string svg = ReadWhole(scratch / "out.svg"), report = ReadWhole(scratch / "out.json");
            // Both outcomes are right, as the signal can arrive before the outputs are put in
            // place or while that is happening. What must not occur is a mix, such as a new SVG
            // beside an old report.
            const bool allOld = svg == "old svg" && report == "old report";
            const bool allNew = svg != "old svg" && report != "old report";
            EXPECT_TRUE(allOld || allNew) << "svg " << svg.substr(0, 20) << ", report " << report.substr(0, 20);
        }
        // Five misses fail the test, since otherwise it would pass without having sent a single
        // signal.
        EXPECT_TRUE(caught) << "vxhost was never seen writing; make the drawing bigger";
    }
}

}  // namespace
}  // namespace vx::test
