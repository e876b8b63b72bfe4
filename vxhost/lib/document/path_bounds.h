// Exact geometric bounds of paths: the extrema of each cubic segment, not
// its control points. Plain arithmetic so that every target has it.
#pragma once

#include <vector>

#include "document/thin_vector.h"

#include "host/art_suite.h"
#include "host/path_suite.h"

namespace vx {

// An extent in document coordinates (y up), accumulated in double precision.
struct Extent {
    double left = 1.0, bottom = 1.0, right = -1.0, top = -1.0;  // empty: left > right

    bool empty() const { return left > right; }
    // Inline: a path's bounds add every anchor point, and Go Live asks for them per object.
    void Add(double x, double y) {
        if (empty()) {
            left = right = x;
            bottom = top = y;
            return;
        }
        left = x < left ? x : left;
        right = x > right ? x : right;
        bottom = y < bottom ? y : bottom;
        top = y > top ? y : top;
    }
    void Add(const Extent &other);
    // left, top, right, bottom rounded to 32-bit floats; left > right when empty.
    VxRect ToRect() const;
};

// The parameters t in (0, 1) where one coordinate of the cubic p0..p3 has a
// zero derivative; at most two.
int CubicExtremaParameters(double p0, double p1, double p2, double p3, double t[2]);

// Bounds of a path as drawn: each anchor's point and every segment's
// extrema; the closing segment only when closed. Nothing for no anchors.
Extent PathExtent(const VxAnchor *anchors, size_t count, bool closed);
inline Extent PathExtent(const std::vector<VxAnchor> &anchors, bool closed) {
    return PathExtent(anchors.data(), anchors.size(), closed);
}
inline Extent PathExtent(const ThinVector<VxAnchor> &anchors, bool closed) {
    return PathExtent(anchors.data(), anchors.size(), closed);
}

}  // namespace vx
