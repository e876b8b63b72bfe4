// vxhost convert on a document that runs out of art references part way: one
// message naming the host's shortage, exit code 1, and no output written.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/convert_job.h"

namespace {

namespace fs = std::filesystem;

// Moves on by one character after each match, so overlapping matches count too: "aa" is found
// twice in "aaa".
size_t Occurrences(const std::string &text, const std::string &part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

TEST(ConvertOnAFullDocument, SaysOnceThatTheHostRanOutAndWritesNothing) {
    // The process number in the directory name keeps test runs going on at the same time out of
    // each other's files.
    const fs::path dir = fs::temp_directory_path() / ("formix_full_document_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The stream is a temporary that closes at the end of this statement, so the drawing is
    // completely on disk before the conversion reads it.
    std::ofstream(dir / "in.svg") << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">\n"
                                     "<rect id=\"a\" x=\"1\" y=\"1\" width=\"8\" height=\"8\"/>\n"
                                     "<rect id=\"b\" x=\"21\" y=\"1\" width=\"8\" height=\"8\"/>\n"
                                     "<rect id=\"c\" x=\"41\" y=\"1\" width=\"8\" height=\"8\"/>\n"
                                     "<rect id=\"d\" x=\"61\" y=\"1\" width=\"8\" height=\"8\"/>\n"
                                     "<rect id=\"e\" x=\"1\" y=\"21\" width=\"8\" height=\"8\"/>\n"
                                     "<rect id=\"f\" x=\"21\" y=\"21\" width=\"8\" height=\"8\"/>\n</svg>\n";
    vx::ConvertOptions o;
    o.module = FORMIX_MODULE_PATH;
    o.input = (dir / "in.svg").string();
    o.output = (dir / "out.svg").string();
    // A second output is asked for, so that the test can show that neither of them is written.
    o.json = (dir / "out.json").string();
    // The root, 6 sources and 6 display groups fit, and a Go Live more.
    o.artCapacity = 16;
    std::ostringstream out, err;
    EXPECT_EQ(vx::RunConvert(o, out, err), 1);
    const std::string messages = err.str();
    // Each message ends in a line break, so a single one means that the remaining shapes did not
    // repeat the complaint.
    EXPECT_EQ(Occurrences(messages, "\n"), 1u) << messages;
    EXPECT_EQ(Occurrences(messages, "the host ran out at \""), 1u) << messages;
    EXPECT_NE(messages.find("the host has no more art references: all 16 are in use; nothing was written"),
              std::string::npos)
        << messages;
    // Running out of references is the host's own failure and must not be reported as a misuse by
    // the module.
    EXPECT_EQ(messages.find("misused"), std::string::npos) << messages;
    EXPECT_FALSE(fs::exists(o.output));
    EXPECT_FALSE(fs::exists(o.json));
    // The checks above do not end the test when they fail, so the directory is removed in that
    // case as well.
    fs::remove_all(dir);
}

}  // namespace
