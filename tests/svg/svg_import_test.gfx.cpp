// Import of each element kind, transform and style into the document model:
// bounds and anchors in document coordinates (y up), paint as computed.
#include <gtest/gtest.h>

#include <cmath>

#include "svg/svg_error.h"
#include "svg_test_support.h"

namespace vx::test {
namespace {

struct BoundsCase {
    const char *label;
    const char *element;  // must carry id="a"
    // Document coordinates with y up, so top is the larger number: a rect at y=20 with height 40
    // has top -20 and bottom -60.
    float left, top, right, bottom;
    size_t anchors;       // of the path, 0 to skip the check
    // Compared only when anchors is nonzero; in a case that skips the anchor check this value has
    // no effect.
    bool closed;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BoundsCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const BoundsCase &c, std::ostream *out) { *out << c.label; }

class ImportBounds : public ::testing::TestWithParam<BoundsCase> {};

TEST_P(ImportBounds, GivesExactBoundsInDocumentCoordinates) {
    const BoundsCase &c = GetParam();
    Imported imported;
    ImportInto(imported, Svg(c.element));
    VxRect b = imported.Bounds("a");
    // The tolerance absorbs float storage and the rounding of curve extrema and rotations; exact
    // equality would fail for cases such as the 45 degree turn.
    EXPECT_NEAR(b.left, c.left, 1e-3) << c.label;
    EXPECT_NEAR(b.top, c.top, 1e-3) << c.label;
    EXPECT_NEAR(b.right, c.right, 1e-3) << c.label;
    EXPECT_NEAR(b.bottom, c.bottom, 1e-3) << c.label;
    const Art &art = imported.Named("a");
    if (c.anchors) {
        // A fatal check, so that a group or opaque object stops the test here instead of having
        // its anchors and closed flag compared as if it were a path.
        ASSERT_EQ(art.type, ArtType::Path) << c.label;
        EXPECT_EQ(art.anchors.size(), c.anchors) << c.label;
        EXPECT_EQ(art.closed, c.closed) << c.label;
    }
}

// About 7.07. A 20-wide square has its corners 10 * sqrt(2), about 14.14, from its centre, which
// is 2 * kS; that is why the rotated case expects -2 * kS to 2 * kS on both axes.
const double kS = std::sqrt(0.5) * 10;  // a corner of a 20-wide square turned 45 degrees

// Curve bounds are those of the curve, not of its control points: handles at y=-40 lift a cubic to
// 0.75 * 40 = 30, and a quadratic's control at y=20 reaches only 10. Anchor counts show which
// sides survive: a rounded rect has 8, the pill loses its two vertical sides and has 6, and with
// rx=10 on a 20 by 10 box no straight side is left, so 4. Nested transforms work from the inside
// out: x runs 0..5, then 1..6 after the inner translate, 2..12 after the scale, 12..22 after the
// outer translate.
INSTANTIATE_TEST_SUITE_P(
    Elements, ImportBounds,
    ::testing::Values(
        BoundsCase{"rect", R"~(<rect id="a" x="10" y="20" width="30" height="40"/>)~", 10, -20, 40, -60, 4, true},
        BoundsCase{"rounded rect keeps its box", R"~(<rect id="a" x="0" y="0" width="30" height="20" rx="5"/>)~", 0, 0,
                   30, -20, 8, true},
        BoundsCase{"rx larger than half is clamped", R"~(<rect id="a" width="30" height="20" rx="50" ry="50"/>)~", 0, 0,
                   30, -20, 0, true},
        BoundsCase{"fully rounded sides leave no doubled anchors", R"~(<rect id="a" width="20" height="10" rx="10"/>)~",
                   0, 0, 20, -10, 4, true},
        BoundsCase{"rounded ends of a pill", R"~(<rect id="a" width="20" height="10" rx="5"/>)~", 0, 0, 20, -10, 6, true},
        BoundsCase{"circle", R"~(<circle id="a" cx="50" cy="50" r="10"/>)~", 40, -40, 60, -60, 4, true},
        BoundsCase{"ellipse", R"~(<ellipse id="a" cx="0" cy="0" rx="20" ry="5"/>)~", -20, 5, 20, -5, 4, true},
        BoundsCase{"line", R"~(<line id="a" x1="1" y1="2" x2="11" y2="-8" stroke="black"/>)~", 1, 8, 11, -2, 2, false},
        BoundsCase{"polyline", R"~(<polyline id="a" points="0,0 10,5 20,0" stroke="black" fill="none"/>)~", 0, 0, 20,
                   -5, 3, false},
        BoundsCase{"polygon", R"~(<polygon id="a" points="0 0, 10 10 0 20"/>)~", 0, 0, 10, -20, 3, true},
        BoundsCase{"path lines", R"~(<path id="a" d="M0 0 H10 V10 h-5 v5 z"/>)~", 0, 0, 10, -15, 5, true},
        BoundsCase{"path cubic extremum inside the segment", R"~(<path id="a" d="M0 0 C0 -40 40 -40 40 0"/>)~", 0, 30,
                   40, 0, 2, false},
        BoundsCase{"path smooth cubic", R"~(<path id="a" d="M0 0 C0 10 10 10 10 0 S20 -10 20 0"/>)~", 0, 7.5, 20, -7.5,
                   3, false},
        BoundsCase{"path quadratic", R"~(<path id="a" d="M0 0 Q10 20 20 0"/>)~", 0, 0, 20, -10, 2, false},
        BoundsCase{"path smooth quadratic", R"~(<path id="a" d="M0 0 Q5 10 10 0 T20 0"/>)~", 0, 5, 20, -5, 3, false},
        BoundsCase{"path half-circle arc", R"~(<path id="a" d="M0 0 A10 10 0 0 1 20 0"/>)~", 0, 10, 20, 0, 3, false},
        BoundsCase{"path relative commands", R"~(<path id="a" d="m10 10 l10 0 l0 10 c0 5 -10 5 -10 0 z"/>)~", 10, -10,
                   20, -23.75, 4, true},
        BoundsCase{"translate", R"~(<rect id="a" width="10" height="10" transform="translate(5,7)"/>)~", 5, -7, 15, -17,
                   4, true},
        BoundsCase{"scale one number", R"~(<rect id="a" width="10" height="10" transform="scale(3)"/>)~", 0, 0, 30, -30,
                   4, true},
        BoundsCase{"rotate about a point", R"~(<rect id="a" x="-10" y="-10" width="20" height="20" transform="rotate(45 0 0)"/>)~",
                   float(-2 * kS), float(2 * kS), float(2 * kS), float(-2 * kS), 4, true},
        BoundsCase{"rotate about the centre", R"~(<rect id="a" x="0" y="0" width="10" height="10" transform="rotate(90,5,5)"/>)~",
                   0, 0, 10, -10, 4, true},
        BoundsCase{"skewX", R"~(<rect id="a" width="10" height="10" transform="skewX(45)"/>)~", 0, 0, 20, -10, 4, true},
        BoundsCase{"skewY", R"~(<rect id="a" width="10" height="10" transform="skewY(45)"/>)~", 0, 0, 10, -20, 4, true},
        BoundsCase{"matrix", R"~(<rect id="a" width="10" height="10" transform="matrix(2 0 0 3 1 1)"/>)~", 1, -1, 21, -31,
                   4, true},
        BoundsCase{"list applies right to left",
                   R"~(<rect id="a" width="10" height="10" transform="translate(100 0) scale(2)"/>)~", 100, 0, 120, -20, 4,
                   true},
        BoundsCase{"nested group transforms",
                   R"~(<g transform="translate(10 0)"><g transform="scale(2)"><rect id="a" width="5" height="5" transform="translate(1 1)"/></g></g>)~",
                   12, -2, 22, -12, 4, true},
        BoundsCase{"units", R"~(<rect id="a" width="1in" height="72pt"/>)~", 0, 0, 96, -96, 4, true}),
    [](const auto &info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter name, so "rotate
        // about a point" becomes rotate_about_a_point. Names must also be unique within the suite,
        // so two labels may not differ in punctuation alone.
        std::string name = info.param.label;
        // isalnum() is undefined for negative values other than EOF, hence the cast to unsigned
        // char before the call.
        for (char &ch : name)
            if (!std::isalnum((unsigned char)ch)) ch = '_';
        return name;
    });

TEST(ImportAnchors, RectGoesAroundFromTheOrigin) {
    Imported imported;
    ImportInto(imported, Svg(R"~(<rect id="a" x="1" y="2" width="3" height="4"/>)~"));
    const Art &art = imported.Named("a");
    // Starts at the rect's own x,y and follows SVG's order: along the top side, down the right,
    // back along the bottom. Small whole numbers are exact in float, so plain equality works
    // below.
    const float expected[4][2] = {{1, -2}, {4, -2}, {4, -6}, {1, -6}};
    ASSERT_EQ(art.anchors.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(art.anchors[i].p.x, expected[i][0]) << i;
        EXPECT_EQ(art.anchors[i].p.y, expected[i][1]) << i;
        EXPECT_EQ(art.anchors[i].corner, 1) << i;
        EXPECT_EQ(art.anchors[i].in.x, art.anchors[i].p.x) << "straight sides keep handles on the point";
    }
}

// Complements the rect test: here each anchor must be marked smooth, and its outgoing handle must
// have the length that makes a cubic follow a quarter circle.
TEST(ImportAnchors, CircleAnchorsAreSmoothWithQuarterCircleHandles) {
    Imported imported;
    ImportInto(imported, Svg(R"~(<circle id="a" cx="0" cy="0" r="100"/>)~"));
    const Art &art = imported.Named("a");
    ASSERT_EQ(art.anchors.size(), 4u);
    for (const VxAnchor &a : art.anchors) {
        EXPECT_EQ(a.corner, 0);
        double handle = std::hypot(a.out.x - a.p.x, a.out.y - a.p.y);
        // The usual cubic approximation of a quarter circle, 4/3 * tan(22.5 degrees) * r, where
        // tan(22.5 degrees) equals sqrt(2) - 1. For r=100 the handle is about 55.23 long.
        EXPECT_NEAR(handle, 100 * 4.0 / 3.0 * (std::sqrt(2.0) - 1), 1e-3);
    }
}

// The path names three points, (0,0), (0,10) and (0,0) again. The last coincides with the first
// and is folded into it, leaving two anchors; a third would put a doubled point at the seam.
TEST(ImportAnchors, ExplicitReturnToTheStartSharesTheFirstAnchor) {
    Imported imported;
    ImportInto(imported, Svg(R"~(<path id="a" d="M0 0 C10 0 10 10 0 10 C-10 10 -10 0 0 0 Z"/>)~"));
    const Art &art = imported.Named("a");
    ASSERT_EQ(art.anchors.size(), 2u);
    EXPECT_TRUE(art.closed);
    // The folded point's incoming handle, (-10,0), must move to anchor 0. If it were dropped, the
    // closing curve would change shape although the anchor count would still be right.
    EXPECT_FLOAT_EQ(art.anchors[0].in.x, -10);  // the last curve's handle arrives at the first anchor
}

// An outer square with a smaller square inside it as a hole. They have to stay together under one
// compound object, since separate paths would each be filled and the hole would disappear.
TEST(ImportStructure, SubpathsBecomeOneCompoundObject) {
    Imported imported;
    ImportInto(imported, Svg(R"~(<path id="a" fill-rule="evenodd" d="M0 0 H30 V30 H0 Z M10 10 H20 V20 H10 Z"/>)~"));
    const Art &art = imported.Named("a");
    ASSERT_EQ(art.type, ArtType::Group);
    EXPECT_TRUE(art.compound);
    ASSERT_EQ(art.children.size(), 2u);
    // The fill rule is looked up on a child's style, not on the compound group's, because the
    // children are the paths that carry the geometry.
    const ArtStyle *style = imported.document.FindStyle(imported.document.FindArt(art.children[0])->style);
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->details.evenOddFill, 1);
}

// The expected names show one counter shared by all tags and advanced only by objects without an
// id: rect-1, g-2, circle-3. The explicit rect-2 neither advances it nor clashes with g-2, since
// whole names are compared.
TEST(ImportStructure, ObjectsWithoutIdGetStableUnusedNames) {
    Imported imported;
    ImportInto(imported, Svg(R"~(<rect width="1" height="1"/><rect id="rect-2" width="1" height="1"/><g><circle r="1"/></g>)~"));
    std::vector<std::string> names;
    for (VxArtRef ref : imported.svg.topLevel) names.push_back(imported.document.FindArt(ref)->name);
    EXPECT_EQ(names, (std::vector<std::string>{"rect-1", "rect-2", "g-2"}));
    // The circle sits inside the group, so it is absent from topLevel and has to be looked up by
    // name.
    EXPECT_TRUE(imported.svg.byName.count("circle-3"));
}

TEST(ImportStructure, UnmodelledElementsAreKeptWithTheirLine) {
    Imported imported;
    ImportInto(imported, Svg("<rect id=\"r\" width=\"1\" height=\"1\"/>\n<text id=\"t\" x=\"1\">Hi</text>\n"
                             "<image id=\"i\" x=\"0\" y=\"0\" width=\"8\" height=\"4\" href=\"a.png\"/>"));
    // Fatal, because the checks below index both entries.
    ASSERT_EQ(imported.svg.kept.size(), 2u);
    EXPECT_EQ(imported.svg.kept[0].line, 3);
    // The description holds the tag and id only; the x attribute of the source is left out.
    EXPECT_EQ(imported.svg.kept[0].element, "<text id=\"t\">");
    EXPECT_EQ(imported.svg.kept[1].line, 4);
    const Art &text = imported.Named("t");
    EXPECT_EQ(text.type, ArtType::Opaque);
    EXPECT_NE(text.Payload().find(">Hi</text>"), std::string::npos);
    ASSERT_TRUE(text.OpaqueBounds() != nullptr) << "text has the box pango lays it out in";
    // The width depends on the fonts installed, so only its being positive can be checked.
    EXPECT_GT(text.OpaqueBounds()->right - text.OpaqueBounds()->left, 0);
    EXPECT_EQ(imported.Bounds("i").right, 8);  // an image has a measurable box
    EXPECT_EQ(imported.Bounds("i").bottom, -4);
}

// The sheet is listed as kept even though its rules take effect: being kept means the element is
// carried along as source text, not that it was ignored.
TEST(ImportStructure, AStyleSheetIsKeptAndItsRulesApplied) {
    Imported imported;
    ImportInto(imported, Svg("<style>.a { fill: red }</style>\n<rect id=\"r\" class=\"a\" width=\"1\" height=\"1\"/>"));
    ASSERT_EQ(imported.svg.kept.size(), 1u);
    EXPECT_EQ(imported.svg.kept[0].element, "<style>");
    const ArtStyle *style = imported.document.FindStyle(imported.Named("r").style);
    ASSERT_NE(style, nullptr);
    // Colour channels run from 0 to 1, so red is 1, 0, 0.
    EXPECT_EQ(style->paint.fill.c[0], 1.0f);
    EXPECT_EQ(style->paint.fill.c[1], 0.0f);
}

// A kept element is stored as its own XML, apart from the group around it. What it took from that
// group has to be written onto it, or the text would move 5 to the left and turn black when drawn
// from its payload.
TEST(ImportStructure, KeptElementCarriesTheTransformAndInheritedPaintItLost) {
    Imported imported;
    ImportInto(imported, Svg(R"~(<g fill="red" transform="translate(5 0)"><text id="t">Hi</text></g>)~"));
    const std::string &payload = imported.Named("t").Payload();
    // The group's translate(5 0) appears in matrix form, with the offset in the last two numbers.
    // The text's own markup had neither a transform nor a fill.
    EXPECT_NE(payload.find("transform=\"matrix(1,0,0,1,5,0)\""), std::string::npos) << payload;
    EXPECT_NE(payload.find("fill=\"red\""), std::string::npos) << payload;
}

// Neither url() target exists in this markup. Both rects must still become ordinary paths with
// their plain shape bounds, while the attribute text survives word for word beside the style for
// later export.
TEST(ImportStructure, PaintServerAndFilterAreModelledAndCarriedAsWritten) {
    Imported imported;
    ImportInto(imported, Svg(R"~(<rect id="a" width="10" height="5" fill="url(#grad) blue"/><rect id="b" width="4" height="4" filter="url(#f)"/>)~"));
    EXPECT_EQ(imported.Named("a").type, ArtType::Path);
    EXPECT_EQ(imported.Bounds("a").right, 10);
    EXPECT_EQ(imported.Named("b").type, ArtType::Path);
    EXPECT_EQ(imported.Bounds("b").bottom, -4);
    EXPECT_TRUE(imported.svg.kept.empty());
    const auto &frames = imported.svg.source->paintFrames;
    // Fatal, because at() on the next line would throw for a missing key. The frames are keyed by
    // style reference, not by object.
    ASSERT_TRUE(frames.count(imported.Named("a").style));
    EXPECT_EQ(frames.at(imported.Named("a").style).extras.at("fill"), "url(#grad) blue");
    EXPECT_EQ(imported.document.FindStyle(imported.Named("a").style)->paint.fill.c[2], 1.0f) << "the fallback is drawn";
    EXPECT_EQ(frames.at(imported.Named("b").style).extras.at("filter"), "url(#f)");
}

// Unlike a single filtered shape, a filtered group is not broken up into paths. Its box still has
// to be measured from the shapes inside: the rect covers x 0..4 and the circle 19..21, so with the
// shift of 10 the union is 10..31, and the lowest edge is y=2, giving -2.
TEST(ImportStructure, GroupWithAFilterIsKeptWholeWithTheExtentOfItsShapes) {
    Imported imported;
    ImportInto(imported, Svg(R"~(<g id="fx" filter="url(#blur)" transform="translate(10 0)"><rect id="inner" width="4" height="2"/><circle cx="20" cy="1" r="1"/></g>)~"));
    const Art &kept = imported.Named("fx");
    EXPECT_EQ(kept.type, ArtType::Opaque);
    EXPECT_FALSE(imported.svg.byName.count("inner")) << "its content stays inside the kept XML";
    VxRect b = imported.Bounds("fx");
    EXPECT_EQ(b.left, 10);
    EXPECT_EQ(b.right, 31);
    EXPECT_EQ(b.bottom, -2);
    ASSERT_EQ(imported.svg.kept.size(), 1u);
    EXPECT_EQ(imported.svg.kept[0].element, "<g id=\"fx\">");
}

// The expected outcome of the cascade for one object. Stroke colour is not part of a case, only
// whether there is a stroke and how wide it is.
struct PaintCase {
    const char *label;
    const char *markup;  // the object is id="a"
    bool fillOn;
    // Read only when fillOn is true, which lets the fill="none" case leave it empty.
    float fill[3];
    bool strokeOn;
    // The width after transforms: 2 under scale(3) is expected as 6. Ignored when strokeOn is
    // false.
    float strokeWidth;
    // Two separate values: opacity applies to the finished object as a whole, fillOpacity to its
    // fill alone. They must not be multiplied into one.
    float opacity, fillOpacity;
};

void PrintTo(const PaintCase &c, std::ostream *out) { *out << c.label; }

class ImportPaint : public ::testing::TestWithParam<PaintCase> {};

TEST_P(ImportPaint, ComputesTheCascade) {
    const PaintCase &c = GetParam();
    Imported imported;
    ImportInto(imported, Svg(c.markup));
    const ArtStyle *style = imported.document.FindStyle(imported.Named("a").style);
    ASSERT_NE(style, nullptr) << c.label;
    // The style stores its flags in a type of its own, so they are converted to bool to compare
    // and print like the expected values.
    EXPECT_EQ(bool(style->paint.fillOn), c.fillOn) << c.label;
    if (c.fillOn)
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(style->paint.fill.c[i], c.fill[i], 1e-6) << c.label << " channel " << i;
    EXPECT_EQ(bool(style->paint.strokeOn), c.strokeOn) << c.label;
    if (c.strokeOn) EXPECT_FLOAT_EQ(style->paint.strokeWidth, c.strokeWidth) << c.label;
    EXPECT_FLOAT_EQ(style->paint.opacity, c.opacity) << c.label;
    EXPECT_FLOAT_EQ(style->fillOpacity, c.fillOpacity) << c.label;
}

// Where two sources compete, the case gives them different values so that the wrong winner shows:
// fill="red" against a blue style attribute, or opacity 0.25 on the rect under fill-opacity 0.5 on
// the group. Short hex doubles each digit, so the 8 in #f80 is 0x88, or 136/255. The fill="none"
// case gives no stroke width and so expects the SVG default of 1.
INSTANTIATE_TEST_SUITE_P(
    Styles, ImportPaint,
    ::testing::Values(
        PaintCase{"default is black fill, no stroke", R"~(<rect id="a" width="1" height="1"/>)~", true, {0, 0, 0}, false, 0, 1, 1},
        PaintCase{"hex short", R"~(<rect id="a" width="1" height="1" fill="#f80"/>)~", true, {1, 0x88 / 255.f, 0}, false, 0, 1, 1},
        PaintCase{"named colour", R"~(<rect id="a" width="1" height="1" fill="CornflowerBlue"/>)~", true,
                  {100 / 255.f, 149 / 255.f, 237 / 255.f}, false, 0, 1, 1},
        PaintCase{"rgb percentages", R"~(<rect id="a" width="1" height="1" fill="rgb(100%, 0%, 50%)"/>)~", true, {1, 0, 0.5f}, false, 0, 1, 1},
        PaintCase{"fill none", R"~(<rect id="a" width="1" height="1" fill="none" stroke="blue"/>)~", false, {}, true, 1, 1, 1},
        PaintCase{"style attribute beats presentation attribute",
                  R"~(<rect id="a" width="1" height="1" fill="red" style="fill: rgb(0,0,255); stroke:#000; stroke-width:3"/>)~",
                  true, {0, 0, 1}, true, 3, 1, 1},
        PaintCase{"inherited through groups", R"~(<g fill="red" stroke="green" stroke-width="2"><g><rect id="a" width="1" height="1"/></g></g>)~",
                  true, {1, 0, 0}, true, 2, 1, 1},
        PaintCase{"stroke width scales with the transform",
                  R"~(<g transform="scale(3)"><rect id="a" width="1" height="1" stroke="black" stroke-width="2"/></g>)~",
                  true, {0, 0, 0}, true, 6, 1, 1},
        PaintCase{"opacity is the element's own, fill-opacity inherits",
                  R"~(<g fill-opacity="0.5"><rect id="a" width="1" height="1" opacity="0.25"/></g>)~", true, {0, 0, 0}, false, 0, 0.25f, 0.5f},
        PaintCase{"currentColor follows color", R"~(<g color="lime"><rect id="a" width="1" height="1" fill="currentColor"/></g>)~",
                  true, {0, 1, 0}, false, 0, 1, 1}),
    [](const auto &info) {
        std::string name = info.param.label;
        for (char &ch : name)
            if (!std::isalnum((unsigned char)ch)) ch = '_';
        return name;
    });

// Opacity on a group fades the composed result once. Handing it down to the children instead would
// let overlapping shapes show through each other, so the child must keep 1.
TEST(ImportPaint, GroupOpacityStaysOnTheGroup) {
    Imported imported;
    ImportInto(imported, Svg(R"~(<g id="g" opacity="0.5"><rect id="a" width="1" height="1"/></g>)~"));
    const ArtStyle *group = imported.document.FindStyle(imported.Named("g").style);
    ASSERT_NE(group, nullptr);
    EXPECT_FLOAT_EQ(group->paint.opacity, 0.5f);
    EXPECT_FALSE(group->paint.fillOn);  // a group style paints nothing of its own
    EXPECT_FLOAT_EQ(imported.document.FindStyle(imported.Named("a").style)->paint.opacity, 1.0f);
}

// The second argument of Svg() supplies attributes for the root element.
TEST(ImportCanvas, KeepsSizeAndViewBox) {
    Imported imported;
    ImportInto(imported, Svg("", R"~(width="10cm" height="50%" viewBox="0 0 400 300")~"));
    // A centimetre is 96 / 2.54 user units, so 10cm comes to about 377.95.
    EXPECT_NEAR(imported.svg.canvas.width, 10 * 96 / 2.54, 1e-9);
    // The whole viewBox height is used, not half of it: 300 rather than 150.
    EXPECT_EQ(imported.svg.canvas.height, 300);  // a percentage falls back to the viewBox
    ASSERT_TRUE(imported.svg.canvas.hasViewBox);
    // The order is min-x, min-y, width, height, so index 2 is the width.
    EXPECT_EQ(imported.svg.canvas.viewBox[2], 400);
}

// Shared by two suites: input that refuses the whole file, and input that spoils one element or
// attribute. The text is the complete SVG source, not a fragment to be wrapped later.
struct ErrorCase {
    const char *label;
    std::string text;
    std::vector<std::string> mentions;  // every one must appear in the message
};

void PrintTo(const ErrorCase &c, std::ostream *out) { *out << c.label; }

class ImportErrors : public ::testing::TestWithParam<ErrorCase> {};

// Only XML that cannot be read, a root that is not <svg>, or nesting past the limit refuse the file.
TEST_P(ImportErrors, NameFileLineAndWhy) {
    const ErrorCase &c = GetParam();
    Document document;
    try {
        // The second argument only names the source for messages; the text itself comes from the
        // case.
        ImportSvgText(c.text, "bad.svg", document);
        // FAIL() records the failure and returns without raising an SvgError, so the handler below
        // cannot mistake it for the expected error.
        FAIL() << c.label << ": no error";
    } catch (const SvgError &e) {
        // Fragments are looked for one by one, so their order and the wording between them may
        // change without breaking the test.
        for (const std::string &m : c.mentions) EXPECT_NE(std::string(e.what()).find(m), std::string::npos) << c.label << ": " << e.what();
    }
}

std::string Nested(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<g>\n";
    for (int i = 0; i < depth; ++i) text += "</g>";
    return Svg(text);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, ImportErrors,
    ::testing::Values(
        ErrorCase{"malformed XML", "<svg>\n<rect>\n</svg>", {"bad.svg:3:", "malformed"}},
        ErrorCase{"not svg", "<html/>", {"bad.svg:1:", "<html>", "not <svg>"}},
        ErrorCase{"nested too deep", Nested(7000), {"bad.svg:257:", "nested 257 elements deep", "limit of 256"}}),
    [](const auto &info) {
        std::string name = info.param.label;
        for (char &ch : name)
            if (!std::isalnum((unsigned char)ch)) ch = '_';
        return name;
    });

// The other side of the boundary: 255 groups plus the root make exactly 256 levels, which is still
// allowed.
TEST(ImportErrors, NestingUpToTheLimitIsRead) {
    Document document;
    EXPECT_NO_THROW(ImportSvgText(Nested(255), "deep.svg", document));
}

// One bad value makes that element opaque art, kept as written, with a
// warning naming file, line, element, attribute and value; the rest is read.
class ImportBadValues : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ImportBadValues, KeepTheElementWithAWarning) {
    const ErrorCase &c = GetParam();
    Imported imported;
    ImportInto(imported, c.text + "", "bad.svg");
    // Messages arrive by two routes, attached to a kept element or in the list of warnings.
    // Joining them lets a case state what must be said without stating where. A kept element may
    // have no problem at all, as with plain text, so the pointer is tested before use.
    std::string problems;
    for (const KeptElement &kept : imported.svg.kept)
        if (kept.problem) problems += kept.problem->Text() + "\n";
    for (const std::string &warning : imported.svg.warnings) problems += warning + "\n";
    for (const std::string &m : c.mentions) EXPECT_NE(problems.find(m), std::string::npos) << c.label << ": " << problems;
    // In some cases "ok" is a sound neighbour, which shows that one bad value does not stop the
    // import. In the path data and odd points cases it is the faulty element itself, which must
    // still be found by name.
    EXPECT_TRUE(imported.svg.byName.count("ok")) << c.label << ": the good element is read";
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, ImportBadValues,
    ::testing::Values(
        ErrorCase{"negative width", Svg(R"~(<rect id="r1" width="-4" height="2"/><rect id="ok" width="1" height="1"/>)~"), {"bad.svg:2:", "<rect id=\"r1\">", "width=\"-4\"", "negative"}},
        ErrorCase{"bad number", Svg("\n<circle r=\"1O\"/><rect id=\"ok\" width=\"1\" height=\"1\"/>"), {"bad.svg:3:", "<circle>", "r=\"1O\""}},
        ErrorCase{"unknown unit", Svg(R"~(<rect width="5qu" height="2"/><rect id="ok" width="1" height="1"/>)~"), {"width=\"5qu\"", "unknown unit"}},
        ErrorCase{"bad path data", Svg(R"~(<path id="ok" d="M 0 0 L 10"/>)~"), {"<path id=\"ok\">", "d=\"M 0 0 L 10\"", "drawn up to the error"}},
        ErrorCase{"bad transform", Svg(R"~(<g transform="rotate(1,2)"/><rect id="ok" width="1" height="1"/>)~"), {"transform=\"rotate(1,2)\"", "rotate() takes 1 or 3 numbers, not 2"}},
        ErrorCase{"unknown transform", Svg(R"~(<g transform="spin(3)"/><rect id="ok" width="1" height="1"/>)~"), {"spin"}},
        ErrorCase{"bad colour", Svg(R"~(<rect width="1" height="1" fill="#12"/><rect id="ok" width="1" height="1"/>)~"), {"fill=\"#12\"", "3 or 6 digits"}},
        ErrorCase{"bad colour in style", Svg(R"~(<rect width="1" height="1" style="stroke: blurple"/><rect id="ok" width="1" height="1"/>)~"), {"style=\"stroke: blurple\"", "stroke: blurple"}},
        ErrorCase{"important in an attribute", Svg(R"~(<rect width="1" height="1" fill="red !important"/><rect id="ok" width="1" height="1"/>)~"), {"fill=\"red !important\""}},
        ErrorCase{"odd points", Svg(R"~(<polygon id="ok" points="0 0 1 0 1 1 5"/>)~"), {"points=\"0 0 1 0 1 1 5\"", "odd"}},
        ErrorCase{"bad viewBox", Svg(R"~(<rect id="ok" width="1" height="1"/>)~", R"~(viewBox="0 0 10")~"), {"viewBox=\"0 0 10\"", "four numbers", "ignored"}}),
    [](const auto &info) {
        std::string name = info.param.label;
        for (char &ch : name)
            if (!std::isalnum((unsigned char)ch)) ch = '_';
        return name;
    });

// A file that cannot be opened has no line to report, so the message goes straight from the path
// to the reason.
TEST(ImportErrors, MissingFileIsNamed) {
    Document document;
    try {
        ImportSvgFile("/nonexistent/drawing.svg", document);
        FAIL();
    } catch (const SvgError &e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/drawing.svg: cannot be read"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace vx::test
