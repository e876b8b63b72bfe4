// GetArtBounds: the exact extent of the drawn curves, not of their handles.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "document/path_bounds.h"
#include "document_fixture.h"

namespace {

using ArtBoundsTest = DocumentTest;

// Checks the measurement from the inside out: first the parameters where a cubic turns, then the
// extent of a single path, then GetArtBounds on paths, groups and opaque art in a document.
// BoundsOf() serves the document tests and expects the call to succeed, so the refusal test calls
// the suite itself. Bounds have y pointing up, with top as the larger value, and left greater than
// right means there is nothing to measure.
VxRect BoundsOf(const VxArtSuite *art, VxArtRef ref) {
    VxRect r{};
    EXPECT_EQ(art->GetArtBounds(ref, 0, 0, &r), 0);
    return r;
}

// For 0, 2, 4, 0 the derivative is proportional to 2 - 6t², with roots at plus and minus
// sqrt(1/3), and only the positive one lies on the curve. For 0, 3, -2, 1 it is proportional to 3
// - 16t + 16t², giving 0.25 and 0.75. Roots at exactly 0 or 1 are left out because the end points
// are measured anyway.
TEST(CubicExtremaParameters, FindsOnlyInteriorZerosOfTheDerivative) {
    struct Case {
        const char *what;
        double p0, p1, p2, p3;
        std::vector<double> expected;  // ascending
    } cases[] = {
        {"monotone, derivative constant", 0, 1, 2, 3, {}},
        {"symmetric bump, linear derivative", 0, 1, 1, 0, {0.5}},
        {"one root inside, one outside", 0, 2, 4, 0, {std::sqrt(1.0 / 3.0)}},
        {"S curve, two roots", 0, 3, -2, 1, {0.25, 0.75}},
        {"flat", 5, 5, 5, 5, {}},
        {"zeros exactly at the ends", 0, 0, 1, 1, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The derivative of a cubic is at most quadratic, so two slots are enough.
        double t[2];
        int n = vx::CubicExtremaParameters(c.p0, c.p1, c.p2, c.p3, t);
        ASSERT_EQ(size_t(n), c.expected.size());
        // The order of two roots is not part of the contract, so they are sorted before the
        // comparison.
        if (n == 2 && t[0] > t[1]) std::swap(t[0], t[1]);
        for (int i = 0; i < n; ++i) EXPECT_NEAR(t[i], c.expected[size_t(i)], 1e-12);
    }
}

TEST(PathExtent, MatchesDenseSamplingWhereverTheHandlesLie) {
    // One cubic p0 -> p3 with handles p1 (leaving p0) and p2 (arriving at p3). Where both handles
    // lie between the ends on an axis the ends bound the curve; where either lies beyond, the
    // curve may pass the ends and only its extrema say how far.
    struct Case {
        const char *what;
        VxPoint p0, p1, p2, p3;
    } cases[] = {
        {"straight, handles on the ends", {0, 0}, {0, 0}, {100, 50}, {100, 50}},
        {"handles between the ends on both axes", {0, 0}, {30, 10}, {70, 40}, {100, 50}},
        {"handles on the limits of the span", {0, 0}, {100, 0}, {0, 50}, {100, 50}},
        {"first handle before the start in x", {0, 0}, {-40, 10}, {70, 40}, {100, 50}},
        {"second handle past the end in x", {0, 0}, {30, 10}, {140, 40}, {100, 50}},
        {"second handle below the start in y only", {0, 0}, {30, 10}, {70, -60}, {100, 50}},
        {"first handle above the end in y only", {0, 0}, {30, 90}, {70, 40}, {100, 50}},
        {"ends in reverse order, handles between", {100, 50}, {70, 40}, {30, 10}, {0, 0}},
        {"ends in reverse order, a handle beyond", {100, 50}, {130, 40}, {30, 10}, {0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The two outer handles sit on their anchors and the path is open, so the one segment
        // between them is all that is measured.
        const std::vector<VxAnchor> anchors = {VxAnchor{c.p0, c.p0, c.p1, 0}, VxAnchor{c.p3, c.p2, c.p3, 0}};
        const vx::Extent extent = vx::PathExtent(anchors, false);
        double left = c.p0.x, right = c.p0.x, bottom = c.p0.y, top = c.p0.y;
        // Near a turning point the curve is flat, so with steps this fine the sampled maximum
        // misses the true one by far less than the tolerance of 1e-3.
        constexpr int kSamples = 20000;
        for (int i = 0; i <= kSamples; ++i) {
            const double t = double(i) / kSamples, u = 1 - t;
            const double x = u * u * u * c.p0.x + 3 * u * u * t * c.p1.x + 3 * u * t * t * c.p2.x + t * t * t * c.p3.x;
            const double y = u * u * u * c.p0.y + 3 * u * u * t * c.p1.y + 3 * u * t * t * c.p2.y + t * t * t * c.p3.y;
            left = std::min(left, x), right = std::max(right, x);
            bottom = std::min(bottom, y), top = std::max(top, y);
        }
        EXPECT_NEAR(extent.left, left, 1e-3);
        EXPECT_NEAR(extent.right, right, 1e-3);
        EXPECT_NEAR(extent.bottom, bottom, 1e-3);
        EXPECT_NEAR(extent.top, top, 1e-3);
    }
}

TEST_F(ArtBoundsTest, CurveBulgeInsideTheSegmentCountsButHandlesDoNot) {
    // One cubic from (0,0) to (100,0) with both handles at y = 100: the curve peaks at 75 (t = 1/2).
    std::vector<VxAnchor> anchors = {Smooth({0, 0}, {0, 0}, {0, 100}), Smooth({100, 0}, {100, 100}, {100, 0})};
    VxRect r = BoundsOf(art, doc().AddPath(0, anchors, false));
    EXPECT_FLOAT_EQ(r.left, 0);
    EXPECT_FLOAT_EQ(r.right, 100);
    EXPECT_FLOAT_EQ(r.bottom, 0);
    // At t = 1/2 each handle has weight 3/8, so the height is 2 * 3/8 * 100 = 75, not the handles'
    // 100.
    EXPECT_FLOAT_EQ(r.top, 75);
}

// Both paths use the same anchors, so the closed flag is the only thing that can make the
// difference.
TEST_F(ArtBoundsTest, ClosingSegmentCountsOnlyWhenClosed) {
    // The closing segment from (100,0) back to (0,0) dips through handles at y = -100.
    std::vector<VxAnchor> anchors = {Smooth({0, 0}, {0, -100}, {0, 0}), Smooth({100, 0}, {100, 0}, {100, -100})};
    VxRect open = BoundsOf(art, doc().AddPath(0, anchors, false));
    VxRect closed = BoundsOf(art, doc().AddPath(0, anchors, true));
    EXPECT_FLOAT_EQ(open.bottom, 0);
    EXPECT_FLOAT_EQ(closed.bottom, -75);
    EXPECT_FLOAT_EQ(closed.top, 0);
}

TEST_F(ArtBoundsTest, CircleOfFourArcsMeasuresItsRadius) {
    // The usual handle length for a quarter circle, about 27.6 for radius 50. The arcs reach their
    // extremes at the four anchors, so the bounds come out at 50 although the curve between them
    // only approximates a circle.
    const float k = 50.0f * 0.5522847771644592f;
    std::vector<VxAnchor> circle = {
        Smooth({-50, 0}, {-50, k}, {-50, -k}),
        Smooth({0, -50}, {-k, -50}, {k, -50}),
        Smooth({50, 0}, {50, -k}, {50, k}),
        Smooth({0, 50}, {k, 50}, {-k, 50}),
    };
    VxRect r = BoundsOf(art, doc().AddPath(0, circle, true));
    EXPECT_FLOAT_EQ(r.left, -50);
    EXPECT_FLOAT_EQ(r.right, 50);
    EXPECT_FLOAT_EQ(r.top, 50);
    EXPECT_FLOAT_EQ(r.bottom, -50);
}

TEST_F(ArtBoundsTest, NothingToMeasureGivesLeftGreaterThanRight) {
    VxArtRef emptyGroup = doc().AddGroup(0);
    VxArtRef emptyPath = doc().AddPath(0, {}, true);
    VxArtRef groupOfEmpties = doc().AddGroup(0);
    doc().AddGroup(groupOfEmpties);
    doc().AddPath(groupOfEmpties, {}, false);
    VxArtRef opaque = doc().AddOpaque(0, "<text>hi</text>");
    // Covers an empty group, a path without anchors, a group holding only such things, and opaque
    // art whose extent has not been set.
    for (VxArtRef ref : {emptyGroup, emptyPath, groupOfEmpties, opaque}) {
        VxRect r = BoundsOf(art, ref);
        EXPECT_GT(r.left, r.right) << vx::DescribeRef(ref);
    }
}

TEST_F(ArtBoundsTest, GroupBoundsAreTheUnionOfItsChildrenAndSkipEmptyOnes) {
    VxArtRef g = doc().AddGroup(0);
    doc().AddPath(g, {Corner(-10, 5), Corner(0, 7)}, false);
    doc().AddGroup(g);  // empty: must not drag the union towards (0, 0) or anywhere
    VxArtRef inner = doc().AddGroup(g);
    doc().AddPath(inner, {Corner(20, 30)}, false);
    VxRect r = BoundsOf(art, g);
    EXPECT_FLOAT_EQ(r.left, -10);
    EXPECT_FLOAT_EQ(r.right, 20);
    // This side would reveal an empty child counted as (0, 0): the bottom would drop from 5 to 0,
    // while the other three sides would stay the same.
    EXPECT_FLOAT_EQ(r.bottom, 5);
    EXPECT_FLOAT_EQ(r.top, 30);
}

TEST_F(ArtBoundsTest, OpaqueArtWithAKnownExtentIsMeasured) {
    VxArtRef text = doc().AddOpaque(0, "<text/>");
    // The rectangle is given as left, top, right, bottom.
    doc().FindArtMutable(text)->SetOpaqueBounds(VxRect{1, 9, 4, 2});
    VxRect r = BoundsOf(art, text);
    EXPECT_FLOAT_EQ(r.left, 1);
    EXPECT_FLOAT_EQ(r.top, 9);
    EXPECT_FLOAT_EQ(r.right, 4);
    EXPECT_FLOAT_EQ(r.bottom, 2);
}

// The same path is refused for a nonzero view, for option 4 and for a null result pointer, each
// tried with the other arguments valid.
TEST_F(ArtBoundsTest, RefusesViewsAndOptionsItDoesNotServe) {
    VxArtRef p = doc().AddPath(0, {Corner(0, 0)}, false);
    VxRect r{};
    EXPECT_NE(art->GetArtBounds(p, 1, 0, &r), 0);
    EXPECT_NE(art->GetArtBounds(p, 0, 4, &r), 0);
    EXPECT_NE(art->GetArtBounds(p, 0, 0, nullptr), 0);
}

}  // namespace
