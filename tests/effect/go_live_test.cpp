// Go Live through the built module's entry point: the outline computed from
// the parameter dictionary and the input's bounds, the group and empty-input
// rules, and every host failure on the way.
#include <cmath>
#include <limits>

#include "effect/effect_codes.h"
#include "effect/shape_params.h"
#include "effect_fixtures.h"
#include "host/art_style_suite.h"
#include "host/path_suite.h"

namespace effect_test {
namespace {

// One run of Go Live on the same input path. Parameters missing from reals aren't put in the
// dictionary, so the module's defaults apply to them.
struct GoLiveCase {
    const char *name;
    // Entries of the parameter dictionary besides "Shape".
    int32_t shape;
    std::vector<std::pair<const char *, float>> reals;
    float scaleFactor;  // 0: no "ScaleFactorString" in the instance info
    // Compared bit for bit and in order, so the starting anchor and the direction of the outline
    // count as well as its shape.
    std::vector<VxAnchor> expected;
};

// GoogleTest finds this by argument lookup and prints the case's name in place of the raw bytes of
// the struct.
void PrintTo(const GoLiveCase &c, std::ostream *os) { *os << c.name; }

// Input: a path spanning left 0, bottom 0, right 100, top 50.
const std::vector<GoLiveCase> &GoLiveCases() {
    // The defaults add 18 on each side: 100 + 36 = 136 by 50 + 36 = 86, centred on (50, 25), so
    // left is 50 - 68 = -18 and top 25 + 43 = 68. The absolute size is 36 by 36, giving 32..68 by
    // 7..43. Curve handles are about 0.5523 of the half axis or radius: for the corner radius 9
    // that is 4.97, so a handle reaches from -9 to -13.97. A local static is built on first use,
    // so the registration further down can't run ahead of it.
    static const std::vector<GoLiveCase> cases = {
        {"RelativeRectangle", ShapeKind::Rectangle, {}, 0,
         {{{-18, -18}, {-18, -18}, {-18, -18}, 1},
          {{118, -18}, {118, -18}, {118, -18}, 1},
          {{118, 68}, {118, 68}, {118, 68}, 1},
          {{-18, 68}, {-18, 68}, {-18, 68}, 1}}},
        // 136 x sqrt 2 and 86 x sqrt 2 (sqrt 2 as a float), centred on (50, 25).
        {"RelativeEllipseThroughTheCorners", ShapeKind::Ellipse, {}, 0,
         {{{-46.1665192f, 25}, {-46.1665192f, 58.5850906f}, {-46.1665192f, -8.58509064f}, 0},
          {{50, -35.8111839f}, {-3.11130524f, -35.8111839f}, {103.111305f, -35.8111839f}, 0},
          {{146.166519f, 25}, {146.166519f, -8.58509064f}, {146.166519f, 58.5850906f}, 0},
          {{50, 85.8111877f}, {103.111305f, 85.8111877f}, {-3.11130524f, 85.8111877f}, 0}}},
        {"RelativeRoundedRectangle", ShapeKind::RoundedRectangle, {}, 0,
         {{{-18, -9}, {-18, -9}, {-18, -13.9705629f}, 0},
          {{-9, -18}, {-13.9705629f, -18}, {-9, -18}, 0},
          {{109, -18}, {109, -18}, {113.970566f, -18}, 0},
          {{118, -9}, {118, -13.9705629f}, {118, -9}, 0},
          {{118, 59}, {118, 59}, {118, 63.970562f}, 0},
          {{109, 68}, {113.970566f, 68}, {109, 68}, 0},
          {{-9, 68}, {-9, 68}, {-13.9705629f, 68}, 0},
          {{-18, 59}, {-18, 63.970562f}, {-18, 59}, 0}}},
        {"Absolute", ShapeKind::Rectangle, {{"Absolute", 1}}, 0,
         {{{32, 7}, {32, 7}, {32, 7}, 1},
          {{68, 7}, {68, 7}, {68, 7}, 1},
          {{68, 43}, {68, 43}, {68, 43}, 1},
          {{32, 43}, {32, 43}, {32, 43}, 1}}},
        // Halfway: 86 by 61.
        {"HalfAbsolute", ShapeKind::Rectangle, {{"Absolute", 0.5f}}, 0,
         {{{7, -5.5f}, {7, -5.5f}, {7, -5.5f}, 1},
          {{93, -5.5f}, {93, -5.5f}, {93, -5.5f}, 1},
          {{93, 55.5f}, {93, 55.5f}, {93, 55.5f}, 1},
          {{7, 55.5f}, {7, 55.5f}, {7, 55.5f}, 1}}},
        // -20 by -10: the builder still runs, and the outline turns inside out.
        {"NegativeExtraThroughZero", ShapeKind::Rectangle, {{"RelWidth", -60}, {"RelHeight", -30}}, 0,
         {{{60, 30}, {60, 30}, {60, 30}, 1},
          {{40, 30}, {40, 30}, {40, 30}, 1},
          {{40, 20}, {40, 20}, {40, 20}, 1},
          {{60, 20}, {60, 20}, {60, 20}, 1}}},
        // The instance's scale doubles the defaults before the outline is computed: 172 by 122.
        {"ScaledRelative", ShapeKind::Rectangle, {}, 2,
         {{{-36, -36}, {-36, -36}, {-36, -36}, 1},
          {{136, -36}, {136, -36}, {136, -36}, 1},
          {{136, 86}, {136, 86}, {136, 86}, 1},
          {{-36, 86}, {-36, 86}, {-36, 86}, 1}}},
        {"ScaledAbsolute", ShapeKind::Rectangle, {{"Absolute", 1}}, 2,
         {{{14, -11}, {14, -11}, {14, -11}, 1},
          {{86, -11}, {86, -11}, {86, -11}, 1},
          {{86, 61}, {86, 61}, {86, 61}, 1},
          {{14, 61}, {14, 61}, {14, 61}, 1}}},
    };
    return cases;
}

class GoLiveOutlineTest : public RealModuleTest, public ::testing::WithParamInterface<GoLiveCase> {};

// Runs once for each entry of GoLiveCases, against a freshly loaded module and a new document.
TEST_P(GoLiveOutlineTest, BuildsTheOutlineInPlaceOfThePath) {
    const GoLiveCase &c = GetParam();
    const VxRef parameters = NewDictionary();
    Put(parameters, "Shape", c.shape);
    for (const auto &entry : c.reals) Put(parameters, entry.first, entry.second);
    const VxRef info = NewDictionary();
    // A factor of 0 leaves the entry out altogether, which tests an instance without a scale and
    // not one scaled by zero.
    if (c.scaleFactor != 0) Put(info, "ScaleFactorString", c.scaleFactor);
    const VxArtRef input = document().AddPath(0, Box(0, 0, 100, 50), true);

    // GoLive overwrites art, so the input's reference is kept apart to check that the old path is
    // gone.
    VxArtRef art = input;
    // An ASSERT, because after a failure art would still be the input and the checks below would
    // describe the wrong object.
    ASSERT_EQ(GoLive(parameters, info, &art), 0);
    EXPECT_FALSE(document().IsLive(input));
    const vx::Art &outline = ArtOf(art);
    EXPECT_EQ(outline.type, vx::ArtType::Path);
    EXPECT_TRUE(outline.closed);
    EXPECT_TRUE(SameAnchors(c.expected, outline.anchors));
    // The scale applies to this computation only; the stored record is not rewritten.
    EXPECT_EQ(EntryCount(parameters), 1 + c.reals.size());
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, GoLiveOutlineTest, ::testing::ValuesIn(GoLiveCases()),
                         [](const ::testing::TestParamInfo<GoLiveCase> &info) { return info.param.name; });

// Pins the order of the arithmetic with inputs that binary floats can't hold exactly. The width is
// 16.2 + 2 x 2.2 = 20.6; times sqrt 2 it is 29.133. Blended, 0.7 x 29.133 + 0.3 x 10.5 = 23.543,
// and half of that from the centre 4.8 gives -6.9715. So sqrt 2 applies to the relative size and
// not to the absolute one; scaling after the blend would give another result.
TEST_F(RealModuleTest, GoLiveInexactBoundsAndBlend) {
    const VxRef parameters = NewDictionary();
    Put(parameters, "Shape", int32_t{ShapeKind::Ellipse});
    Put(parameters, "Absolute", 0.3f);
    Put(parameters, "AbsWidth", 10.5f);
    Put(parameters, "AbsHeight", 20.25f);
    Put(parameters, "RelWidth", 2.2f);
    Put(parameters, "RelHeight", -1.1f);
    VxArtRef art = document().AddPath(0, Box(-3.3f, -1.7f, 12.9f, 7.1f), true);
    ASSERT_EQ(GoLive(parameters, NewDictionary(), &art), 0);
    // Nine significant digits are enough to name one float exactly, so these literals can be
    // compared by their bits.
    EXPECT_TRUE(SameAnchors(
        {{{-6.97147989f, 2.69999981f}, {-6.97147989f, 6.18178701f}, {-6.97147989f, -0.781787395f}, 0},
         {{4.79999971f, -3.6043334f}, {-1.70120907f, -3.6043334f}, {11.3012085f, -3.6043334f}, 0},
         {{16.5714798f, 2.69999981f}, {16.5714798f, -0.781787395f}, {16.5714798f, 6.18178701f}, 0},
         {{4.79999971f, 9.0043335f}, {11.3012085f, 9.0043335f}, {-1.70120907f, 9.0043335f}, 0}},
        ArtOf(art).anchors));
}

// Stores the shape and nothing else, so the other parameters come from the defaults. It takes the
// HostAccess base, which lets a test of this file pass *this.
VxRef ShapeDictionary(HostAccess &access, int32_t shape) {
    const VxRef parameters = access.NewDictionary();
    access.Put(parameters, "Shape", shape);
    return parameters;
}

// The bounds are the union of both children: 0..60 by 0..10 and 40..100 by 0..50 make 0..100 by
// 0..50, the same box as in the outline cases, hence -18..118 by -18..68.
TEST_F(RealModuleTest, GoLiveWrapsTheOutlineOfAGroupInANewGroup) {
    const VxArtRef layer = document().AddGroup(0);
    const VxArtRef input = document().AddGroup(layer);
    document().AddPath(input, Box(0, 0, 60, 10), true);
    // The first child is added without a style, so the check on the outline's style shows that it
    // comes from the painted child and not simply from the first one.
    const VxArtStyleRef filled = document().NewStyle(Fill(kVxColorRGB));
    document().AddPath(input, Box(40, 0, 100, 50), true, filled);

    VxArtRef art = input;
    ASSERT_EQ(GoLive(ShapeDictionary(*this, ShapeKind::Rectangle), NewDictionary(), &art), 0);
    EXPECT_FALSE(document().IsLive(input));
    const vx::Art &group = ArtOf(art);
    EXPECT_EQ(group.type, vx::ArtType::Group);
    // The layer has exactly one child afterwards: the new group stands where the input was, and
    // the outline lies inside that group and not beside it.
    EXPECT_EQ(ArtOf(layer).children, std::vector<VxArtRef>{art});
    ASSERT_EQ(group.children.size(), 1u);
    const vx::Art &outline = ArtOf(group.children[0]);
    EXPECT_EQ(outline.type, vx::ArtType::Path);
    EXPECT_EQ(outline.style, filled);
    EXPECT_TRUE(SameAnchors(Box(-18, -18, 118, 68), outline.anchors));
}

// A group with nothing to measure is kept: its reference stays the same and its children go. This
// differs from an empty path, which is replaced.
TEST_F(RealModuleTest, GoLiveOnAnEmptyGroupEmptiesTheSameGroup) {
    for (bool withEmptyChildren : {false, true}) {
        const VxArtRef input = document().AddGroup(0);
        if (withEmptyChildren) {
            document().AddPath(input, {}, false);
            // The inner call runs first, so this puts a group inside a group inside the input.
            // Nested containers without any anchors must count as empty too.
            document().AddGroup(document().AddGroup(input));
        }
        VxArtRef art = input;
        ASSERT_EQ(GoLive(ShapeDictionary(*this, ShapeKind::Rectangle), NewDictionary(), &art), 0);
        EXPECT_EQ(art, input);
        EXPECT_TRUE(ArtOf(art).children.empty());
    }
}

// A path can't hold children, so the empty result has to be a new group and the reference changes.
TEST_F(RealModuleTest, GoLiveOnAnEmptyPathGivesAnEmptyGroupInItsPlace) {
    const VxArtRef layer = document().AddGroup(0);
    // A sibling placed ahead of the input makes the position visible: the new group must come
    // second, where the path was.
    const VxArtRef before = document().AddPath(layer, Box(0, 0, 1, 1), true);
    const VxArtRef input = document().AddPath(layer, {}, false);
    VxArtRef art = input;
    ASSERT_EQ(GoLive(ShapeDictionary(*this, ShapeKind::Ellipse), NewDictionary(), &art), 0);
    EXPECT_FALSE(document().IsLive(input));
    EXPECT_EQ(ArtOf(art).type, vx::ArtType::Group);
    EXPECT_TRUE(ArtOf(art).children.empty());
    EXPECT_EQ(ArtOf(layer).children, (std::vector<VxArtRef>{before, art}));
}

// An unknown number is an error, while a missing shape is no error and leaves nothing to do. The
// input must survive both, with the same reference and the same anchors.
TEST_F(RealModuleTest, GoLiveLeavesTheInputForAnUnknownOrMissingShape) {
    struct Case {
        const char *name;
        bool hasShape;
        int32_t shape;
        VxErr result;
    };
    const Case cases[] = {
        {"Shape3", true, 3, kErrBadParameter},
        {"ShapeMinus1", true, -1, kErrBadParameter},
        {"NoShape", false, 0, 0},
    };
    for (const Case &c : cases) {
        const VxRef parameters = NewDictionary();
        if (c.hasShape) Put(parameters, "Shape", c.shape);
        // Gives the record without a shape another entry, so that case is about the missing key
        // and not about an empty dictionary.
        Put(parameters, "Absolute", 1.0f);
        const std::vector<VxAnchor> anchors = Box(0, 0, 100, 50);
        const VxArtRef input = document().AddPath(0, anchors, true);
        // Compared again after the call, so an outline made and then left behind would be noticed
        // even though the input itself is intact.
        const size_t liveBefore = document().LiveArtCount();
        VxArtRef art = input;
        EXPECT_EQ(GoLive(parameters, NewDictionary(), &art), c.result) << c.name;
        EXPECT_EQ(art, input) << c.name;
        EXPECT_TRUE(SameAnchors(anchors, ArtOf(input).anchors)) << c.name;
        EXPECT_EQ(document().LiveArtCount(), liveBefore) << c.name;
    }
}

// "Not stored" leaves the input as it is and answers 0; "could not be read" answers the code.
TEST_F(RealModuleTest, GoLiveTellsAShapeNotStoredFromOneThatCouldNotBeRead) {
    // The first code is what the host answers to the read, the second what Go Live must return.
    // The dictionary does hold a shape in each round, so the outcome depends on the answered code
    // alone.
    const std::pair<VxErr, VxErr> readAndAnswer[] = {
        {kVxErrNoSuchKey, 0}, {kVxErrWrongType, 0}, {VX_FOURCC('r', 'e', 'a', 'd'), VX_FOURCC('r', 'e', 'a', 'd')}};
    for (const auto &[read, answer] : readAndAnswer) {
        // The previous round's rule is removed, so the next read meets the new code and no older
        // one.
        host.faults().Clear();
        host.faults().AddRule(FailNth(kVxDictionarySuite, "ReadInteger", 1, read));
        const VxArtRef input = document().AddPath(0, Box(0, 0, 100, 50), true);
        const size_t liveBefore = document().LiveArtCount();
        VxArtRef art = input;
        EXPECT_EQ(GoLive(ShapeDictionary(*this, ShapeKind::Ellipse), NewDictionary(), &art), answer) << read;
        EXPECT_EQ(art, input);
        EXPECT_TRUE(SameAnchors(Box(0, 0, 100, 50), ArtOf(input).anchors));
        EXPECT_EQ(document().LiveArtCount(), liveBefore);
    }
}

// An outline whose coordinates do not fit a float is refused before anything is made: the
// document never receives an infinite or NaN coordinate.
struct OverflowCase {
    const char *name;
    int32_t shape;
    std::vector<std::pair<const char *, float>> reals;
    // The input's horizontal extent. Its height stays 0..10, so a result out of range comes from
    // the width, the horizontal position or the parameters in reals.
    float left, right;
    // 0 marks a case that must succeed; the test body branches on it.
    VxErr result;
};

void PrintTo(const OverflowCase &c, std::ostream *os) { *os << c.name; }

class GoLiveOverflowTest : public RealModuleTest, public ::testing::WithParamInterface<OverflowCase> {};

TEST_P(GoLiveOverflowTest, AnswersACodeRatherThanWriteAnOutlineBeyondAFloat) {
    const OverflowCase &c = GetParam();
    const VxRef parameters = ShapeDictionary(*this, c.shape);
    for (const auto &[key, value] : c.reals) Put(parameters, key, value);
    const std::vector<VxAnchor> anchors = Box(c.left, 0, c.right, 10);
    const VxArtRef input = document().AddPath(0, anchors, true);
    const size_t liveBefore = document().LiveArtCount();
    VxArtRef art = input;
    ASSERT_EQ(GoLive(parameters, NewDictionary(), &art), c.result);
    // The large input that still fits must go through, so the range check can't pass by refusing
    // big numbers in general. The input is replaced here, and the checks below for an untouched
    // input don't apply.
    if (c.result == 0) {
        for (const VxAnchor &a : ArtOf(art).anchors) EXPECT_TRUE(std::isfinite(a.p.x) && std::isfinite(a.out.x));
        return;
    }
    EXPECT_EQ(art, input);
    EXPECT_TRUE(SameAnchors(anchors, ArtOf(input).anchors));
    EXPECT_EQ(document().LiveArtCount(), liveBefore);
    // Stricter than the live count, which would also match if an outline had been made and
    // disposed of again.
    EXPECT_EQ(host.journal().Count(kVxArtSuite, "NewArt"), 0u);
}

const float kInfinity = std::numeric_limits<float>::infinity();

// The largest float is about 3.4e38. The wide input spans 6e38. The ellipse's 2.6e38 x sqrt 2 is
// about 3.7e38, while 2e38 x sqrt 2 is about 2.8e38 and fits. In the edge case the width 3e38
// fits, but centred on 3.1e38 its right edge would be 4.6e38. The infinite width and the NaN
// radius are stored as they are and must be refused as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, GoLiveOverflowTest,
    ::testing::Values(
        OverflowCase{"WideInputWidenedPastTheRange", ShapeKind::Rectangle, {}, -3e38f, 3e38f, kErrBadParameter},
        OverflowCase{"EllipseThroughCornersPastTheRange", ShapeKind::Ellipse, {}, -1.3e38f, 1.3e38f, kErrBadParameter},
        OverflowCase{"InfiniteAbsoluteWidth", ShapeKind::Rectangle, {{"Absolute", 1}, {"AbsWidth", kInfinity}}, 0, 100,
                     kErrBadParameter},
        OverflowCase{"EdgeOffTheRange", ShapeKind::Rectangle, {{"Absolute", 1}, {"AbsWidth", 3e38f}}, 3e38f, 3.2e38f,
                     kErrBadParameter},
        OverflowCase{"NotANumberRadius", ShapeKind::RoundedRectangle,
                     {{"CornerRadius", std::numeric_limits<float>::quiet_NaN()}}, 0, 100, kErrBadParameter},
        OverflowCase{"LargeButWithin", ShapeKind::Ellipse, {}, -1e38f, 1e38f, 0}),
    [](const ::testing::TestParamInfo<OverflowCase> &info) { return info.param.name; });

// A shape stored as a real is of the wrong type for the integer read and counts as not stored: the
// answer is 0 and the path stays, with no conversion of 2.0 to a shape.
TEST_F(RealModuleTest, GoLiveReadsTheShapeAsAnInteger) {
    const VxRef parameters = NewDictionary();
    Put(parameters, "Shape", 2.0f);
    const VxArtRef input = document().AddPath(0, Box(0, 0, 100, 50), true);
    VxArtRef art = input;
    EXPECT_EQ(GoLive(parameters, NewDictionary(), &art), 0);
    EXPECT_EQ(art, input);
}

// ---- failures ----

struct GoLiveFailure {
    const char *name;
    const char *suite;
    const char *operation;
    // Which call of the operation fails, counted from 1 within the one Go Live.
    uint32_t nth;
    bool groupInput;
};

void PrintTo(const GoLiveFailure &c, std::ostream *os) { *os << c.name; }

class GoLiveFailureTest : public RealModuleTest, public ::testing::WithParamInterface<GoLiveFailure> {};

TEST_P(GoLiveFailureTest, ReturnsTheHostCodeAndLeavesTheInput) {
    const GoLiveFailure &f = GetParam();
    // The input gets a parent of its own, so the test can see from the child list that nothing was
    // added beside it or put in its place.
    const VxArtRef layer = document().AddGroup(0);
    const std::vector<VxAnchor> anchors = Box(0, 0, 100, 50);
    VxArtRef input = 0;
    if (f.groupInput) {
        input = document().AddGroup(layer);
        document().AddPath(input, anchors, true);
    } else {
        input = document().AddPath(layer, anchors, true);
    }
    const VxRef parameters = ShapeDictionary(*this, ShapeKind::RoundedRectangle);
    const VxRef info = NewDictionary();
    // Taken after the whole setup, so the count includes the layer and, for a group input, the
    // child.
    const size_t liveBefore = document().LiveArtCount();

    const VxErr code = VX_FOURCC('f', 'a', 'i', 'l');
    host.faults().AddRule(FailNth(f.suite, f.operation, f.nth, code));
    VxArtRef art = input;
    // The host's own code must come back unchanged, not a general error of the module.
    EXPECT_EQ(GoLive(parameters, info, &art), code);
    EXPECT_EQ(art, input);
    ASSERT_TRUE(document().IsLive(input));
    EXPECT_EQ(ArtOf(layer).children, std::vector<VxArtRef>{input});
    // Proves the cleanup. When SetPathSegments fails, for example, the path to be filled has
    // already been made by NewArt, and the count matches only if that path was disposed of again.
    EXPECT_EQ(document().LiveArtCount(), liveBefore);
}

// The cases follow Go Live from reading the record to removing the input. In the DisposeArt cases
// the first disposal is refused once the outline exists, so the module still has to get rid of
// that outline for the live count to match.
INSTANTIATE_TEST_SUITE_P(
    HostOperations, GoLiveFailureTest,
    ::testing::Values(GoLiveFailure{"GetArtBounds", kVxArtSuite, "GetArtBounds", 1, false},
                      GoLiveFailure{"GetArtType", kVxArtSuite, "GetArtType", 1, false},
                      GoLiveFailure{"NewArt", kVxArtSuite, "NewArt", 1, false},
                      GoLiveFailure{"SetArtStyle", kVxArtStyleSuite, "SetArtStyle", 1, false},
                      GoLiveFailure{"SetPathSegments", kVxPathSuite, "SetPathSegments", 1, false},
                      GoLiveFailure{"SetPathClosed", kVxPathSuite, "SetPathClosed", 1, false},
                      GoLiveFailure{"DisposeArt", kVxArtSuite, "DisposeArt", 1, false},
                      // A stored record that cannot be read would be drawn from the defaults.
                      GoLiveFailure{"ReadStoredShape", kVxDictionarySuite, "ReadInteger", 1, false},
                      GoLiveFailure{"ReadAbsWidth", kVxDictionarySuite, "ReadReal", 2, false},
                      GoLiveFailure{"DisposeArtOfGroupInput", kVxArtSuite, "DisposeArt", 1, true}),
    [](const ::testing::TestParamInfo<GoLiveFailure> &info) { return info.param.name; });

// The wrapping group is made before the input group goes: a failure to make or fill it is
// returned and the input group is still there with its own child, with no outline left over.
TEST_F(RealModuleTest, GoLiveFailingToWrapAGroupLeavesTheInputGroup) {
    // Covers both steps of wrapping: making the group, and moving the outline into it. By then the
    // outline exists, so each failure has something to clean up.
    for (const char *operation : {"NewArt", "ReorderArt"}) {
        const VxArtRef layer = document().AddGroup(0);
        const VxArtRef input = document().AddGroup(layer);
        const VxArtRef child = document().AddPath(input, Box(0, 0, 100, 50), true);
        const size_t liveBefore = document().LiveArtCount();
        // The rule of the first round must not reach the second, which expects its own operation
        // to fail.
        host.faults().Clear();
        const VxErr code = VX_FOURCC('w', 'r', 'a', 'p');
        // The builder's NewArt is the first; the wrapping group's the second.
        host.faults().AddRule(FailNth(kVxArtSuite, operation, std::string(operation) == "NewArt" ? 2 : 1, code));
        VxArtRef art = input;
        EXPECT_EQ(GoLive(ShapeDictionary(*this, ShapeKind::Rectangle), NewDictionary(), &art), code) << operation;
        EXPECT_EQ(art, input) << operation;
        // The child lists are checked at both levels: the layer shows that no new group or outline
        // remains, the input that its child was neither moved nor removed.
        EXPECT_EQ(ArtOf(layer).children, std::vector<VxArtRef>{input}) << operation;
        EXPECT_EQ(ArtOf(input).children, std::vector<VxArtRef>{child}) << operation;
        EXPECT_TRUE(SameAnchors(Box(0, 0, 100, 50), ArtOf(child).anchors)) << operation;
        EXPECT_EQ(document().LiveArtCount(), liveBefore) << operation;
    }
}

// Failures while producing the empty result, which takes two routes: a group has its children
// found and disposed of, a path is replaced by a new group and then disposed of.
TEST_F(RealModuleTest, GoLiveFailingToEmptyTheInput) {
    const VxErr code = VX_FOURCC('e', 'm', 'p', 't');
    struct Case {
        const char *operation;
        bool groupInput;
    };
    for (const Case &c : {Case{"GetFirstChild", true}, Case{"DisposeArt", true}, Case{"NewArt", false},
                          Case{"DisposeArt", false}}) {
        const VxArtRef layer = document().AddGroup(0);
        VxArtRef input = 0;
        if (c.groupInput) {
            input = document().AddGroup(layer);
            // An empty path adds no bounds but gives the group a child to remove, so both
            // GetFirstChild and DisposeArt have work to do and can fail.
            document().AddPath(input, {}, false);
        } else {
            input = document().AddPath(layer, {}, false);
        }
        const size_t liveBefore = document().LiveArtCount();
        host.faults().Clear();
        host.faults().AddRule(FailNth(kVxArtSuite, c.operation, 1, code));
        VxArtRef art = input;
        EXPECT_EQ(GoLive(ShapeDictionary(*this, ShapeKind::Rectangle), NewDictionary(), &art), code) << c.operation;
        EXPECT_EQ(art, input) << c.operation;
        EXPECT_EQ(ArtOf(layer).children, std::vector<VxArtRef>{input}) << c.operation;
        // For the path whose disposal fails, the replacement group already exists and has to be
        // removed again. For the group, its one child must still be there.
        EXPECT_EQ(document().LiveArtCount(), liveBefore) << c.operation;
    }
}

}  // namespace
}  // namespace effect_test
