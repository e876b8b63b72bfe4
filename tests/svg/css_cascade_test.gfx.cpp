// The style sheet cascade against librsvg: for each sheet, the fill vxhost
// computes for the rect "a" is the colour librsvg paints it.
#include <gtest/gtest.h>

#include <cairo.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "svg_test_support.h"

namespace vx::test {
namespace {

namespace fs = std::filesystem;

// Feeds one SVG text per case to two readers: the importer, whose computed fill for the rect "a"
// is checked, and rsvg-convert, whose PNG is sampled at one pixel. Each is compared with the
// case's rgb rather than with the other, so a failure shows which side departs from the expected
// colour. The table at the end supplies the cases, and each runs as a test of its own.
struct CascadeCase {
    const char *label;
    const char *sheet;
    const char *body;      // holds <rect id="a" width="10" height="10"/> somewhere, possibly nested
    unsigned char rgb[3];  // what both must paint
};

// GoogleTest finds this by argument-dependent lookup and prints the label instead of the struct's
// raw bytes.
void PrintTo(const CascadeCase &c, std::ostream *out) { *out << c.label; }

class CssCascade : public ::testing::TestWithParam<CascadeCase> {};

TEST_P(CssCascade, MatchesLibrsvg) {
    const CascadeCase &c = GetParam();
    // The root is as large as the rect, so the rect covers the whole picture.
    const std::string text = Svg(std::string("<style>") + c.sheet + "</style>\n" + c.body, "width=\"10\" height=\"10\"");
    Imported imported;
    ImportInto(imported, text);
    const ArtStyle *style = imported.document.FindStyle(imported.Named("a").style);
    ASSERT_NE(style, nullptr);
    // Fill channels run from 0 to 1. The tolerance stays below one 8-bit step: an expected 255
    // accepts 254.4 to 255.6.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(style->paint.fill.c[i] * 255, c.rgb[i], 0.6) << "vxhost, channel " << i;

    const fs::path dir = fs::temp_directory_path() / ("formix_css_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "in.svg") << text;
    ASSERT_EQ(std::system(("rsvg-convert -o '" + (dir / "in.png").string() + "' '" + (dir / "in.svg").string() + "'").c_str()), 0);
    cairo_surface_t *png = cairo_image_surface_create_from_png((dir / "in.png").c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    // Row 5, column 5, at four bytes a pixel. Rows are stepped by cairo's stride, which need not
    // equal the width times four.
    const unsigned char *pixel = cairo_image_surface_get_data(png) + 5 * cairo_image_surface_get_stride(png) + 5 * 4;
    const unsigned char rsvg[3] = {pixel[2], pixel[1], pixel[0]};  // cairo's ARGB32 is BGRA in memory
    // The sampled pixel lies well inside an opaque rect, so no antialiasing or alpha alters it and
    // the match can be exact.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(rsvg[i], c.rgb[i]) << "librsvg, channel " << i;
    cairo_surface_destroy(png);
    fs::remove_all(dir);
}

// Carries both an id and a class, so type, class, id and attribute selectors can all reach the
// same rect.
const char *const kRect = R"(<rect id="a" class="k" width="10" height="10"/>)";

// Where two declarations compete, red marks the one that must lose and blue the one that must win.
INSTANTIATE_TEST_SUITE_P(
    Sheets, CssCascade,
    ::testing::Values(
        CascadeCase{"type selector", "rect { fill: #00ff00 }", kRect, {0, 255, 0}},
        CascadeCase{"class selector", ".k { fill: blue }", kRect, {0, 0, 255}},
        CascadeCase{"id beats class whatever the order", "#a { fill: blue } .k { fill: red }", kRect, {0, 0, 255}},
        CascadeCase{"class beats type", ".k { fill: blue } rect { fill: red }", kRect, {0, 0, 255}},
        CascadeCase{"later rule wins between selectors of equal weight", "rect { fill: red } rect { fill: blue }", kRect, {0, 0, 255}},
        CascadeCase{"attribute selector", "[width=\"10\"] { fill: blue }", kRect, {0, 0, 255}},
        CascadeCase{"descendant selector", "g rect { fill: blue }", R"(<g><g><rect id="a" width="10" height="10"/></g></g>)", {0, 0, 255}},
        CascadeCase{"child selector does not reach a grandchild", "svg > rect { fill: red }",
                    R"(<g><rect id="a" width="10" height="10" fill="blue"/></g>)", {0, 0, 255}},
        CascadeCase{"the sheet beats a presentation attribute", ".k { fill: blue }",
                    R"(<rect id="a" class="k" width="10" height="10" fill="red"/>)", {0, 0, 255}},
        CascadeCase{"inline style beats the sheet", "#a { fill: red }",
                    R"(<rect id="a" width="10" height="10" style="fill: blue"/>)", {0, 0, 255}},
        CascadeCase{"!important in the sheet beats inline style", "rect { fill: blue !important }",
                    R"(<rect id="a" width="10" height="10" style="fill: red"/>)", {0, 0, 255}},
        CascadeCase{"a selector list", "circle, .k { fill: blue }", kRect, {0, 0, 255}},
        CascadeCase{"inherited from a styled group", ".layer { fill: blue }",
                    R"(<g class="layer"><rect id="a" width="10" height="10"/></g>)", {0, 0, 255}},
        CascadeCase{"an unsupported selector is skipped, the rest applies", "rect:hover { fill: red } .k { fill: blue }", kRect,
                    {0, 0, 255}},
        CascadeCase{"comments and CDATA", "<![CDATA[ /* rect { fill: red } */ .k { fill: blue } ]]>", kRect, {0, 0, 255}}),
    [](const auto &info) {
        // GoogleTest accepts only letters, digits and underscores here, and the names must be
        // unique, so labels must still differ once their punctuation and spaces become
        // underscores.
        std::string name = info.param.label;
        for (char &ch : name)
            if (!std::isalnum((unsigned char)ch)) ch = '_';
        return name;
    });

}  // namespace
}  // namespace vx::test
