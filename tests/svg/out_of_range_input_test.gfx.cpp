// Numbers a 32-bit float cannot hold, and text that is not UTF-8, met in an
// SVG or on vxhost's command line: each is refused by name and never becomes
// an infinity or a NaN in a written file.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/host_codes.h"
#include "svg/svg_error.h"
#include "svg_test_support.h"

namespace vx::test {
namespace {

namespace fs = std::filesystem;

// Two routes are exercised here: the first tests import SVG text in memory and inspect the
// resulting model, and the fixture's tests run the built executable through the shell and judge
// its exit status, output and written files. A number out of range is a local failure, so the
// import goes on and the element survives with a problem attached. A bad byte sequence instead
// ends the whole import with a thrown SvgError. The command tests work in a folder made before
// each test and removed after it, so a check that a file is absent starts clean.
struct RefusedValue {
    const char *what;
    const char *element;    // line 2 of the file
    const char *described;  // how the problem names the element
    const char *attribute;
    const char *says;
};

// The element with such a value is kept as written (opaque art), with a
// problem naming it; its numbers never enter the model.
TEST(OutOfRangeSvg, EveryValueBeyondAFloatIsRefusedNamingLineElementAndAttribute) {
    // Several rows use numbers that fit on their own and only overflow when combined: 3e38 + 3e38
    // is 6e38, past the float limit of about 3.4028e38, and 1e38 under scale(10) becomes 1e39. In
    // the stroke row the 1 by 1 shape still fits once scaled, so the blame falls on stroke-width
    // and not on transform. 1e400 is beyond even a double, so the text conversion itself
    // overflows. The rows with a transform need the R"x( delimiter because their text contains )"
    // and would end a plain raw string early.
    const RefusedValue cases[] = {
        {"a width", R"(<rect id="r" width="1e39" height="5"/>)", "<rect id=\"r\">", "width", "32-bit float"},
        {"a length whose unit takes it past", R"(<rect id="r" width="1e38in" height="5"/>)", "<rect id=\"r\">",
         "width", "32-bit float"},
        {"a sum of x and width", R"(<rect id="r" x="3e38" width="3e38" height="5"/>)", "<rect id=\"r\">", "width",
         "x + width"},
        {"a sum of y and height", R"(<rect id="r" y="3e38" width="5" height="3e38"/>)", "<rect id=\"r\">", "height",
         "y + height"},
        {"a circle reaching past", R"(<circle id="c" cx="-3e38" r="3e38"/>)", "<circle id=\"c\">", "r", "32-bit float"},
        {"an ellipse reaching past", R"(<ellipse id="e" cy="3e38" rx="1" ry="3e38"/>)", "<ellipse id=\"e\">", "ry",
         "32-bit float"},
        {"a line end", R"(<line id="l" x2="-1e39"/>)", "<line id=\"l\">", "x2", "32-bit float"},
        {"a point", R"(<polygon id="p" points="0,0 1e39,1 3,3"/>)", "<polygon id=\"p\">", "points", "1e39"},
        {"path data", R"(<path id="p" d="M 0 0 L 1e39 5 L 5 5 Z"/>)", "<path id=\"p\">", "d", "32-bit float"},
        {"path data beyond a double", R"(<path id="p" d="M 0 0 L 1e400 5 L 5 5 Z"/>)", "<path id=\"p\">", "d",
         "32-bit float"},
        {"relative path data adding up", R"(<path id="p" d="M 3e38 0 l 3e38 5 z"/>)", "<path id=\"p\">", "d",
         "32-bit float"},
        {"a transform taking the shape past", R"x(<rect id="r" width="1e38" height="5" transform="scale(10)"/>)x",
         "<rect id=\"r\">", "transform", "once transformed"},
        {"a transform argument", R"x(<rect id="r" width="1" height="5" transform="scale(1e39)"/>)x", "<rect id=\"r\">",
         "transform", "32-bit float"},
        {"a stroke width scaled past", R"x(<rect id="r" width="1" height="1" stroke="red" stroke-width="1e38" transform="scale(10)"/>)x",
         "<rect id=\"r\">", "stroke-width", "32-bit float"},
        {"a stored real parameter",
         R"(<g id="i" formix:effect="Norvale Formix"><formix:parameters><formix:entry key="AbsWidth" type="real" value="1e39"/></formix:parameters><g formix:role="source"><rect width="1" height="1"/></g></g>)",
         "<formix:entry>", "value", "32-bit float"},
    };
    for (const RefusedValue &c : cases) {
        SCOPED_TRACE(c.what);
        Imported imported;
        // The namespace declaration is needed by the stored-parameter row, whose elements carry
        // the formix prefix; the other rows merely tolerate it.
        ImportInto(imported, Svg(c.element, "xmlns:formix=\"urn:formix:vxhost:2\" width=\"200\" height=\"200\""),
                   "in.svg");
        // Points into imported.svg.kept, so it stays valid only while imported is alive and
        // unchanged. With several problems the last one would be examined.
        const SvgProblem *problem = nullptr;
        for (const KeptElement &kept : imported.svg.kept)
            if (kept.problem) problem = &*kept.problem;
        // Records the failure and moves on, where a fatal assertion would end the test and hide
        // the results of the remaining rows. It also keeps the checks below from dereferencing
        // null.
        if (!problem) {
            ADD_FAILURE() << "imported " << c.element;
            continue;
        }
        // In the stored-parameter row the problem names the inner entry, yet it is the enclosing
        // top-level group that has to be opaque.
        for (VxArtRef art : imported.svg.topLevel)
            EXPECT_EQ(imported.document.FindArt(art)->type, ArtType::Opaque) << "the element is kept as written";
        EXPECT_EQ(problem->file, "in.svg");
        EXPECT_EQ(problem->line, 2);
        EXPECT_EQ(problem->element, c.described);
        EXPECT_EQ(problem->attribute, c.attribute);
        EXPECT_NE(problem->message.find(c.says), std::string::npos) << problem->Text();
    }
}

// 3.4e38 lies just under the limit, and x + width is -3.4e38 + 3.4e38 = 0, so neither the parts
// nor the sum overflow. The bottom is -3e38 because the model's y axis points up while SVG's
// points down.
TEST(OutOfRangeSvg, NumbersAtTheEdgeOfTheFloatRangeAreTaken) {
    Imported imported;
    ImportInto(imported, Svg(R"(<rect id="r" x="-3.4e38" width="3.4e38" height="3e38"/>
<rect id="tiny" x="1e-400" width="5" height="5"/>)"));
    const VxRect bounds = imported.Bounds("r");
    EXPECT_FLOAT_EQ(bounds.left, -3.4e38f);
    EXPECT_FLOAT_EQ(bounds.right, 0.0f);
    EXPECT_FLOAT_EQ(bounds.bottom, -3e38f);
    // Underflow must be told apart from overflow: conversions such as strtod report both as a
    // range error, but only overflow may be refused.
    EXPECT_EQ(imported.Bounds("tiny").left, 0.0f) << "a number too small for a double is 0";
}

// What vxhost writes for the largest float, read as a double, lies a little above FLT_MAX:
// it is still that float, so vxhost's own output opens again.
TEST(OutOfRangeSvg, TheLargestFloatAsWrittenReadsBackAsIt) {
    // FLT_MAX is about 3.40282347e38 when rounded to nine digits, and both texts exceed its exact
    // value by less than half a float step, so they round back to it. Comparing the double with
    // FLT_MAX before narrowing would refuse them.
    Imported imported;
    ImportInto(imported, Svg(R"(<rect id="shortest" x="-3.4028235e+38" width="3.4028235e+38" height="5"/>
<rect id="nine" x="-3.40282347e+38" width="3.40282347e+38" height="5"/>)"));
    for (const char *name : {"shortest", "nine"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(imported.Bounds(name).left, -FLT_MAX);
        EXPECT_EQ(imported.Bounds(name).right, 0.0f);
    }
}

TEST(NonUtf8Svg, IsRefusedNamingTheLineUnlessItsEncodingIsDeclared) {
    Imported refused;
    try {
        ImportInto(refused, Svg("<rect width=\"1\" height=\"1\"/>\n<rect id=\"r\xE9\" width=\"5\" height=\"5\"/>"),
                   "in.svg");
        ADD_FAILURE() << "a Latin-1 byte in a UTF-8 file was taken";
    } catch (const SvgError &e) {
        EXPECT_EQ(e.problem().line, 3);
        EXPECT_NE(e.problem().message.find("not valid UTF-8: byte 0xE9"), std::string::npos) << e.what();
    }
    // In order: an overlong form of a slash, the surrogate U+D800, U+110000 which is past the last
    // code point, and a three-byte sequence cut short by the following tag.
    for (const char *bad : {"\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82"}) {
        // PrintToString escapes the bytes, which would otherwise put invalid text into the trace.
        SCOPED_TRACE(::testing::PrintToString(std::string(bad)));
        Imported imported;
        EXPECT_THROW(ImportInto(imported, Svg(std::string("<title>") + bad + "</title>")), SvgError);
    }
    Imported latin1;
    // The declaration must come before everything else in the file to count. Under Latin-1 each
    // byte is a character, so the pair E2 82 refused above is accepted here, and the id is found
    // under its UTF-8 form, C3 A9 for E9.
    ImportInto(latin1, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n" +
                           Svg("<rect id=\"r\xE9\" width=\"5\" height=\"5\"/>\n<title>\xE9t\xE9 \xE2\x82</title>"));
    EXPECT_EQ(latin1.Named("r\xC3\xA9").type, ArtType::Path);
}

struct Outcome {
    int status = -1;
    std::string output;
};

// The process id in the folder name keeps test processes running at the same time from sharing
// files.
class OutOfRangeCommand : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("formix_out_of_range_" + std::to_string(::getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    std::string Path(const std::string &name) const { return (folder_ / name).string(); }
    std::string Write(const std::string &name, const std::string &text) const {
        // Binary mode keeps the bytes exact. The temporary stream closes at the end of this
        // statement, so the file is complete before a command reads it.
        std::ofstream(Path(name), std::ios::binary) << text;
        return Path(name);
    }
    // Paths are quoted here, but arguments goes in bare so that it can hold several options;
    // callers quote any path inside it. Each call overwrites the same log.
    Outcome Convert(const std::string &input, const std::string &arguments) const {
        const std::string log = Path("log.txt");
        const std::string command = std::string("'") + VXHOST_EXE_PATH + "' convert '" + FORMIX_MODULE_PATH + "' '" +
                                    input + "' -o '" + Path("out.svg") + "' " + arguments + " > '" + log + "' 2>&1";
        Outcome outcome;
        const int raw = std::system(command.c_str());
        // std::system returns a wait status, not an exit code. A process ended by a signal gives
        // -1.
        outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::ifstream in(log);
        std::ostringstream text;
        text << in.rdbuf();
        outcome.output = text.str();
        return outcome;
    }
    fs::path folder_;
};

const std::string kDrawing = std::string(FORMIX_EXAMPLES_DIR) + "/drawing.svg";

TEST_F(OutOfRangeCommand, AnOptionBeyondAFloatIsRefusedByNameAndNothingIsWritten) {
    struct Case {
        const char *arguments;
        const char *says;
    };
    const Case cases[] = {
        {"--absolute 1e39,40", "--absolute: \"1e39\" is too large for a length"},
        {"--relative 1,-1e39", "--relative: \"-1e39\" is too large for a length"},
        {"--absolute 1e400,40", "--absolute: \"1e400\" is too large for a length"},
        {"--radius 1e38in", "--radius: \"1e38in\" is too large for a length"},
        {"--mix -1e39", "--mix: \"-1e39\" is beyond the range of a 32-bit float"},
        {"--mix 1e400", "--mix: \"1e400\" is beyond the range of a 32-bit float"},
        {"--scale 1e39", "--scale: \"1e39\" is beyond the range of a 32-bit float"},
        {"--scale -inf", "--scale: \"-inf\" is not a finite number"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments);
        const Outcome outcome = Convert(kDrawing, c.arguments);
        // A crash would also be nonzero, so the message is checked as well.
        EXPECT_NE(outcome.status, 0) << outcome.output;
        EXPECT_NE(outcome.output.find(c.says), std::string::npos) << outcome.output;
        EXPECT_FALSE(fs::exists(Path("out.svg")));
    }
}

TEST_F(OutOfRangeCommand, AScaleThatWouldTakeArtBeyondAFloatFailsThoseObjectsAndChangesNothing) {
    // 1e38 fits a float, so the option is accepted and the failure comes per object. The message
    // shows the nearest float, 9.99999968e+37.
    const Outcome outcome = Convert(kDrawing, "--scale 1e38 --json '" + Path("out.json") + "'");
    EXPECT_EQ(outcome.status, 2) << outcome.output;
    EXPECT_NE(outcome.output.find("instance 1 (sun): scaling circle-1 by 9.99999968e+37 puts it beyond the range"),
              std::string::npos)
        << outcome.output;
    std::ifstream in(Path("out.json"));
    const nlohmann::json report = nlohmann::json::parse(in);
    for (const nlohmann::json &object : report["objects"]) {
        EXPECT_EQ(object["code"], int(kHostErrBadArgument)) << object["id"];
        EXPECT_LT(object["input"]["right"].get<double>(), 1000.0) << "the art was scaled anyway";
    }
    std::ifstream svg(Path("out.svg"));
    std::ostringstream text;
    text << svg.rdbuf();
    // This searches the whole text, so the example drawing must not contain these letters in an id
    // or title.
    EXPECT_EQ(text.str().find("nan"), std::string::npos);
    EXPECT_EQ(text.str().find("inf"), std::string::npos);
}

TEST_F(OutOfRangeCommand, ANonUtf8IdIsRefusedWithTheLineAndTheReportIsNotAttempted) {
    const std::string input =
        Write("in.svg", Svg("<rect id=\"r\xE9\" width=\"5\" height=\"5\"/>"));
    const Outcome outcome = Convert(input, "--json '" + Path("out.json") + "'");
    // Status 1 marks input that could not be read, unlike the 2 given above when objects fail.
    EXPECT_EQ(outcome.status, 1) << outcome.output;
    EXPECT_NE(outcome.output.find("in.svg:2: the file is not valid UTF-8: byte 0xE9"), std::string::npos)
        << outcome.output;
    EXPECT_FALSE(fs::exists(Path("out.svg")));
    EXPECT_FALSE(fs::exists(Path("out.json")));
}

}  // namespace
}  // namespace vx::test
