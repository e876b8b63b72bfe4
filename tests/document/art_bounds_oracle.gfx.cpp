// GetArtBounds against lib2geom's boundsExact(), an independent measure of
// the same curves, on random open and closed paths.
#include <2geom/path.h>
#include <2geom/pathvector.h>

#include <random>

#include "document_fixture.h"

namespace {

using ArtBoundsOracleTest = DocumentTest;

// Builds the same cubic segments for lib2geom as the document holds and compares both measurements
// of their bounds. ToGeom() turns each pair of neighbouring anchors into one Bezier curve, and the
// test runs it over 500 random paths, alternately open and closed. The anchor list must not be
// empty, since the first anchor is the starting point.
Geom::PathVector ToGeom(const std::vector<VxAnchor> &anchors, bool closed) {
    Geom::Path path(Geom::Point(anchors[0].p.x, anchors[0].p.y));
    const size_t segments = closed ? anchors.size() : anchors.size() - 1;
    for (size_t i = 0; i < segments; ++i) {
        const VxAnchor &a = anchors[i];
        // The modulo leads the last segment of a closed path back to anchor 0; with three anchors
        // a closed path has 3 segments and an open one 2.
        const VxAnchor &b = anchors[(i + 1) % anchors.size()];
        path.appendNew<Geom::CubicBezier>(Geom::Point(a.out.x, a.out.y), Geom::Point(b.in.x, b.in.y),
                                          Geom::Point(b.p.x, b.p.y));
    }
    path.close(closed);
    return Geom::PathVector(path);
}

TEST_F(ArtBoundsOracleTest, MatchesBoundsExactOnRandomCurves) {
    // The fixed seed repeats the same paths on each run, so a reported trial number can be
    // reproduced.
    std::mt19937 random(20240611);
    std::uniform_real_distribution<float> coordinate(-500.0f, 500.0f);
    std::uniform_int_distribution<int> count(1, 6);
    auto point = [&] { return VxPoint{coordinate(random), coordinate(random)}; };
    for (int trial = 0; trial < 500; ++trial) {
        std::vector<VxAnchor> anchors(size_t(count(random)));
        for (VxAnchor &a : anchors) a = VxAnchor{point(), point(), point(), 0};
        const bool closed = trial % 2 == 1;
        VxRect r{};
        ASSERT_EQ(art->GetArtBounds(doc().AddPath(0, anchors, closed), 0, 0, &r), 0);
        SCOPED_TRACE("trial " + std::to_string(trial));
        Geom::OptRect oracle = ToGeom(anchors, closed).boundsExact();
        if (!oracle) {
            // lib2geom measures no segments at all; the lone anchor is what is drawn.
            ASSERT_EQ(anchors.size(), 1u);
            ASSERT_FALSE(closed);
            // A rectangle of zero size at the anchor.
            oracle = Geom::Rect(Geom::Point(anchors[0].p.x, anchors[0].p.y), Geom::Point(anchors[0].p.x, anchors[0].p.y));
        }
        const double tolerance = 1e-3;
        EXPECT_NEAR(r.left, oracle->left(), tolerance);
        EXPECT_NEAR(r.right, oracle->right(), tolerance);
        EXPECT_NEAR(r.bottom, oracle->top(), tolerance);  // lib2geom's top is the smaller y
        EXPECT_NEAR(r.top, oracle->bottom(), tolerance);
    }
}

}  // namespace
