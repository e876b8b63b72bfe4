// The three builders and FindPaintedStyle, called in-process on the host's
// document. Expected anchors are the float results of the outline formulas
// worked out independently; they are compared bit for bit.
#include "effect/outline_builders.h"

#include "effect_fixtures.h"
#include "host/art_style_suite.h"
#include "host/path_suite.h"

namespace effect_test {
namespace {

// The order of the enumerators matters: FailureCaseName casts a value to an int and uses it as an
// index into its own list of names, so a builder added or moved here has to be added or moved
// there as well.
enum class Builder { Rectangle, RoundedRectangle, Ellipse };

// One row of the outline table. Build passes radius on only for RoundedRectangle, and the other
// rows leave it 0. Each expected anchor holds the point, the handle towards the previous anchor,
// the handle towards the next one, and a flag that is 1 on the rectangles' corners and 0 on the
// curved outlines.
struct BuilderCase {
    const char *name;
    Builder builder;
    float width, height, centerX, centerY, radius;
    std::vector<VxAnchor> expected;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in a
// failure, where it would otherwise dump the struct's bytes.
void PrintTo(const BuilderCase &c, std::ostream *os) { *os << c.name; }

// Lets one test body drive the three builders. The art pointer goes in naming the input and, on
// success, comes back naming the outline that replaced it; after a failure it must still name the
// input.
VxErr Build(const BuilderCase &c, VxArtRef *art) {
    switch (c.builder) {
    case Builder::Rectangle: return BuildRectangle(art, c.width, c.height, c.centerX, c.centerY);
    case Builder::RoundedRectangle:
        return BuildRoundedRectangle(art, c.width, c.height, c.centerX, c.centerY, c.radius);
    case Builder::Ellipse: return BuildEllipse(art, c.width, c.height, c.centerX, c.centerY);
    }
    // Reached only with a value outside the enumeration; being nonzero, it fails the callers'
    // checks instead of passing for success.
    return -1;
}

// The table is built on the first call, so it is ready whenever the suite's generator asks.
// Outlines start on the left edge and go on through the low-y edge, the right and the high-y edge.
// In RoundedEightAnchors the left edge's straight part ends at y = -25 + 10 = -15, and its
// outgoing handle is 10 x kappa = 5.5228 long, so it lies at -20.5228. In EllipseOffCentre the
// half height 6.125 gives a handle of 3.3827, hence 7.7 + 3.3827 = 11.0827.
const std::vector<BuilderCase> &BuilderCases() {
    static const std::vector<BuilderCase> cases = {
        {"RectangleAtOrigin", Builder::Rectangle, 100, 50, 0, 0, 0,
         {{{-50, -25}, {-50, -25}, {-50, -25}, 1},
          {{50, -25}, {50, -25}, {50, -25}, 1},
          {{50, 25}, {50, 25}, {50, 25}, 1},
          {{-50, 25}, {-50, 25}, {-50, 25}, 1}}},
        // Each edge is rounded to float on its own; 26.75 shows cx + rx was not formed as 2cx + w over 2.
        {"RectangleOffCentre", Builder::Rectangle, 33.3f, 17.7f, 10.1f, -5.3f, 0,
         {{{-6.54999924f, -14.1500006f}, {-6.54999924f, -14.1500006f}, {-6.54999924f, -14.1500006f}, 1},
          {{26.75f, -14.1500006f}, {26.75f, -14.1500006f}, {26.75f, -14.1500006f}, 1},
          {{26.75f, 3.55000019f}, {26.75f, 3.55000019f}, {26.75f, 3.55000019f}, 1},
          {{-6.54999924f, 3.55000019f}, {-6.54999924f, 3.55000019f}, {-6.54999924f, 3.55000019f}, 1}}},
        // Handle length 50 x kappa, the float 27.614238739013672.
        {"CircleAsEllipse", Builder::Ellipse, 100, 100, 0, 0, 0,
         {{{-50, 0}, {-50, 27.6142387f}, {-50, -27.6142387f}, 0},
          {{0, -50}, {-27.6142387f, -50}, {27.6142387f, -50}, 0},
          {{50, 0}, {50, -27.6142387f}, {50, 27.6142387f}, 0},
          {{0, 50}, {27.6142387f, 50}, {-27.6142387f, 50}, 0}}},
        {"EllipseOffCentre", Builder::Ellipse, 30.5f, 12.25f, 3.3f, 7.7f, 0,
         {{{-11.9499998f, 7.69999981f}, {-11.9499998f, 11.0827446f}, {-11.9499998f, 4.3172555f}, 0},
          {{3.29999995f, 1.57499981f}, {-5.12234306f, 1.57499981f}, {11.7223434f, 1.57499981f}, 0},
          {{18.5499992f, 7.69999981f}, {18.5499992f, 4.3172555f}, {18.5499992f, 11.0827446f}, 0},
          {{3.29999995f, 13.8249998f}, {11.7223434f, 13.8249998f}, {-5.12234306f, 13.8249998f}, 0}}},
        {"RoundedEightAnchors", Builder::RoundedRectangle, 100, 50, 0, 0, 10,
         {{{-50, -15}, {-50, -15}, {-50, -20.5228481f}, 0},
          {{-40, -25}, {-45.5228462f, -25}, {-40, -25}, 0},
          {{40, -25}, {40, -25}, {45.5228462f, -25}, 0},
          {{50, -15}, {50, -20.5228481f}, {50, -15}, 0},
          {{50, 15}, {50, 15}, {50, 20.5228481f}, 0},
          {{40, 25}, {45.5228462f, 25}, {40, 25}, 0},
          {{-40, 25}, {-40, 25}, {-45.5228462f, 25}, 0},
          {{-50, 15}, {-50, 20.5228481f}, {-50, 15}, 0}}},
        // r 40 is clamped to half the height: the left and right edges merge into one anchor each.
        {"RoundedFullHeight", Builder::RoundedRectangle, 100, 50, 0, 0, 40,
         {{{-50, 0}, {-50, 13.8071194f}, {-50, -13.8071194f}, 0},
          {{-25, -25}, {-38.8071213f, -25}, {-25, -25}, 0},
          {{25, -25}, {25, -25}, {38.8071213f, -25}, 0},
          {{50, 0}, {50, -13.8071194f}, {50, 13.8071194f}, 0},
          {{25, 25}, {38.8071213f, 25}, {25, 25}, 0},
          {{-25, 25}, {-25, 25}, {-38.8071213f, 25}, 0}}},
        // r equal to half the width: the bottom and top edges merge, at L + r and R - r.
        {"RoundedFullWidth", Builder::RoundedRectangle, 50, 100, 0, 0, 25,
         {{{-25, -25}, {-25, -25}, {-25, -38.8071213f}, 0},
          {{0, -50}, {-13.8071194f, -50}, {13.8071194f, -50}, 0},
          {{25, -25}, {25, -38.8071213f}, {25, -25}, 0},
          {{25, 25}, {25, 25}, {25, 38.8071213f}, 0},
          {{0, 50}, {13.8071194f, 50}, {-13.8071194f, 50}, 0},
          {{-25, 25}, {-25, 38.8071213f}, {-25, 25}, 0}}},
        // A square with r above half its side: a circle of four anchors, none of them coinciding.
        {"RoundedCircle", Builder::RoundedRectangle, 50, 50, 0, 0, 30,
         {{{-25, 0}, {-25, 13.8071194f}, {-25, -13.8071194f}, 0},
          {{0, -25}, {-13.8071194f, -25}, {13.8071194f, -25}, 0},
          {{25, 0}, {25, -13.8071194f}, {25, 13.8071194f}, 0},
          {{0, 25}, {13.8071194f, 25}, {-13.8071194f, 25}, 0}}},
        // r 0: eight smooth anchors in four coincident pairs, handles on the anchors.
        {"RoundedZeroRadius", Builder::RoundedRectangle, 100, 50, 0, 0, 0,
         {{{-50, -25}, {-50, -25}, {-50, -25}, 0},
          {{-50, -25}, {-50, -25}, {-50, -25}, 0},
          {{50, -25}, {50, -25}, {50, -25}, 0},
          {{50, -25}, {50, -25}, {50, -25}, 0},
          {{50, 25}, {50, 25}, {50, 25}, 0},
          {{50, 25}, {50, 25}, {50, 25}, 0},
          {{-50, 25}, {-50, 25}, {-50, 25}, 0},
          {{-50, 25}, {-50, 25}, {-50, 25}, 0}}},
        // Inexact values: each coordinate is one rounding of its whole expression.
        {"RoundedOffCentre", Builder::RoundedRectangle, 21.7f, 13.3f, 1.1f, 2.2f, 4.4f,
         {{{-9.75f, -0.0499997139f}, {-9.75f, -0.0499997139f}, {-9.75f, -2.48005271f}, 0},
          {{-5.3499999f, -4.44999981f}, {-7.78005314f, -4.44999981f}, {-5.3499999f, -4.44999981f}, 0},
          {{7.55000067f, -4.44999981f}, {7.55000067f, -4.44999981f}, {9.9800539f, -4.44999981f}, 0},
          {{11.9500008f, -0.0499997139f}, {11.9500008f, -2.48005271f}, {11.9500008f, -0.0499997139f}, 0},
          {{11.9500008f, 4.45000029f}, {11.9500008f, 4.45000029f}, {11.9500008f, 6.88005352f}, 0},
          {{7.55000067f, 8.85000038f}, {9.9800539f, 8.85000038f}, {7.55000067f, 8.85000038f}, 0},
          {{-5.3499999f, 8.85000038f}, {-5.3499999f, 8.85000038f}, {-7.78005314f, 8.85000038f}, 0},
          {{-9.75f, 4.45000029f}, {-9.75f, 6.88005352f}, {-9.75f, 4.45000029f}, 0}}},
    };
    return cases;
}

class OutlineBuilderTest : public ModuleCoreTest, public ::testing::WithParamInterface<BuilderCase> {};

// Builds each row's outline over a 10 by 10 box that has a sibling on either side, then checks the
// handle, the old path's end, the geometry and the position.
TEST_P(OutlineBuilderTest, ReplacesTheInputWithTheClosedOutline) {
    const BuilderCase &c = GetParam();
    const VxArtRef group = document().AddGroup(0, "layer");
    // The siblings on both sides are what make the position check mean something: with the input
    // as sole child, an outline inserted first or last would look the same as one put in its
    // place.
    const VxArtRef below = document().AddPath(group, Box(0, 0, 1, 1), true);
    const VxArtRef input = document().AddPath(group, Box(0, 0, 10, 10), true);
    const VxArtRef above = document().AddPath(group, Box(0, 0, 1, 1), true);

    // Build overwrites its argument, so it gets a copy and input stays available for the checks
    // below.
    VxArtRef art = input;
    ASSERT_EQ(Build(c, &art), 0);

    // The two checks together show a new object was made and the old one disposed of, not the old
    // path edited in place.
    EXPECT_NE(art, input);
    EXPECT_FALSE(document().IsLive(input));
    const vx::Art &outline = ArtOf(art);
    EXPECT_EQ(outline.type, vx::ArtType::Path);
    EXPECT_TRUE(outline.closed);
    EXPECT_TRUE(SameAnchors(c.expected, outline.anchors));
    // The outline takes the input's place among its siblings.
    EXPECT_EQ(ArtOf(group).children, (std::vector<VxArtRef>{below, art, above}));
}

// The row's name becomes part of the test's name, so names must be unique and hold only letters,
// digits and underscores, or GoogleTest rejects them.
INSTANTIATE_TEST_SUITE_P(Outlines, OutlineBuilderTest, ::testing::ValuesIn(BuilderCases()),
                         [](const ::testing::TestParamInfo<BuilderCase> &info) { return info.param.name; });

// Every host operation of the builders' common frame, failed once.
struct FailureCase {
    // Forms the first half of the test's name; suite and operation select the host call that the
    // fault rule refuses.
    const char *name;
    const char *suite;
    const char *operation;
};

void PrintTo(const FailureCase &c, std::ostream *os) { *os << c.name; }

class OutlineBuilderFailureTest : public ModuleCoreTest,
                                  public ::testing::WithParamInterface<std::tuple<FailureCase, Builder>> {};

// Fails the first call of one host operation and expects its code back with the document as
// before. In the DisposeArt row the refused call is the one for the input: the input stays live
// and the live count is unchanged, so the new path must have gone through a later DisposeArt call
// that succeeded.
TEST_P(OutlineBuilderFailureTest, LeavesTheInputAndDisposesOfTheNewPath) {
    const FailureCase &failure = std::get<0>(GetParam());
    const Builder builder = std::get<1>(GetParam());
    // A style that paints gives the builder something to carry over to the new path, which the
    // SetArtStyle row relies on.
    const VxArtStyleRef style = document().NewStyle(Fill(kVxColorRGB));
    const VxArtRef group = document().AddGroup(0);
    const std::vector<VxAnchor> inputAnchors = Box(1, 2, 30, 40);
    const VxArtRef input = document().AddPath(group, inputAnchors, true, style);
    // Counted once the input exists, so a new path left behind after the failure would make the
    // later count one higher.
    const size_t liveBefore = document().LiveArtCount();

    const VxErr code = VX_FOURCC('f', 'a', 'i', 'l');
    // Added after the setup, so the refused call is one made by the builder.
    host.faults().AddRule(FailNth(failure.suite, failure.operation, 1, code));
    VxArtRef art = input;
    // The radius 3 is below half of both 20 and 10, so no clamping takes place. The expected list
    // stays empty because Build never reads it.
    const BuilderCase request{"", builder, 20, 10, 5, 5, 3, {}};
    EXPECT_EQ(Build(request, &art), code);

    EXPECT_EQ(art, input);
    // Stops the test here if the input is gone, since the next checks look it up.
    ASSERT_TRUE(document().IsLive(input));
    EXPECT_TRUE(SameAnchors(inputAnchors, ArtOf(input).anchors));
    EXPECT_EQ(ArtOf(input).style, style);
    EXPECT_EQ(ArtOf(group).children, std::vector<VxArtRef>{input});
    EXPECT_EQ(document().LiveArtCount(), liveBefore);
}

// A host call added to the steps the builders share needs a row here, or its failure goes
// untested.
const FailureCase kFrameFailures[] = {
    {"NewArt", kVxArtSuite, "NewArt"},
    {"SetArtStyle", kVxArtStyleSuite, "SetArtStyle"},
    {"SetPathSegments", kVxPathSuite, "SetPathSegments"},
    {"SetPathClosed", kVxPathSuite, "SetPathClosed"},
    {"DisposeArt", kVxArtSuite, "DisposeArt"},
};

// Joins both parts of the tuple so that each combination has its own name: the NewArt row with
// Ellipse, value 2, gives NewArt_Ellipse.
std::string FailureCaseName(const ::testing::TestParamInfo<std::tuple<FailureCase, Builder>> &info) {
    static const char *const builders[] = {"Rectangle", "RoundedRectangle", "Ellipse"};
    return std::string(std::get<0>(info.param).name) + "_" + builders[static_cast<int>(std::get<1>(info.param))];
}

// Five operations times three builders make 15 tests.
INSTANTIATE_TEST_SUITE_P(
    FrameOperations, OutlineBuilderFailureTest,
    ::testing::Combine(::testing::ValuesIn(kFrameFailures),
                       ::testing::Values(Builder::Rectangle, Builder::RoundedRectangle, Builder::Ellipse)),
    FailureCaseName);

// ---- FindPaintedStyle ----

using PaintedStyleTest = ModuleCoreTest;

// The group's own gray stroke is taken before its child's fill is considered, and a stroke without
// a fill is enough to count as painting.
TEST_F(PaintedStyleTest, OwnStyleWinsWhenItPaints) {
    const VxArtStyleRef own = document().NewStyle(Stroke(kVxColorGray));
    const VxArtRef group = document().AddGroup(0);
    document().SetStyle(group, own);
    document().AddPath(group, Box(0, 0, 1, 1), true, document().NewStyle(Fill(kVxColorRGB)));
    EXPECT_EQ(FindPaintedStyle(group), own);
}

TEST_F(PaintedStyleTest, SkipsStylesThatPaintNothing) {
    // Own style: fill and stroke on, both of the colour kind that paints nothing.
    VxPaint nothing = Fill(kVxColorNone);
    // With fill and stroke both switched on but of kind none, a search that looked only at the on
    // flags would wrongly accept this style.
    nothing.strokeOn = 1;
    nothing.stroke.kind = kVxColorNone;
    const VxArtRef group = document().AddGroup(0);
    document().SetStyle(group, document().NewStyle(nothing));
    document().AddPath(group, Box(0, 0, 1, 1), true, document().NewStyle(vx::Document::NoPaint()));
    const VxArtStyleRef filled = document().NewStyle(Fill(kVxColorCMYK));
    document().AddPath(group, Box(0, 0, 1, 1), true, filled);
    // This one paints too, but comes later; it tells a search that takes the first match from one
    // that takes the last.
    document().AddPath(group, Box(0, 0, 1, 1), true, document().NewStyle(Fill(kVxColorRGB)));
    EXPECT_EQ(FindPaintedStyle(group), filled);
}

// The answer lies two levels down, behind an unstyled path. A breadth-first walk would reach the
// fill placed directly in outer first and return that instead.
TEST_F(PaintedStyleTest, WalksDepthFirstInPaintOrder) {
    const VxArtRef outer = document().AddGroup(0);
    const VxArtRef inner = document().AddGroup(outer);
    document().AddPath(inner, Box(0, 0, 1, 1), true);
    const VxArtStyleRef deep = document().NewStyle(Stroke(kVxColorRGB));
    document().AddPath(inner, Box(0, 0, 1, 1), true, deep);
    document().AddPath(outer, Box(0, 0, 1, 1), true, document().NewStyle(Fill(kVxColorRGB)));
    EXPECT_EQ(FindPaintedStyle(outer), deep);
}

TEST_F(PaintedStyleTest, NothingPaintedGivesNoStyle) {
    const VxArtRef group = document().AddGroup(0);
    // An empty group inside the tree: having no children must simply let the walk go on.
    document().AddGroup(group);
    document().AddPath(group, Box(0, 0, 1, 1), true, document().NewStyle(Fill(kVxColorNone)));
    EXPECT_EQ(FindPaintedStyle(group), 0u);

    // Finding no style is not an error for a builder: the outline is still made, and carries style
    // 0.
    VxArtRef art = group;
    ASSERT_EQ(BuildRectangle(&art, 2, 2, 0, 0), 0);
    EXPECT_EQ(ArtOf(art).style, 0u);
}

// FindPaintedStyle returns a style and no error code, so a failed host call shows up as 0, the
// same answer as for art that paints nothing.
TEST_F(PaintedStyleTest, HostErrorsGiveNoStyle) {
    const VxArtRef group = document().AddGroup(0);
    document().SetStyle(group, document().NewStyle(Fill(kVxColorRGB)));
    // The child paints and only the first call fails, so a search that went on past the group's
    // error would return the child's style instead of 0.
    const VxArtRef child = document().AddPath(group, Box(0, 0, 1, 1), true, document().NewStyle(Fill(kVxColorRGB)));
    (void)child;
    const VxErr code = VX_FOURCC('f', 'a', 'i', 'l');
    for (const char *operation : {"GetArtStyle", "GetStylePaint"}) {
        // Drops the previous pass's rule, so each pass fails just the operation it names.
        host.faults().Clear();
        host.faults().AddRule(FailNth(kVxArtStyleSuite, operation, 1, code));
        EXPECT_EQ(FindPaintedStyle(group), 0u) << operation;
    }
    // A failing walk ends the search even when a later sibling paints.
    const VxArtRef unpainted = document().AddGroup(0);
    // Neither the group nor this first path has a style, so the search has to ask for a child and
    // then for a sibling, the two calls failed below.
    document().AddPath(unpainted, Box(0, 0, 1, 1), true);
    document().AddPath(unpainted, Box(0, 0, 1, 1), true, document().NewStyle(Fill(kVxColorRGB)));
    for (const char *operation : {"GetFirstChild", "GetNextSibling"}) {
        host.faults().Clear();
        host.faults().AddRule(FailNth(kVxArtSuite, operation, 1, code));
        EXPECT_EQ(FindPaintedStyle(unpainted), 0u) << operation;
    }
}

// Joins the search to a builder: the input is a group without a style whose first path has none
// either, so the outline can get this style only if the builder searches the whole input before
// disposing of it.
TEST_F(PaintedStyleTest, OutlineTakesTheStyleFoundInTheInput) {
    const VxArtRef group = document().AddGroup(0);
    document().AddPath(group, Box(0, 0, 1, 1), true);
    const VxArtStyleRef second = document().NewStyle(Fill(kVxColorRGB));
    document().AddPath(group, Box(0, 0, 1, 1), true, second);
    VxArtRef art = group;
    ASSERT_EQ(BuildEllipse(&art, 4, 4, 0, 0), 0);
    EXPECT_EQ(ArtOf(art).style, second);
}

}  // namespace
}  // namespace effect_test
