// convert edits the drawing in place: the converted elements' bytes become
// their instances and nothing else changes; ids stay unique; a second
// conversion starts from the originals; units are points; paint the model
// cannot hold is carried over as written, or the object is reported.
#include <gtest/gtest.h>

#include <cairo.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "app/convert_job.h"
#include "svg/svg_text.h"
#include "svg/xml_scan.h"
#include "svg_test_support.h"

namespace vx::test {
namespace {

namespace fs = std::filesystem;

// Writes small drawings into a folder of the test's own, runs them through RunConvert and examines
// the output's bytes, ids, JSON report or rendered pixels. Convert empties the captured streams
// before each run, so messages belong to the latest call only. Restored undoes the conversion in
// the text, which lets a test prove that nothing else changed by comparing the result with its
// input. The folder is kept when a test fails, so its files can be inspected.
class InPlace : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("formix_in_place_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir_);
    }
    std::string Path(const std::string &name) const { return (dir_ / name).string(); }
    // Writing and reading both use binary mode, so CR LF line ends and gzip bytes reach the
    // comparisons unaltered.
    std::string Write(const std::string &name, const std::string &text) const {
        std::ofstream(Path(name), std::ios::binary) << text;
        return Path(name);
    }
    static std::string Read(const std::string &path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // With an empty select, no object is named and the choice is left to RunConvert. The adjust
    // callback runs after the other options are filled in, so it can override them or build on
    // them, as the tests that derive the report's path from o.output do. Being a plain function
    // pointer, it takes only lambdas without captures. The return value is the exit code that the
    // tests check.
    int Convert(const std::string &input, const std::string &output, std::vector<std::string> select = {},
                void (*adjust)(ConvertOptions &) = nullptr) {
        ConvertOptions o;
        o.module = FORMIX_MODULE_PATH;
        o.input = input;
        o.output = output;
        o.select = std::move(select);
        if (adjust) adjust(o);
        out_.str("");
        err_.str("");
        return RunConvert(o, out_, err_);
    }
    // The output with each instance group put back as the original element
    // it hides (ids renamed back) and the namespace declaration taken out.
    static std::string Restored(std::string text) {
        // Taken out before the scan starts, because erasing it shifts the offset of everything
        // behind it.
        const std::string declaration = " xmlns:formix=\"urn:formix:vxhost:2\"";
        if (size_t at = text.find(declaration); at != std::string::npos) text.erase(at, declaration.size());
        size_t at = 0;
        while ((at = text.find("<g id=\"", at)) != std::string::npos) {
            const size_t close = StartTagClose(text, at);
            // Only a group whose own start tag holds formix:effect is an instance. An ordinary
            // group such as layer1 is passed by one character rather than by its whole length, so
            // instances nested inside it are still found.
            if (text.substr(at, close - at).find("formix:effect") == std::string::npos) {
                ++at;
                continue;
            }
            const size_t end = ElementEnd(text, at);
            // The searched text is 15 characters long, so this is the offset just behind it, where
            // the original element begins. Its end is then found from its own start tag, apart
            // from the end of the surrounding instance.
            const size_t hidden = text.find("display=\"none\">", at) + 15;
            const size_t hiddenEnd = ElementEnd(text, hidden);
            std::string original;
            AppendRenamingAttribute(original, std::string_view(text).substr(hidden, hiddenEnd - hidden), "formix:id", "id");
            text.replace(at, end - at, original);
            // Continues behind the element just put back; the old end offset no longer holds,
            // since the replacement has another length.
            at += original.size();
        }
        return text;
    }
    fs::path dir_;
    std::ostringstream out_, err_;
};

// Where an element ends, found in the bytes: quoted '>' and "/>", markup in
// comments, CDATA and processing instructions, and nesting of the same name.
TEST(XmlScan, ElementEndSkipsWhatOnlyLooksLikeMarkup) {
    struct Case {
        const char *label;
        std::string element;  // followed by "<after/>" in the text scanned
    };
    // Each element contains something that a plain search for the next '>' or the next end tag
    // would mistake for its end.
    const Case cases[] = {
        {"empty element", "<rect a=\"1\"/>"},
        {"quoted > and />", "<rect title=\"a > b /> c\" d='/>'/>"},
        {"nested same name", "<g><g><g/></g><g>x</g></g>"},
        {"comment holding an end tag", "<g><!-- </g> --></g>"},
        {"CDATA holding markup", "<style><![CDATA[ a > b { } </style> ]]></style>"},
        {"processing instruction", "<g><?pi </g> ?></g>"},
        {"end tag with space", "<g><rect/></g >"},
    };
    for (const Case &c : cases) {
        const std::string text = "<svg>" + c.element + "<after/></svg>";
        // The element starts at 5, the length of "<svg>", and <after/> follows at once, so an end
        // that is one byte off shows. For the first case, 13 characters long, the expected end is
        // 18.
        EXPECT_EQ(ElementEnd(text, 5), 5 + c.element.size()) << c.label;
    }
    EXPECT_EQ(ElementEnd("<g><rect/>", 0), kNoOffset) << "an element that does not end";
    std::string renamed;
    // Only whole attribute names inside tags may change, at any depth and with either kind of
    // quote. The " id=x" within the title's value, the name xid and the id inside the comment must
    // all stay.
    AppendRenamingAttribute(renamed, "<g id=\"a\" title=\" id=x\"><rect\n id='b' xid=\"c\"/><!-- <p id=\"d\"/> --></g>", "id",
                            "formix:id");
    EXPECT_EQ(renamed, "<g formix:id=\"a\" title=\" id=x\"><rect\n formix:id='b' xid=\"c\"/><!-- <p id=\"d\"/> --></g>");
}

// Gathers details that parsing and writing the tree again could lose: CR LF line ends, entity
// declarations and references, a namespace given through an entity, mixed quotes, runs of spaces,
// a processing instruction, and elements and attributes of a foreign namespace.
const std::string kRich =
    "<?xml version=\"1.0\" standalone=\"no\"?>\r\n"
    "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\" [\r\n"
    "  <!ENTITY ns_svg \"http://www.w3.org/2000/svg\">\r\n"
    "  <!ENTITY brand \"Formix &amp; co\">\r\n"
    "]>\r\n"
    "<?editor layer-mode=\"keep\"?>\r\n"
    "<svg xmlns=\"&ns_svg;\" xmlns:ed=\"urn:example:editor\" width=\"200\" height=\"100\" ed:version='3'>\r\n"
    "  <!-- a comment kept as it is -->\r\n"
    "  <title>Poster &brand;</title>\r\n"
    "  <g id=\"layer1\" ed:label=\"Layer 1\" class=\"layer\" data-kind=\"art\" aria-label=\"art\">\r\n"
    "    <rect id=\"r\" x=\"10\" y=\"10\" width=\"30\" height=\"20\"   fill=\"#369\" data-n='1'/>\r\n"
    "    <path id=\"p\" d=\"M 60 10 L 90 30\" stroke=\"black\" marker-end=\"url(#m)\" paint-order=\"stroke\"/>\r\n"
    "    <text id=\"t\" x=\"10\" y=\"80\" xml:space=\"preserve\">  two   spaces  &brand;</text>\r\n"
    "    <ed:guide pos=\"5\"/>\r\n"
    "  </g>\r\n"
    "</svg>\r\n";

TEST_F(InPlace, OnlyTheConvertedElementChangesByteForByte) {
    const std::string in = Write("in.svg", kRich);
    ASSERT_EQ(Convert(in, Path("out.svg"), {"r"}), 0) << err_.str();
    const std::string out = Read(Path("out.svg"));
    EXPECT_NE(out.find("<g id=\"r\" formix:effect="), std::string::npos) << out;
    // The three spaces before fill and the single quotes around data-n show that the element's
    // bytes were copied, not written anew from a tree.
    EXPECT_NE(out.find("<rect formix:id=\"r\" x=\"10\" y=\"10\" width=\"30\" height=\"20\"   fill=\"#369\" data-n='1'/>"),
              std::string::npos)
        << "the hidden original is the element as written, its id not counting as one";
    EXPECT_EQ(Restored(out), kRich) << "everything else is byte for byte the input";
    // What viewers open: the entity declared for the namespace still resolves.
    ASSERT_EQ(std::system(("rsvg-convert -o '" + Path("out.png") + "' '" + Path("out.svg") + "'").c_str()), 0);
}

// The second run names no objects, yet must reproduce the first output exactly. A run that did
// nothing would pass that check too, so the third run asks for another shape and then looks for
// the untouched originals. Had it converted the earlier outlines instead, Restored would not
// return kRich.
TEST_F(InPlace, ConvertingTheOutputAgainStartsFromTheOriginalsAndChangesNothingElse) {
    const std::string in = Write("in.svg", kRich);
    ASSERT_EQ(Convert(in, Path("once.svg"), {"r", "p"}), 0) << err_.str();
    ASSERT_EQ(Convert(Path("once.svg"), Path("twice.svg")), 0) << err_.str();
    EXPECT_EQ(Read(Path("twice.svg")), Read(Path("once.svg")));
    ASSERT_EQ(Convert(Path("once.svg"), Path("ellipses.svg"), {}, [](ConvertOptions &o) { o.shape = 2; }), 0)
        << err_.str();
    EXPECT_EQ(Restored(Read(Path("ellipses.svg"))), kRich) << "the originals come back from their instances, in place";
}

// Counts each id attribute in the parsed text. The formix:id of a hidden original has a different
// name and is not counted. A parse failure is reported with EXPECT because ASSERT cannot be used
// in a function that returns a value; the map is then built from whatever was parsed.
std::map<std::string, int> Ids(const std::string &text) {
    pugi::xml_document xml;
    EXPECT_TRUE(xml.load_string(text.c_str()));
    std::map<std::string, int> ids;
    for (pugi::xpath_node node : xml.select_nodes("//*[@id]")) ++ids[node.node().attribute("id").value()];
    return ids;
}

// The file already uses rect-1, so numbering the unnamed rects from one would collide with it. The
// group is converted as a whole, which leaves the ids of its members only as formix:id in the
// hidden original.
TEST_F(InPlace, NoIdIsHeldTwiceAndGeneratedOnesAreNew) {
    const std::string in = Write("in.svg", Svg(R"~(<g id="grp"><rect id="a" width="5" height="5"/><circle id="b" cx="20" cy="5" r="4"/></g>
<rect id="rect-1" width="2" height="2"/><rect x="40" width="3" height="3"/><rect x="50" width="3" height="3"/>)~"));
    ASSERT_EQ(Convert(in, Path("out.svg")), 0) << err_.str();
    const std::string out = Read(Path("out.svg"));
    for (const auto &[id, count] : Ids(out)) EXPECT_EQ(count, 1) << "the id \"" << id << "\"\n" << out;
    EXPECT_EQ(Ids(out).size(), 4u) << "grp, rect-1 and two new names (rect-2, rect-3) for the unnamed rects; a and b only hidden";
    EXPECT_NE(out.find("formix:id=\"a\""), std::string::npos);
}

// The circle already holds a-blend-1, an id that a step made from "a" could otherwise be given.
TEST_F(InPlace, BlendStepsGoAfterTheirSourceWithIdsTheFileDoesNotUse) {
    const std::string in = Write("in.svg", Svg(R"~(<rect id="a" width="5" height="5"/><circle id="a-blend-1" cx="50" cy="50" r="2"/>
<rect id="b" x="40" width="5" height="5"/>)~"));
    ASSERT_EQ(Convert(in, Path("out.svg"), {}, [](ConvertOptions &o) {
                  o.blendFrom = "a";
                  o.blendTo = "b";
                  o.blendSteps = 2;
              }),
              0)
        << err_.str();
    const std::string out = Read(Path("out.svg"));
    for (const auto &[id, count] : Ids(out)) EXPECT_EQ(count, 1) << "the id \"" << id << "\"\n" << out;
    // Three ids come from the file, a, b and a-blend-1, and each of the two steps adds one.
    EXPECT_EQ(Ids(out).size(), 5u) << out;
    EXPECT_LT(out.find("<g id=\"a\" formix:effect"), out.find("formix:effect", out.find("<g id=\"a\" formix:effect") + 20))
        << "the steps follow the first object";
}

TEST_F(InPlace, UnitsArePointsWhereTheRootIsPhysical) {
    // 148 mm across 148 user units: a user unit is a millimetre, 72/25.4 points.
    const std::string in = Write("in.svg", Svg(R"~(<rect id="sq" x="10" y="10" width="10" height="10"/>)~",
                                               R"~(width="148mm" height="210mm" viewBox="0 0 148 210")~"));
    // The requested size is given in points: 72 of them are one inch, which is 25.4 of this
    // drawing's user units.
    ASSERT_EQ(Convert(in, Path("out.svg"), {"sq"}, [](ConvertOptions &o) {
                  o.absolute = std::pair<float, float>(72, 72);  // one inch
                  o.json = o.output + ".json";
              }),
              0)
        << err_.str();
    const nlohmann::json report = nlohmann::json::parse(Read(Path("out.svg.json")));
    const auto &input = report["objects"][0]["input"];
    // Ten user units are 10 mm, so the width in the report must be 10 * 72 / 25.4, about 28.346
    // points.
    EXPECT_NEAR(input["right"].get<double>() - input["left"].get<double>(), 10 * 72 / 25.4, 1e-3)
        << "the report is in points";
    std::smatch numbers;
    const std::string out = Read(Path("out.svg"));
    // Captures the x of the path's first two points. They are the ends of a horizontal edge
    // running left to right, so their difference is the outline's width in user units. The hidden
    // original is a rect without path data and cannot match.
    ASSERT_TRUE(std::regex_search(out, numbers, std::regex("d=\"M ([-0-9.e]+) [-0-9.e]+ L ([-0-9.e]+) ")));
    EXPECT_NEAR(std::stod(numbers[2]) - std::stod(numbers[1]), 25.4, 1e-3) << "an inch written in millimetres";
}

TEST_F(InPlace, CompressedDrawingsAreReadAndWritten) {
    const std::string plain = Svg(R"~(<rect id="r" width="10" height="10"/>)~");
    const std::string in = Write("in.svgz", GzipCompress(plain));
    ASSERT_EQ(Convert(in, Path("out.svgz"), {"r"}), 0) << err_.str();
    const std::string out = Read(Path("out.svgz"));
    ASSERT_GE(out.size(), 2u);
    // 0x1f is the first byte of every gzip stream.
    EXPECT_EQ(static_cast<unsigned char>(out[0]), 0x1f) << "written compressed, as the name says";
    const SvgText text = ReadSvgText(out, "out.svgz");
    EXPECT_TRUE(text.compressed);
    EXPECT_NE(text.original.find("formix:effect"), std::string::npos);
    // Compression follows the output's name, not the input's: the same compressed drawing written
    // to a .svg must hold, uncompressed, the text that the .svgz holds.
    ASSERT_EQ(Convert(in, Path("plain.svg"), {"r"}), 0) << err_.str();
    EXPECT_EQ(Read(Path("plain.svg")), text.original);
}

TEST_F(InPlace, PaintTheModelCannotHoldIsCarriedOverInTheObjectsUserSpace) {
    const std::string in = Write("in.svg", Svg(R"~(<defs><linearGradient id="g" gradientUnits="userSpaceOnUse" x1="0" x2="10"><stop offset="0" stop-color="red"/><stop offset="1" stop-color="blue"/></linearGradient>
<filter id="f"><feGaussianBlur stdDeviation="1"/></filter><clipPath id="c"><rect width="8" height="8"/></clipPath><marker id="m"><circle r="1"/></marker></defs>
<g transform="translate(50 50)" stroke-dasharray="3 1"><rect id="r" transform="scale(2)" width="10" height="5" fill="url(#g) green" stroke="black" style="mix-blend-mode: multiply" filter="url(#f)" clip-path="url(#c)"/>
<path id="p" d="M 0 0 L 10 10" stroke="black" marker-end="url(#m)"/><rect id="q" width="3" height="3" marker-end="url(#m)"/></g>)~"));
    // A relative size of zero makes the outline coincide with the object's box, so its path data
    // can be compared literally below.
    ASSERT_EQ(Convert(in, Path("out.svg"), {"r", "p", "q"},
                      [](ConvertOptions &o) { o.relative = std::pair<float, float>(0, 0); }),
              0)
        << err_.str();
    pugi::xml_document xml;
    ASSERT_TRUE(xml.load_file(Path("out.svg").c_str()));
    // Picks the outline as a direct child of the instance group. The hidden original sits one
    // level deeper and has only a formix:id, so it is not mistaken for the outline even when it is
    // a path itself, as with "p".
    auto result = [&](const char *id) {
        return xml.select_node(("//*[@id='" + std::string(id) + "']/*[local-name()='path']").c_str()).node();
    };
    pugi::xml_node r = result("r");
    ASSERT_TRUE(r) << Read(Path("out.svg"));
    EXPECT_STREQ(r.attribute("fill").value(), "url(#g) green");
    // The dash pattern is written on the enclosing group, not on the rect, so inherited paint has
    // to be carried over as well.
    EXPECT_STREQ(r.attribute("stroke-dasharray").value(), "3 1");
    EXPECT_STREQ(r.attribute("filter").value(), "url(#f)");
    EXPECT_STREQ(r.attribute("clip-path").value(), "url(#c)");
    EXPECT_STREQ(r.attribute("mix-blend-mode").value(), "multiply");
    // Only the rect's own scale appears. The instance stays inside the translated group, so
    // repeating that translation would move the outline twice. The path data keeps the unscaled 10
    // by 5 size; with the scale folded into the coordinates it would read 20 by 10 and the
    // gradient would no longer line up.
    EXPECT_STREQ(r.attribute("transform").value(), "matrix(2 0 0 2 0 0)") << "the gradient's user space is the rect's";
    EXPECT_STREQ(r.attribute("d").value(), "M 0 5 L 10 5 L 10 0 L 0 0 Z");
    EXPECT_STREQ(r.attribute("stroke-width").value(), "1") << "in the rect's own units";
    EXPECT_STREQ(result("p").attribute("marker-end").value(), "url(#m)");
    EXPECT_FALSE(result("q").attribute("marker-end")) << "a rect draws no markers, so its outline must not either";
}

TEST_F(InPlace, TheFilesStyleSheetCannotRepaintTheOutline) {
    const std::string in = Write("in.svg", Svg(R"~(<style>path { fill: red } .k { fill: blue }</style>
<rect id="a" class="k" width="10" height="10"/>)~", "width=\"10\" height=\"10\""));
    ASSERT_EQ(Convert(in, Path("out.svg"), {"a"}, [](ConvertOptions &o) { o.relative = std::pair<float, float>(0, 0); }),
              0)
        << err_.str();
    const std::string out = Read(Path("out.svg"));
    // The outline is a path, so the sheet's "path" rule matches it and would beat a fill
    // attribute. An inline style outranks that rule and keeps the blue which the rect had from its
    // class.
    EXPECT_NE(out.find("style=\"fill:#0000ff\""), std::string::npos) << out;
    ASSERT_EQ(std::system(("rsvg-convert -o '" + Path("out.png") + "' '" + Path("out.svg") + "'").c_str()), 0);
    cairo_surface_t *png = cairo_image_surface_create_from_png(Path("out.png").c_str());
    const unsigned char *pixel = cairo_image_surface_get_data(png) + 5 * cairo_image_surface_get_stride(png) + 5 * 4;
    // cairo stores this pixel as blue, green, red, alpha on little-endian machines, so index 0 is
    // blue and index 2 is red.
    EXPECT_EQ(int(pixel[0]), 255) << "blue, as the rect was";
    EXPECT_EQ(int(pixel[2]), 0);
    cairo_surface_destroy(png);
}

TEST_F(InPlace, AnObjectWhosePaintCannotBeCarriedIsReportedAndExitsTwo) {
    const std::string in = Write("in.svg", Svg(R"~(<defs><rect id="src" width="5" height="5" fill="red"/></defs>
<image id="img" x="0" y="0" width="8" height="4" href="a.png"/><rect id="ok" width="1" height="1"/>)~"));
    // The second object is an ordinary rect, which shows that one unpaintable object does not stop
    // the others: the exit code is 2, the message names img, and the tally counts one of two.
    EXPECT_EQ(Convert(in, Path("out.svg"), {"img", "ok"}), 2) << err_.str();
    EXPECT_NE(err_.str().find("img: the outline is unpainted: the paint of <image> cannot be carried over"),
              std::string::npos)
        << err_.str();
    EXPECT_NE(out_.str().find("converted 1 of 2"), std::string::npos) << out_.str();
}

TEST_F(InPlace, AGroupOfTextKeepsAMeasurableBoxAndItsPaint) {
    const std::string in =
        Write("in.svg", Svg(R"~(<g id="label"><text x="10" y="50" font-size="20" fill="#c00">Hello there</text></g>)~"));
    ASSERT_EQ(Convert(in, Path("out.svg"), {"label"}, [](ConvertOptions &o) {
                  o.relative = std::pair<float, float>(0, 0);
                  o.json = o.output + ".json";
              }),
              0)
        << err_.str();
    const nlohmann::json object = nlohmann::json::parse(Read(Path("out.svg.json")))["objects"][0];
    const double width = object["input"]["right"].get<double>() - object["input"]["left"].get<double>();
    // The report's y axis points up, so the height is top minus bottom.
    const double height = object["input"]["top"].get<double>() - object["input"]["bottom"].get<double>();
    // The limits are wide because the real width depends on the fonts installed: 60 to 200 allows
    // roughly 5.5 to 18 units for each of the eleven characters, while still ruling out an empty
    // or runaway box.
    EXPECT_GT(width, 60) << "eleven letters of 20 px";
    EXPECT_LT(width, 200);
    EXPECT_GT(height, 15);
    EXPECT_LT(height, 40);
    // The short form #c00 from the input comes out as six digits, so the search uses the long
    // form.
    EXPECT_NE(Read(Path("out.svg")).find("fill=\"#cc0000\""), std::string::npos) << "the outline takes the text's fill";
}

}  // namespace
}  // namespace vx::test
