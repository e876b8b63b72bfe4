// The one writer of every output file: a file is replaced whole or not at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/atomic_file.h"

namespace fs = std::filesystem;

namespace {

// Gives each test a folder of its own, so that Others can list whatever a write left behind
// without seeing files of another test.
class AtomicFile : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("vxhost-atomic-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                               "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The folder name can repeat between runs, so leftovers of a run that ended before
        // TearDown are removed first.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string Path(const char *name) const { return (folder_ / name).string(); }
    // Binary mode keeps zero bytes and line ends as they are. A file that cannot be opened reads
    // as empty text, so an expected non-empty content also proves that the file exists.
    static std::string Read(const std::string &path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Files of the folder other than the given one.
    std::vector<std::string> Others(const std::string &kept) const {
        // Entries are compared as full path text, so the kept file should be given as Path returns
        // it.
        std::vector<std::string> others;
        for (const auto &entry : fs::directory_iterator(folder_))
            if (entry.path().string() != kept) others.push_back(entry.path().filename().string());
        return others;
    }

    fs::path folder_;
};

TEST_F(AtomicFile, ReplacesAnExistingFileWholeAndLeavesNoTemporaryBehind) {
    const std::string path = Path("out.svg");
    std::string error;
    ASSERT_TRUE(vx::WriteFileAtomically(path, std::string(100000, 'a'), &error)) << error;
    // The second content is far shorter than the first 100000 bytes, so a write over the old file
    // without truncation would leave a tail. The length 11 is given because the text has a zero
    // byte inside, at which a plain C string would end after "short".
    ASSERT_TRUE(vx::WriteFileAtomically(path, std::string("short\0bytes", 11), &error)) << error;
    EXPECT_EQ(Read(path), std::string("short\0bytes", 11));
    EXPECT_TRUE(Others(path).empty());
}

TEST_F(AtomicFile, AFailedWriteKeepsTheOldFileAndNamesTheTarget) {
    // The temporary name of the target is taken by a folder, so nothing can be prepared there.
    const std::string path = Path("report.json");
    std::string error;
    ASSERT_TRUE(vx::WriteFileAtomically(path, "old", &error)) << error;
    // This works because the temporary path is the same each time it is asked for the same target
    // within one process.
    fs::create_directories(vx::TemporaryPathFor(path));
    EXPECT_FALSE(vx::WriteFileAtomically(path, "new", &error, "report"));
    // The message must start with the target, not with the temporary name, and must use the word
    // passed as the last argument. The reason that follows comes after the checked prefix and is
    // left open.
    EXPECT_EQ(error.rfind(path + ": cannot write the report: ", 0), 0u) << error;
    EXPECT_EQ(Read(path), "old");
}

TEST_F(AtomicFile, AFailedCommitRemovesTheTemporaryAndKeepsWhatIsInPlace) {
    // A folder in place of the target cannot be replaced by a file.
    const std::string path = Path("picture.png");
    // The inner folder makes the target non-empty, so it cannot be swapped out as an empty
    // directory could be.
    fs::create_directories(fs::path(path) / "inside");
    std::string error;
    ASSERT_TRUE(vx::WriteTemporaryFile(path, "png", &error)) << error;
    EXPECT_EQ(Read(vx::TemporaryPathFor(path)), "png");
    EXPECT_FALSE(vx::CommitTemporaryFile(path, &error, "PNG"));
    EXPECT_EQ(error.rfind(path + ": cannot put the finished PNG in place: ", 0), 0u) << error;
    EXPECT_TRUE(fs::is_directory(path));
    // The target is itself the folder here and is left out of the list, so an empty result means
    // that the failed commit took its temporary file away.
    EXPECT_TRUE(Others(path).empty());
}

TEST_F(AtomicFile, PreparedFilesAreInvisibleUntilCommittedAndCanBeDiscarded) {
    const std::string first = Path("a.svg"), second = Path("b.json");
    std::string error;
    ASSERT_TRUE(vx::WriteTemporaryFile(first, "1", &error)) << error;
    ASSERT_TRUE(vx::WriteTemporaryFile(second, "2", &error)) << error;
    EXPECT_FALSE(fs::exists(first));
    EXPECT_FALSE(fs::exists(second));
    // With two files prepared, one is committed and the other discarded, which shows that each
    // target has its own temporary file and its own outcome.
    ASSERT_TRUE(vx::CommitTemporaryFile(first, &error)) << error;
    vx::DiscardTemporaryFile(second);
    EXPECT_EQ(Read(first), "1");
    EXPECT_EQ(Others(first), std::vector<std::string>{});
}

TEST(AtomicFileName, CarriesTheProcessId) {
    const std::string temporary = vx::TemporaryPathFor("/tmp/x.svg");
    EXPECT_EQ(temporary.rfind("/tmp/x.svg.part-", 0), 0u) << temporary;
    // stol would throw if no digits followed the fixed part. The process id keeps two processes
    // that write the same target from sharing one temporary file.
    EXPECT_GT(std::stol(temporary.substr(std::string("/tmp/x.svg.part-").size())), 0);
}

}  // namespace
