// GetArtBounds: the exact extent of the drawn curves, not of their handles.
#include <cmath>
#include <utility>
#include <vector>

#include "document/path_bounds.h"
#include "document_fixture.h"

namespace {

using ArtBoundsTest = DocumentTest;

VxRect BoundsOf(const VxArtSuite *art, VxArtRef ref) {
    VxRect r{};
    EXPECT_EQ(art->GetArtBounds(ref, 0, 0, &r), 0);
    return r;
}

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
        double t[2];
        int n = vx::CubicExtremaParameters(c.p0, c.p1, c.p2, c.p3, t);
        ASSERT_EQ(size_t(n), c.expected.size());
        if (n == 2 && t[0] > t[1]) std::swap(t[0], t[1]);
        for (int i = 0; i < n; ++i) EXPECT_NEAR(t[i], c.expected[size_t(i)], 1e-12);
    }
}

TEST_F(ArtBoundsTest, CurveBulgeInsideTheSegmentCountsButHandlesDoNot) {
    // One cubic from (0,0) to (100,0) with both handles at y = 100: the curve peaks at 75 (t = 1/2).
    std::vector<VxAnchor> anchors = {Smooth({0, 0}, {0, 0}, {0, 100}), Smooth({100, 0}, {100, 100}, {100, 0})};
    VxRect r = BoundsOf(art, doc().AddPath(0, anchors, false));
    EXPECT_FLOAT_EQ(r.left, 0);
    EXPECT_FLOAT_EQ(r.right, 100);
    EXPECT_FLOAT_EQ(r.bottom, 0);
    EXPECT_FLOAT_EQ(r.top, 75);
}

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
    EXPECT_FLOAT_EQ(r.bottom, 5);
    EXPECT_FLOAT_EQ(r.top, 30);
}

TEST_F(ArtBoundsTest, OpaqueArtWithAKnownExtentIsMeasured) {
    VxArtRef text = doc().AddOpaque(0, "<text/>");
    doc().FindArtMutable(text)->opaqueBounds = VxRect{1, 9, 4, 2};
    VxRect r = BoundsOf(art, text);
    EXPECT_FLOAT_EQ(r.left, 1);
    EXPECT_FLOAT_EQ(r.top, 9);
    EXPECT_FLOAT_EQ(r.right, 4);
    EXPECT_FLOAT_EQ(r.bottom, 2);
}

TEST_F(ArtBoundsTest, RefusesViewsAndOptionsItDoesNotServe) {
    VxArtRef p = doc().AddPath(0, {Corner(0, 0)}, false);
    VxRect r{};
    EXPECT_NE(art->GetArtBounds(p, 1, 0, &r), 0);
    EXPECT_NE(art->GetArtBounds(p, 0, 4, &r), 0);
    EXPECT_NE(art->GetArtBounds(p, 0, 0, nullptr), 0);
}

}  // namespace
