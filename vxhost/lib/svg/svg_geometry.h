// The geometry of SVG shapes as cubic outlines, and their conversion into
// document anchors. Lines are cubics whose handles sit on their end points,
// which is how a document anchor says "straight".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <2geom/affine.h>
#include <2geom/point.h>

#include "host/path_suite.h"

namespace vx {

// One subpath in SVG user space: start, then (c1, c2, end) per segment.
struct CubicOutline {
    std::vector<Geom::Point> points;
    bool closed = false;
    size_t SegmentCount() const { return points.empty() ? 0 : (points.size() - 1) / 3; }
};

// Path data ("M 0 0 L 10 0 A 5 5 0 0 1 ..."): every command, arcs as cubics
// of at most a quarter turn each. Throws SvgValueError on malformed data.
std::vector<CubicOutline> PathDataOutlines(std::string_view data);
// The same through the general reader alone (lib2geom's), which PathDataOutlines leaves
// the data to that the quick reader of simple_path_data.h declines.
std::vector<CubicOutline> GeneralPathDataOutlines(std::string_view data);
// The same, drawn up to the first error as the SVG 1.1 error rules say: the
// outlines of the longest prefix that is good path data, and the error's
// sentence in *error (empty when the data is good throughout).
std::vector<CubicOutline> PathDataOutlinesUpToError(std::string_view data, std::string *error);
// The basic shapes; the callers check their attributes first.
CubicOutline RectOutline(double x, double y, double width, double height, double rx, double ry);
CubicOutline EllipseOutline(double cx, double cy, double rx, double ry);
CubicOutline PolylineOutline(const std::vector<double> &coordinates, bool closed);
// True when every point of the outlines, mapped by transform, is finite and
// fits a float, the only coordinates a document holds; OutlineAnchors needs it.
bool OutlinesFitFloat(const std::vector<CubicOutline> &outlines, const Geom::Affine &transform);

// Document anchors of an outline after transform, with y flipped (document
// y points up). A closed outline that returns to its start shares that anchor.
std::vector<VxAnchor> OutlineAnchors(const CubicOutline &outline, const Geom::Affine &transform);

}  // namespace vx
