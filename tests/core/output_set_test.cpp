// The output transaction as every platform has it: collisions by identity,
// folders refused, all files in place together or none.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/output_set.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

// Drives OutputSet through its sequence of declaring outputs, Check and then a commit, each time
// in a fresh folder, and compares what stands on disk afterwards. The first test expects Check to
// refuse colliding or unusable outputs. The other two let Check pass, remove a folder so that the
// commit fails, then commit a new set with the folder back. Whole texts go through Commit, and
// producers that write to an OutputSink go through CommitProduced.
std::string Read(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class Folder {
public:
    Folder() : path_(fs::temp_directory_path() / ("formix_io_outputs_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()))) {
        // The folder is named after the running test, so whatever an interrupted run left behind
        // would turn up here again.
        fs::remove_all(path_);
        fs::create_directories(path_ / "sub");
    }
    ~Folder() {
        std::error_code ec;
        // The overload with an error code does not throw on a file system error, which in a
        // destructor would end the program.
        fs::remove_all(path_, ec);
    }
    std::string operator/(const std::string &name) const { return (path_ / name).string(); }
    size_t Entries() const {
        size_t count = 0;
        // Only the top level is counted and sub is left out, so 1 means that a.svg stands alone,
        // whether or not sub exists.
        for (const auto &entry : fs::directory_iterator(path_)) count += entry.path().filename() != "sub";
        return count;
    }

private:
    fs::path path_;
};

TEST(PortableOutputSet, ComparesFilesNotSpellings) {
    Folder folder;
    std::ofstream(folder / "in.svg") << "<svg/>";
    // out.svg does not exist yet, so the first case cannot be settled by comparing two existing
    // files.
    const std::pair<std::string, const char *> cases[] = {
        {folder / "sub/../out.svg", "the report would go to the same file as the SVG"},
        {folder / "in.svg", "the report would overwrite the drawing"},
        {folder / "sub", "is a folder"},
        {folder / "missing/out.json", "does not exist"},
    };
    for (const auto &[second, expect] : cases) {
        OutputSet outputs;
        outputs.AddInput(folder / "in.svg", "drawing");
        outputs.AddOutput(folder / "out.svg", "SVG");
        outputs.AddOutput(second, "report");
        std::string error;
        EXPECT_FALSE(outputs.Check(&error)) << second;
        EXPECT_NE(error.find(expect), std::string::npos) << second << ": " << error;
    }
}

TEST(PortableOutputSet, PutsEveryFileInPlaceOrNone) {
    Folder folder;
    std::ofstream(folder / "a.svg") << "old";
    {
        OutputSet outputs;
        outputs.AddOutput(folder / "a.svg", "SVG");
        outputs.AddOutput(folder / "sub/b.json", "report");
        std::string error;
        ASSERT_TRUE(outputs.Check(&error)) << error;
        fs::remove_all(fs::path(folder / "sub"));  // the report cannot be written any more
        EXPECT_FALSE(outputs.Commit({"new", "report"}, &error));
        EXPECT_EQ(Read(folder / "a.svg"), "old");
        EXPECT_EQ(folder.Entries(), 1u) << "no temporary file stays";
    }
    fs::create_directories(fs::path(folder / "sub"));
    OutputSet outputs;
    outputs.AddOutput(folder / "a.svg", "SVG");
    outputs.AddOutput(folder / "sub/b.json", "report");
    std::string error;
    ASSERT_TRUE(outputs.Check(&error)) << error;
    ASSERT_TRUE(outputs.Commit({"new", "report"}, &error)) << error;
    EXPECT_EQ(Read(folder / "a.svg"), "new");
    EXPECT_EQ(Read(folder / "sub/b.json"), "report");
    EXPECT_EQ(folder.Entries(), 1u);
}

// Outputs made in pieces go to their files in the order written, whatever the pieces' sizes
// against the writer's blocks; one that cannot be written leaves every file as it was.
TEST(PortableOutputSet, WritesProducedOutputsPieceByPiece) {
    Folder folder;
    std::ofstream(folder / "a.svg") << "old";
    // The first three pieces add up to exactly 4096 bytes, and two others stand at and just over 1
    // MiB; the whole is 2166795 bytes.
    const std::vector<size_t> sizes = {1, 0, 4095, size_t(1) << 20, 7, (size_t(1) << 20) + 3, 65536, 1};
    std::string expected;
    auto produce = [&](OutputSink &sink) {
        // The letter starts again on each call, so every run of produce writes the same bytes and
        // expected holds for the commit too.
        char letter = 'a';
        for (size_t size : sizes) {
            std::string piece(size, letter++);
            // A piece of size 1 is only the newline, and the empty piece uses up the letter b
            // without showing it.
            if (!piece.empty()) piece.back() = '\n';
            sink.Write(piece);
        }
    };
    {
        StringSink whole(expected);
        produce(whole);
    }
    {
        OutputSet outputs;
        outputs.AddOutput(folder / "a.svg", "SVG");
        outputs.AddOutput(folder / "sub/b.json", "report");
        std::string error;
        ASSERT_TRUE(outputs.Check(&error)) << error;
        fs::remove_all(fs::path(folder / "sub"));
        EXPECT_FALSE(outputs.CommitProduced({produce, produce}, &error));
        EXPECT_NE(error.find("b.json"), std::string::npos) << error;
        EXPECT_EQ(Read(folder / "a.svg"), "old");
        EXPECT_EQ(folder.Entries(), 1u) << "no temporary file stays";
    }
    fs::create_directories(fs::path(folder / "sub"));
    OutputSet outputs;
    outputs.AddOutput(folder / "a.svg", "SVG");
    outputs.AddOutput(folder / "sub/b.json", "report");
    std::string error;
    ASSERT_TRUE(outputs.Check(&error)) << error;
    ASSERT_TRUE(outputs.CommitProduced({produce, [](OutputSink &sink) { sink.Write("{}"); }}, &error)) << error;
    // EXPECT_EQ would print both texts, each over two million bytes, on a mismatch.
    EXPECT_TRUE(Read(folder / "a.svg") == expected) << "the SVG differs from what was written";
    EXPECT_EQ(Read(folder / "sub/b.json"), "{}");
    EXPECT_EQ(folder.Entries(), 1u);
}

}  // namespace
}  // namespace vx
