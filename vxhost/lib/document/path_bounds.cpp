#include "document/path_bounds.h"

#include <algorithm>
#include <cmath>

namespace vx {

void Extent::Add(const Extent &other) {
    if (other.empty()) return;
    Add(other.left, other.bottom);
    Add(other.right, other.top);
}

VxRect Extent::ToRect() const {
    if (empty()) return VxRect{1.0f, 0.0f, -1.0f, 0.0f};
    return VxRect{float(left), float(top), float(right), float(bottom)};
}

int CubicExtremaParameters(double p0, double p1, double p2, double p3, double t[2]) {
    // B'(t)/3 = a(1-t)^2 + 2b(1-t)t + ct^2 with a, b, c the handle differences,
    // that is A t^2 + B t + C with the coefficients below.
    const double a = p1 - p0, b = p2 - p1, c = p3 - p2;
    const double A = a - 2.0 * b + c;
    const double B = 2.0 * (b - a);
    const double C = a;
    double roots[2];
    int found = 0;
    if (A == 0.0) {
        if (B != 0.0) roots[found++] = -C / B;
    } else {
        const double disc = B * B - 4.0 * A * C;
        if (disc >= 0.0) {
            // The stable form: no cancellation between B and the root when A is small.
            const double q = -0.5 * (B + std::copysign(std::sqrt(disc), B));
            if (q != 0.0) {
                roots[found++] = q / A;
                roots[found++] = C / q;
            } else {
                roots[found++] = 0.0;  // B = 0 and disc = 0: C = 0, the double root at t = 0
            }
        }
    }
    int inside = 0;
    for (int i = 0; i < found; ++i)
        if (roots[i] > 0.0 && roots[i] < 1.0) t[inside++] = roots[i];
    return inside;
}

static double CubicAt(double p0, double p1, double p2, double p3, double t) {
    const double s = 1.0 - t;
    return s * s * s * p0 + 3.0 * s * s * t * p1 + 3.0 * s * t * t * p2 + t * t * t * p3;
}

namespace {

// A cubic lies within the hull of its control points: when both handles lie between the
// ends, so does the whole curve (straight segments, the most common case, among others).
bool HandlesBetween(double p0, double p1, double p2, double p3) {
    const double low = std::min(p0, p3), high = std::max(p0, p3);
    return p1 >= low && p1 <= high && p2 >= low && p2 <= high;
}

// The extrema of the cubic p0..p3 strictly inside it; its ends are the caller's.
void AddInnerExtrema(Extent &extent, VxPoint p0, VxPoint p1, VxPoint p2, VxPoint p3) {
    // A straight segment (both handles on their anchors) has nothing between its ends.
    if (p1.x == p0.x && p1.y == p0.y && p2.x == p3.x && p2.y == p3.y) return;
    double t[2];
    int n = HandlesBetween(p0.x, p1.x, p2.x, p3.x) ? 0 : CubicExtremaParameters(p0.x, p1.x, p2.x, p3.x, t);
    for (int i = 0; i < n; ++i) {
        double x = CubicAt(p0.x, p1.x, p2.x, p3.x, t[i]);
        extent.left = std::min(extent.left, x);
        extent.right = std::max(extent.right, x);
    }
    n = HandlesBetween(p0.y, p1.y, p2.y, p3.y) ? 0 : CubicExtremaParameters(p0.y, p1.y, p2.y, p3.y, t);
    for (int i = 0; i < n; ++i) {
        double y = CubicAt(p0.y, p1.y, p2.y, p3.y, t[i]);
        extent.bottom = std::min(extent.bottom, y);
        extent.top = std::max(extent.top, y);
    }
}

}  // namespace

Extent PathExtent(const VxAnchor *anchors, size_t count, bool closed) {
    Extent extent;
    if (count == 0) return extent;
    // Every anchor point is an end of a segment (or the lone point), so each is added once,
    // and the segments add only what lies between their ends.
    for (size_t i = 0; i < count; ++i) extent.Add(anchors[i].p.x, anchors[i].p.y);
    for (size_t i = 0; i + 1 < count; ++i)
        AddInnerExtrema(extent, anchors[i].p, anchors[i].out, anchors[i + 1].in, anchors[i + 1].p);
    if (closed)
        AddInnerExtrema(extent, anchors[count - 1].p, anchors[count - 1].out, anchors[0].in, anchors[0].p);
    return extent;
}

}  // namespace vx
