// Inputs are read with a bound: a device that never ends, a stream that goes on
// or a file of gigabytes is refused with the path and the limit; what fits is read whole.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <thread>

#include "support/child_process.h"
#include "core/input_file.h"
#include "support/scratch_folder.h"

namespace vx::test {
namespace {

namespace fs = std::filesystem;

// Checks the input bound at two levels. ReadInputFile, ParseSize and SizeText are called directly;
// after that the vxhost program is run as a child process and judged by its exit status, its
// messages and the files it leaves. Inputs are made in a ScratchFolder or are devices such as
// /dev/zero, and the huge ones are sparse files. kDrawing is the ordinary drawing, passed by path
// or as the child's standard input.
const std::string kDrawing = std::string(FORMIX_EXAMPLES_DIR) + "/drawing.svg";

// A file of that size whose blocks are never written: gigabytes cost no disk.
std::string SparseFile(const ScratchFolder &scratch, const std::string &name, uint64_t size) {
    const std::string path = scratch.Write(name, "");
    // Growing an empty file this way only sets its length; the new range reads as zeros.
    fs::resize_file(path, size);
    return path;
}

struct ReadCase {
    const char *label;
    // Called inside the loop, since the scratch folder does not exist yet when the table of cases
    // is built.
    std::function<std::string(const ScratchFolder &)> make;  // the path to read
    uint64_t limit;
    bool ok;
    const char *expect;  // the bytes read, or a part of the reason
};

TEST(ReadInputFile, ReadsWhatFitsAndRefusesTheRestWithTheReason) {
    // The limit is inclusive: 4 bytes pass a limit of 4 and 5 do not. A regular file is refused
    // with its size, while a device has none to report, so its reason says only that it goes on.
    const ReadCase cases[] = {
        {"small file", [](const ScratchFolder &s) { return s.Write("a.txt", "abc"); }, 1024, true, "abc"},
        {"exactly the limit", [](const ScratchFolder &s) { return s.Write("b.txt", "abcd"); }, 4, true, "abcd"},
        {"one byte over", [](const ScratchFolder &s) { return s.Write("c.txt", "abcde"); }, 4, false,
         "larger than the input limit of 4 bytes: it has 5 bytes"},
        {"3 GiB file at the default limit", [](const ScratchFolder &s) { return SparseFile(s, "big.svg", 3ull << 30); },
         kDefaultInputLimit, false, "larger than the input limit of 512 MiB: it has 3 GiB"},
        {"a device without end", [](const ScratchFolder &) { return std::string("/dev/zero"); }, 64 << 10, false,
         "larger than the input limit of 64 KiB: it goes on past that"},
        {"an empty device", [](const ScratchFolder &) { return std::string("/dev/null"); }, 16, true, ""},
        {"a folder", [](const ScratchFolder &s) { return s.path().string(); }, 1024, false, "it is a folder"},
        {"a missing file", [](const ScratchFolder &s) { return s / "missing.svg"; }, 1024, false, "no such file"},
    };
    ScratchFolder scratch;
    for (const ReadCase &c : cases) {
        // The old content shows that bytes is replaced and not added to: the empty device must
        // leave an empty string.
        std::string bytes = "left over", why;
        const bool ok = ReadInputFile(c.make(scratch), c.limit, &bytes, &why);
        EXPECT_EQ(ok, c.ok) << c.label << ": " << why;
        if (c.ok) EXPECT_EQ(bytes, c.expect) << c.label;
        else EXPECT_NE(why.find(c.expect), std::string::npos) << c.label << ": " << why;
    }
}

// A FIFO has no size to look at first: the bound applies while it is read.
TEST(ReadInputFile, BoundsAStreamWhileReadingIt) {
    ScratchFolder scratch;
    const std::string fifo = scratch / "stream";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const auto &[written, limit, ok] : {std::tuple{std::string(3000, 'x'), 4096u, true},
                                            std::tuple{std::string(5000, 'x'), 4096u, false}}) {
        // Opening a FIFO for writing waits until a reader opens it, so the writer needs its own
        // thread. The text is copied into the lambda by name because C++17 does not let a lambda
        // capture a structured binding directly.
        std::thread writer([&, text = written] { std::ofstream(fifo, std::ios::binary) << text; });
        std::string bytes, why;
        EXPECT_EQ(ReadInputFile(fifo, limit, &bytes, &why), ok) << written.size() << " bytes: " << why;
        // The writer must be finished before the next round opens the same FIFO, and destroying an
        // unjoined thread ends the program. The read is checked with EXPECT, not ASSERT, so a
        // failure still gets here.
        writer.join();
        if (ok) EXPECT_EQ(bytes, written);
        else EXPECT_NE(why.find("goes on past that"), std::string::npos) << why;
    }
}

TEST(InputSizes, ReadAndPrintInBinaryUnits) {
    // Units are powers of 1024, in either case and with or without the ending: 64K and 64kib are
    // both 65536.
    const std::pair<const char *, uint64_t> good[] = {{"1048576", 1 << 20}, {"64K", 64 << 10}, {"64kib", 64 << 10},
                                                      {"512M", 512ull << 20}, {"2G", 2ull << 30}, {"7b", 7}};
    for (const auto &[text, bytes] : good) {
        uint64_t parsed = 0;
        EXPECT_TRUE(ParseSize(text, &parsed)) << text;
        EXPECT_EQ(parsed, bytes) << text;
    }
    // Zero is refused because it would let nothing in. Fractions, spaces before the unit and units
    // above G are not read either.
    for (const char *bad : {"", "0", "0M", "-5", "1.5G", "12T", "M", "9999999999G", "5 M"}) {
        uint64_t parsed = 0;
        EXPECT_FALSE(ParseSize(bad, &parsed)) << bad;
    }
    EXPECT_EQ(SizeText(1), "1 byte");
    EXPECT_EQ(SizeText(1023), "1023 bytes");
    EXPECT_EQ(SizeText(512ull << 20), "512 MiB");
    // 2^29 bytes are half a GiB, hence 3.5.
    EXPECT_EQ(SizeText((3ull << 30) + (1ull << 29)), "3.5 GiB");
}

// convert refuses such inputs before the module does any work, and writes nothing.
TEST(ConvertInput, ADeviceOrAHugeFileIsRefusedAndNothingIsWritten) {
    ScratchFolder scratch;
    const std::string huge = SparseFile(scratch, "huge.svg", 3ull << 30);
    struct Case {
        std::vector<std::string> args;
        const char *expect;
    } cases[] = {
        {{"/dev/zero", "--input-limit", "1M"}, "/dev/zero: cannot be read: larger than the input limit of 1 MiB"},
        {{huge}, "huge.svg: cannot be read: larger than the input limit of 512 MiB: it has 3 GiB"},
        {{kDrawing, "--input-limit", "1K"}, "larger than the input limit of 1 KiB"},
    };
    for (const Case &c : cases) {
        std::vector<std::string> args = {"convert", FORMIX_MODULE_PATH};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.insert(args.end(), {"-o", scratch / "out.svg", "--json", scratch / "out.json"});
        const ChildRun run = RunVxhost(args, scratch.path() / "run");
        EXPECT_EQ(run.status, 1) << c.args[0] << "\n" << run.err;
        EXPECT_NE(run.err.find(c.expect), std::string::npos) << run.err;
        // The cases share these output names, so a file left by any of them is caught here or in a
        // later round.
        EXPECT_FALSE(fs::exists(scratch / "out.svg"));
        EXPECT_FALSE(fs::exists(scratch / "out.json"));
    }
    // The drawing itself is fine here; only the text of the limit is wrong, and the message must
    // quote it.
    const ChildRun bad = RunVxhost({"convert", FORMIX_MODULE_PATH, kDrawing, "-o", scratch / "out.svg", "--input-limit", "lots"},
                                   scratch.path() / "run");
    EXPECT_NE(bad.status, 0);
    EXPECT_NE(bad.err.find("\"lots\" is not a size"), std::string::npos) << bad.err;
}

TEST(ConvertInput, DashReadsTheDrawingFromStandardInput) {
    ScratchFolder scratch;
    // The last argument is the file the child gets as its standard input; the dash tells convert
    // to read from there.
    const ChildRun run = RunVxhost({"convert", FORMIX_MODULE_PATH, "-", "-o", scratch / "out.svg"}, scratch.path() / "run", kDrawing);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(ReadWhole(scratch / "out.svg").find("formix:parameters"), std::string::npos);
    // Messages name standard input where they would name the file.
    const ChildRun unknown = RunVxhost({"convert", FORMIX_MODULE_PATH, "-", "-o", scratch / "other.svg", "--select", "nosuch"},
                                       scratch.path() / "run", kDrawing);
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.err.find("standard input: no object has the id \"nosuch\""), std::string::npos) << unknown.err;
    // Standard input is bounded too.
    const ChildRun endless = RunVxhost({"convert", FORMIX_MODULE_PATH, "-", "-o", scratch / "other.svg", "--input-limit", "64K"},
                                       scratch.path() / "run", "/dev/zero");
    EXPECT_EQ(endless.status, 1);
    EXPECT_NE(endless.err.find("standard input: cannot be read: larger than the input limit of 64 KiB"), std::string::npos)
        << endless.err;
    // Both failing runs above were given this output name, so one check covers the two.
    EXPECT_FALSE(fs::exists(scratch / "other.svg"));
}

// Every other file vxhost reads goes through the same bound.
TEST(OtherInputs, ModuleScriptAndScenarioAreBounded) {
    ScratchFolder scratch;
    // Hand-written JSON files have the lower bound of 16 MiB.
    const std::string huge = SparseFile(scratch, "huge.json", 20 << 20);
    const std::string hugeModule = SparseFile(scratch, "huge.vxp", 3ull << 30);
    struct Case {
        std::vector<std::string> args;
        const char *expect;
    } cases[] = {
        {{"info", hugeModule}, "huge.vxp: cannot open: larger than the input limit of 512 MiB"},
        {{"run", huge, "--module", FORMIX_MODULE_PATH},
         "huge.json: cannot open the scenario file: larger than the input limit of 16 MiB: it has 20 MiB"},
        {{"dialog", FORMIX_MODULE_PATH, "--script", huge}, "huge.json: cannot open the dialog script: larger than the input limit"},
        {{"dialog", FORMIX_MODULE_PATH, "--translations", huge},
         "huge.json: cannot open the translation table: larger than the input limit"},
    };
    for (const Case &c : cases) {
        const ChildRun run = RunVxhost(c.args, scratch.path() / "run");
        EXPECT_NE(run.status, 0) << c.args[0];
        // Output and error text are joined, so the check does not depend on which stream a command
        // reports to.
        EXPECT_NE((run.out + run.err).find(c.expect), std::string::npos) << run.out << run.err;
    }
    // Preferences too large to read are set aside as unreadable ones are; the run goes on without them.
    const std::string prefs = SparseFile(scratch, "prefs.json", 20 << 20);
    const ChildRun run = RunVxhost({"dialog", FORMIX_MODULE_PATH, "--prefs", prefs}, scratch.path() / "run");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("prefs.json cannot be read (larger than the input limit of 16 MiB: it has 20 MiB)"),
              std::string::npos)
        << run.err;
    // The full 20 MiB under the new name show that the file was kept whole, so the user's
    // preferences are not lost.
    EXPECT_EQ(fs::file_size(prefs + ".corrupt"), 20u << 20);
}

}  // namespace
}  // namespace vx::test
