// vxhost convert and blend end to end through the real module: the report
// contract, re-conversion from the original artwork, --flatten, --scale,
// failures, and the rendered output against librsvg.
#include <gtest/gtest.h>

#include <cairo.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/convert_job.h"
#include "document/document.h"
#include "render/document_renderer.h"
#include "svg/svg_import.h"

namespace vx::test {
namespace {

namespace fs = std::filesystem;

// Calls RunConvert in process and judges its exit code, the text on its two streams and the files
// it writes. The Convert fixture gives each test a folder; Options fills in the module, input and
// output, a test adds its own settings, Run converts, and Report and Object read the JSON back.
// ConvertFailures puts a table of refused or failing inputs through the same fixture. Two tests go
// outside the process: one compares the picture with that of rsvg-convert, the other runs the
// executable through the shell.
std::string ReadText(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class Convert : public ::testing::Test {
protected:
    void SetUp() override {
        // For a parameterised test the name holds a slash, as in
        // SayWhyAndWriteNothingHalfDone/bad_input, so this can be a folder within a folder, and it
        // takes create_directories to make it.
        dir_ = fs::temp_directory_path() /
               ("formix_convert_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                std::to_string(::getpid()));
        // A process id can come round again; files left by an earlier run would upset the checks
        // that an output does not exist.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // After a failure the folder stays, so that the outputs can be looked at.
        if (!HasFailure()) fs::remove_all(dir_);
    }
    std::string Path(const std::string &name) const { return (dir_ / name).string(); }
    std::string Write(const std::string &name, const std::string &text) const {
        // The unnamed stream is destroyed at the end of the statement, so the text is flushed and
        // the file closed before the path goes to a reader.
        std::ofstream(Path(name)) << text;
        return Path(name);
    }
    // The input is used as given, because it may be the bundled drawing, while the output is a
    // bare name placed in the test's folder.
    ConvertOptions Options(const std::string &input, const std::string &output) const {
        ConvertOptions o;
        o.module = FORMIX_MODULE_PATH;
        o.input = input;
        o.output = Path(output);
        return o;
    }
    // Both streams are emptied first, so after several runs in one test the checks see the last
    // run only. The tests expect 0 for success, 1 when nothing was written and 2 when the run
    // finished but an object failed.
    int Run(const ConvertOptions &o) {
        out_.str("");
        err_.str("");
        return RunConvert(o, out_, err_);
    }
    nlohmann::json Report(const std::string &name) const { return nlohmann::json::parse(ReadText(Path(name))); }
    // The result refers into the report, which must therefore outlive it; callers keep the report
    // in a variable.
    static const nlohmann::json &Object(const nlohmann::json &report, const std::string &id) {
        for (const auto &object : report["objects"])
            if (object["id"] == id) return object;
        // A static null value gives the reference something to refer to when the id is missing.
        // The test has failed by then, and reading a key from a constant null value throws.
        static const nlohmann::json none;
        ADD_FAILURE() << "no object " << id;
        return none;
    }

    fs::path dir_;
    std::ostringstream out_, err_;
};

const std::string kDrawing = std::string(FORMIX_EXAMPLES_DIR) + "/drawing.svg";

TEST_F(Convert, ReportHoldsEveryObjectWithBoundsParametersAndResult) {
    ConvertOptions o = Options(kDrawing, "out.svg");
    o.json = Path("out.json");
    ASSERT_EQ(Run(o), 0) << err_.str();
    nlohmann::json report = Report("out.json");
    std::vector<std::string> ids;
    for (const auto &object : report["objects"]) ids.push_back(object["id"]);
    // The vectors are compared in order, so the sequence counts too. The house group is one entry,
    // and the roof inside it is not listed.
    EXPECT_EQ(ids, (std::vector<std::string>{"sun", "hill", "house", "pond", "bird", "tree"}));
    // The pond: an ellipse of 140 by 36 about (320, 280) in SVG, so (320, -280) here;
    // the default rectangle adds 18 on each side.
    const nlohmann::json &pond = Object(report, "pond");
    EXPECT_EQ(pond["code"], 0);
    // The y axis points up here: left is 320 - 140 / 2 = 250, and top is -280 + 36 / 2 = -262.
    EXPECT_EQ(pond["input"]["left"], 250.0);
    EXPECT_EQ(pond["input"]["top"], -262.0);
    EXPECT_EQ(pond["params"]["Shape"], 0);
    const nlohmann::json &result = pond["result"];
    ASSERT_EQ(result["type"], "path");
    EXPECT_EQ(result["closed"], true);
    EXPECT_EQ(result["painted"], true);
    std::vector<std::vector<float>> points;
    for (const auto &anchor : result["anchors"]) points.push_back(anchor["p"].get<std::vector<float>>());
    // The input spans 250 to 390 and -298 to -262. Adding 18 on each side gives 232 to 408 and
    // -316 to -244. The anchors start at the lower left and go by the lower right and upper right
    // to the upper left.
    EXPECT_EQ(points, (std::vector<std::vector<float>>{{232, -316}, {408, -316}, {408, -244}, {232, -244}}));
    // A group input gives a group holding the outline.
    EXPECT_EQ(Object(report, "house")["result"]["type"], "group");
    EXPECT_NE(out_.str().find("converted 6 of 6"), std::string::npos) << out_.str();
    EXPECT_NE(err_.str().find("drawing.svg:3: <title> kept unchanged"), std::string::npos) << err_.str();
}

TEST_F(Convert, OptionsReachTheParameters) {
    ConvertOptions o = Options(kDrawing, "out.svg");
    o.json = Path("out.json");
    o.shape = 1;
    o.absolute = std::pair{40.0f, 30.0f};
    o.mix = 0.5f;
    o.radius = 4.0f;
    o.select = {"pond"};
    ASSERT_EQ(Run(o), 0) << err_.str();
    nlohmann::json report = Report("out.json");
    ASSERT_EQ(report["objects"].size(), 1u);
    const nlohmann::json &params = report["objects"][0]["params"];
    // The numbers set above are exact in binary, so the parameters can be compared for equality
    // although they pass through float, JSON text and double.
    EXPECT_EQ(params["Shape"], 1);
    // The parameter named Absolute holds the mix, not a size; the two sizes have parameters of
    // their own.
    EXPECT_EQ(params["Absolute"], 0.5);
    EXPECT_EQ(params["AbsWidth"], 40.0);
    EXPECT_EQ(params["AbsHeight"], 30.0);
    EXPECT_EQ(params["CornerRadius"], 4.0);
}

TEST_F(Convert, ScaleDoublesAbsoluteSizes) {
    ConvertOptions o = Options(kDrawing, "out.svg");
    o.json = Path("out.json");
    o.absolute = std::pair{36.0f, 20.0f};
    o.select = {"pond"};
    o.scale = 2.0f;
    ASSERT_EQ(Run(o), 0) << err_.str();
    nlohmann::json report = Report("out.json");
    const nlohmann::json &anchors = report["objects"][0]["result"]["anchors"];
    ASSERT_EQ(anchors.size(), 4u);
    // Anchors 0 to 1 run along the bottom edge and 1 to 2 up the right side, so the differences
    // are the width, 36 * 2 = 72, and the height, 20 * 2 = 40, wherever the outline lies.
    EXPECT_EQ(anchors[1]["p"][0].get<float>() - anchors[0]["p"][0].get<float>(), 72.0f);
    EXPECT_EQ(anchors[2]["p"][1].get<float>() - anchors[1]["p"][1].get<float>(), 40.0f);
}

TEST_F(Convert, ReconvertingOwnOutputStartsFromTheOriginalArtwork) {
    ConvertOptions first = Options(kDrawing, "rounded.svg");
    first.shape = 1;
    first.radius = 12.0f;
    first.relative = std::pair{30.0f, 5.0f};
    ASSERT_EQ(Run(first), 0) << err_.str();

    // Had this run taken the rounded outlines as its input, they would be larger than the artwork
    // by the first run's 30 and 5, and the input bounds compared below would differ.
    ConvertOptions again = Options(Path("rounded.svg"), "ellipses.svg");
    again.shape = 2;
    again.relative = std::pair{4.0f, 4.0f};
    again.json = Path("again.json");
    ASSERT_EQ(Run(again), 0) << err_.str();

    // The yardstick: the same shape and margins applied to the drawing itself, which has no stored
    // parameters.
    ConvertOptions direct = Options(kDrawing, "direct.svg");
    direct.shape = 2;
    direct.relative = std::pair{4.0f, 4.0f};
    direct.json = Path("direct.json");
    ASSERT_EQ(Run(direct), 0) << err_.str();

    nlohmann::json a = Report("again.json"), d = Report("direct.json");
    ASSERT_EQ(a["objects"].size(), d["objects"].size());
    for (size_t i = 0; i < a["objects"].size(); ++i) {
        EXPECT_EQ(a["objects"][i]["id"], d["objects"][i]["id"]);
        EXPECT_EQ(a["objects"][i]["input"], d["objects"][i]["input"]) << a["objects"][i]["id"];
        EXPECT_EQ(a["objects"][i]["result"], d["objects"][i]["result"]) << a["objects"][i]["id"];
        // The second run set no radius, so 12 can only come from what rounded.svg stores. The
        // direct run never had it, which is why parameters are not compared between the two
        // reports.
        EXPECT_EQ(a["objects"][i]["params"]["CornerRadius"], 12.0) << "stored parameters stay";
    }
}

TEST_F(Convert, OwnOutputConvertedWithoutOptionsIsTheSameFile) {
    ConvertOptions first = Options(kDrawing, "once.svg");
    first.shape = 1;
    ASSERT_EQ(Run(first), 0) << err_.str();
    // No shape is given here, so the stored one has to be used again. Comparing whole texts also
    // requires the writer to reproduce what it reads: ids, number format and order.
    ConvertOptions again = Options(Path("once.svg"), "twice.svg");
    ASSERT_EQ(Run(again), 0) << err_.str();
    EXPECT_EQ(ReadText(Path("once.svg")), ReadText(Path("twice.svg")));
}

TEST_F(Convert, SelectionLeavesOtherObjectsAsTheyWere) {
    ConvertOptions o = Options(kDrawing, "out.svg");
    o.select = {"roof"};  // inside the house group
    o.shape = 2;
    o.json = Path("out.json");
    ASSERT_EQ(Run(o), 0) << err_.str();
    nlohmann::json report = Report("out.json");
    ASSERT_EQ(report["objects"].size(), 1u);
    EXPECT_EQ(report["objects"][0]["id"], "roof");
    std::string svg = ReadText(Path("out.svg"));
    // The searched text is the element as it stands in drawing.svg, so editing that line of the
    // example means editing this one.
    EXPECT_NE(svg.find("<rect id=\"wall\" width=\"120\" height=\"90\" fill=\"#f5e6c8\"/>"), std::string::npos)
        << "untouched elements stay as written";
    EXPECT_NE(svg.find("<g id=\"roof\" formix:effect="), std::string::npos);
}

TEST_F(Convert, AGroupHoldingAConvertedObjectIsLeftAlone) {
    ConvertOptions first = Options(kDrawing, "roof.svg");
    first.select = {"roof"};
    first.shape = 2;
    ASSERT_EQ(Run(first), 0) << err_.str();
    ConvertOptions again = Options(Path("roof.svg"), "again.svg");
    again.json = Path("again.json");
    ASSERT_EQ(Run(again), 0) << err_.str();
    // Without a selection the enclosing group is skipped with a note and the run still succeeds,
    // while the roof inside is converted again with its stored shape.
    EXPECT_NE(err_.str().find("\"house\" is left as it is"), std::string::npos) << err_.str();
    nlohmann::json report = Report("again.json");
    EXPECT_EQ(Object(report, "roof")["params"]["Shape"], 2);
    for (const auto &object : report["objects"]) EXPECT_NE(object["id"], "house");

    // Asking for the group by name is different: it cannot be carried out, so it is an error and
    // not a note.
    ConvertOptions chosen = Options(Path("roof.svg"), "chosen.svg");
    chosen.select = {"house"};
    EXPECT_EQ(Run(chosen), 1);
    EXPECT_NE(err_.str().find("\"house\" holds \"roof\""), std::string::npos) << err_.str();
}

TEST_F(Convert, FlattenWritesOnlyResults) {
    ConvertOptions o = Options(kDrawing, "flat.svg");
    o.flatten = true;
    o.shape = 2;
    ASSERT_EQ(Run(o), 0) << err_.str();
    std::string flat = ReadText(Path("flat.svg"));
    // The whole text is searched, so a leftover namespace declaration would fail this just as an
    // attribute would.
    EXPECT_EQ(flat.find("formix"), std::string::npos) << flat;
    Document document;
    ImportedSvg svg = ImportSvgFile(Path("flat.svg"), document);
    // Read back by the importer, the flattened file holds plain artwork: nothing in it is
    // recognised as a converted object.
    EXPECT_TRUE(svg.instances.empty());
    VxRect b{};
    document.Bounds(svg.byName.at("pond"), &b);  // the ellipse result, widened by sqrt(2)
    // The default margin makes the rectangle 140 + 2 * 18 = 176 wide. An ellipse of the same
    // proportions through its corners is sqrt(2) times as wide, about 248.9. The tolerance allows
    // for float arithmetic and decimal text.
    EXPECT_NEAR(b.right - b.left, (140 + 36) * std::sqrt(2.0), 1e-3);
}

TEST_F(Convert, RsvgDrawsTheOutputAsVxhostDoes) {
    ConvertOptions o = Options(kDrawing, "out.svg");
    o.png = Path("vxhost.png");
    o.shape = 1;
    o.radius = 10.0f;
    ASSERT_EQ(Run(o), 0) << err_.str();
    const std::string command = "rsvg-convert -o '" + Path("rsvg.png") + "' '" + Path("out.svg") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    Surface ours(cairo_image_surface_create_from_png(Path("vxhost.png").c_str()));
    Surface theirs(cairo_image_surface_create_from_png(Path("rsvg.png").c_str()));
    // cairo reports an unreadable PNG through the status of the surface and not by a null pointer,
    // so this must come before the sizes and pixels are used.
    ASSERT_EQ(cairo_surface_status(ours.get()), CAIRO_STATUS_SUCCESS);
    ASSERT_EQ(cairo_surface_status(theirs.get()), CAIRO_STATUS_SUCCESS);
    const int w = cairo_image_surface_get_width(ours.get()), h = cairo_image_surface_get_height(ours.get());
    ASSERT_EQ(w, cairo_image_surface_get_width(theirs.get()));
    ASSERT_EQ(h, cairo_image_surface_get_height(theirs.get()));
    long differing = 0, painted = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows are reached by the stride, since cairo may pad them beyond 4 * w bytes.
            const unsigned char *a = cairo_image_surface_get_data(ours.get()) + y * cairo_image_surface_get_stride(ours.get()) + 4 * x;
            const unsigned char *b = cairo_image_surface_get_data(theirs.get()) + y * cairo_image_surface_get_stride(theirs.get()) + 4 * x;
            int worst = 0;
            // The channel that differs most decides for the pixel. Differences up to 8 of 255 are
            // let through, since two renderers smooth edges slightly differently.
            for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs(a[c] - b[c]));
            differing += worst > 8;
            painted += b[3] != 0;
        }
    // Two blank pictures would agree perfectly, so more than half of the pixels must be painted.
    EXPECT_GT(painted, long(w) * h / 2);
    // One pixel in a thousand may differ: 480 for a picture of 800 by 600.
    EXPECT_LE(differing, long(w) * h / 1000) << "see " << dir_;
}

TEST_F(Convert, BlendMakesTheStepsBetweenTwoObjects) {
    ConvertOptions o = Options(kDrawing, "blend.svg");
    o.blendFrom = "sun";
    o.blendTo = "pond";
    o.blendSteps = 3;
    o.json = Path("blend.json");
    ASSERT_EQ(Run(o), 0) << err_.str();
    // The two chosen objects and the three steps between them: 2 + 3 = 5.
    EXPECT_EQ(Report("blend.json")["objects"].size(), 5u);
}

struct FailureCase {
    const char *label;
    std::string svg;                 // written as in.svg; empty: the bundled drawing
    std::vector<std::string> select;
    // 1 also demands that no output exists; 2 makes no such demand, because the other objects were
    // still converted.
    int status;
    std::string mentions;
};

// gtest finds this by its argument type and prints the label for a case; without it a failure
// would show the raw bytes of the struct.
void PrintTo(const FailureCase &c, std::ostream *out) { *out << c.label; }

// Convert is already a test class, so only the parameter interface is added; TestWithParam would
// bring in testing::Test a second time.
class ConvertFailures : public Convert, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ConvertFailures, SayWhyAndWriteNothingHalfDone) {
    const FailureCase &c = GetParam();
    std::string input = c.svg.empty() ? kDrawing : Write("in.svg", c.svg);
    ConvertOptions o = Options(input, "out.svg");
    o.select = c.select;
    // All three kinds of output are requested, so that a failure in one shows whether another was
    // already written.
    o.json = Path("out.json");
    o.png = Path("out.png");
    EXPECT_EQ(Run(o), c.status) << err_.str();
    EXPECT_NE(err_.str().find(c.mentions), std::string::npos) << err_.str();
    if (c.status == 1) {
        EXPECT_FALSE(fs::exists(Path("out.svg"))) << err_.str();
        EXPECT_FALSE(fs::exists(Path("out.json")));
        EXPECT_FALSE(fs::exists(Path("out.png")));
    }
    // Checked for each status: no file with ".part-" in its name may be left, whether the run was
    // refused or completed.
    for (const auto &entry : fs::directory_iterator(dir_))
        EXPECT_EQ(entry.path().string().find(".part-"), std::string::npos) << entry.path();
}

// An object in stored form, with its parameters and its hidden source, next to a plain rectangle.
// The tests above convert with shapes 0 to 2; with the stored 3, Go Live fails for "odd" and the
// run ends with 2.
const char *kStoredShape3 = R"~(<svg xmlns="http://www.w3.org/2000/svg" xmlns:formix="urn:formix:vxhost:2" width="50" height="50">
  <g id="odd" formix:effect="Norvale Formix">
    <formix:parameters><formix:entry key="Shape" type="integer" value="3"/></formix:parameters>
    <g formix:role="source" display="none"><rect formix:id="odd" width="10" height="10"/></g>
  </g>
  <rect id="fine" width="5" height="5"/>
</svg>)~";

INSTANTIATE_TEST_SUITE_P(
    Inputs, ConvertFailures,
    ::testing::Values(
        FailureCase{"bad_input", "<svg xmlns=\"http://www.w3.org/2000/svg\">\n<rect width=\"2\">\n</svg>", {}, 1,
                    "in.svg:3: the XML is malformed"},
        FailureCase{"unknown_select", "", {"house", "castle"}, 1, "no object has the id \"castle\""},
        FailureCase{"canvas_too_large_for_png_writes_nothing",
                    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"90000\" height=\"10\"><rect width=\"5\" height=\"5\"/></svg>",
                    {}, 1, "larger than cairo draws"},
        FailureCase{"nested_select", "", {"house", "roof"}, 1, "\"roof\" lies inside \"house\""},
        FailureCase{"go_live_failure_names_the_object", kStoredShape3, {}, 2, "odd"}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(ConvertCommand, ExitStatusAndHelpThroughTheExecutable) {
    const std::string vxhost = VXHOST_EXE_PATH;
    EXPECT_EQ(std::system((vxhost + " convert --help > /dev/null").c_str()), 0);
    // std::system returns a wait status, from which WEXITSTATUS takes the exit code; only a plain
    // 0 can be compared directly.
    int status = std::system((vxhost + " convert " FORMIX_MODULE_PATH " /nonexistent.svg -o /tmp/formix-never.svg 2>/dev/null").c_str());
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_FALSE(fs::exists("/tmp/formix-never.svg"));
    // The input exists this time, so the refusal comes from --absolute, which gets one number
    // where a width and a height are needed.
    status = std::system((vxhost + " convert " FORMIX_MODULE_PATH " " + kDrawing + " -o /tmp/formix-never.svg --absolute 3 2>/dev/null").c_str());
    EXPECT_NE(WEXITSTATUS(status), 0);
    EXPECT_FALSE(fs::exists("/tmp/formix-never.svg"));
}

}  // namespace
}  // namespace vx::test
