// vxhost convert on a terminal shows every long phase: reading, Go Live,
// making the outputs and writing them; elsewhere it shows none.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/convert_job.h"

namespace {

namespace fs = std::filesystem;

class ConvertProgress : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("formix_convert_progress_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        // Large enough for every phase to be shown: 10 000 objects, more than 1 MiB.
        std::ofstream svg(dir_ / "in.svg");
        svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1000\" height=\"1000\">\n";
        for (int i = 0; i < 10000; ++i)
            svg << "<rect id=\"object-" << i << "\" x=\"" << i % 100 * 10 << "\" y=\"" << i / 100 * 10
                << "\" width=\"8\" height=\"6\" fill=\"#336699\" stroke=\"#aa2200\" stroke-width=\"1.5\"/>\n";
        svg << "</svg>\n";
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Run(bool progress) {
        vx::ConvertOptions o;
        o.module = FORMIX_MODULE_PATH;
        o.input = (dir_ / "in.svg").string();
        o.output = (dir_ / "out.svg").string();
        o.json = (dir_ / "out.json").string();
        o.progress = progress;
        std::ostringstream out, err;
        EXPECT_EQ(vx::RunConvert(o, out, err), 0) << err.str();
        return err.str();
    }
    fs::path dir_;
};

TEST_F(ConvertProgress, EveryLongPhaseIsShownOnATerminal) {
    const std::string shown = Run(true);
    const std::string in = (dir_ / "in.svg").string(), out = (dir_ / "out.svg").string(),
                      json = (dir_ / "out.json").string();
    for (const std::string &line :
         {"reading " + in + ": done in ", std::string("\rGo Live 10000/10000\n"), "making " + out + ": done in ",
          "making " + json + ": done in ", std::string("writing 2 file(s): done in ")})
        EXPECT_NE(shown.find(line), std::string::npos) << line << "\nnot in:\n" << shown;
    // Phases follow each other in the order they run.
    EXPECT_LT(shown.find("reading "), shown.find("Go Live"));
    EXPECT_LT(shown.find("Go Live"), shown.find("making "));
    EXPECT_LT(shown.find("making " + json), shown.find("writing "));
}

TEST_F(ConvertProgress, NothingIsShownElsewhere) { EXPECT_EQ(Run(false), ""); }

}  // namespace
