#include "svg/svg_geometry.h"

#include <cctype>
#include <cstring>

#include <cmath>
#include <optional>
#include <string>

#include <2geom/bezier-curve.h>
#include <2geom/elliptical-arc.h>
#include <2geom/exception.h>
#include <2geom/path.h>
#include <2geom/pathvector.h>
#include <2geom/svg-path-parser.h>

#include "core/float_range.h"
#include "svg/simple_path_data.h"
#include "svg/svg_error.h"

namespace vx {

namespace {

void AddLine(CubicOutline &outline, Geom::Point end) {
    Geom::Point start = outline.points.back();
    outline.points.insert(outline.points.end(), {start, end, end});
}

void AddCubic(CubicOutline &outline, Geom::Point c1, Geom::Point c2, Geom::Point end) {
    outline.points.insert(outline.points.end(), {c1, c2, end});
}

// An elliptical arc as cubics, each spanning at most a quarter turn, built on
// the unit circle and mapped onto the arc's ellipse.
void AddArc(CubicOutline &outline, const Geom::EllipticalArc &arc) {
    if (arc.isChord()) {
        AddLine(outline, arc.finalPoint());
        return;
    }
    const Geom::Affine toEllipse = arc.unitCircleTransform();
    const double start = arc.initialAngle().radians();
    const double sweep = arc.sweepAngle();
    const int pieces = std::max(1, int(std::ceil(std::fabs(sweep) / (M_PI / 2) - 1e-9)));
    const double step = sweep / pieces;
    const double alpha = 4.0 / 3.0 * std::tan(step / 4.0);
    for (int i = 0; i < pieces; ++i) {
        const double a = start + step * i, b = start + step * (i + 1);
        Geom::Point c1(std::cos(a) - alpha * std::sin(a), std::sin(a) + alpha * std::cos(a));
        Geom::Point c2(std::cos(b) + alpha * std::sin(b), std::sin(b) - alpha * std::cos(b));
        Geom::Point end = i + 1 == pieces ? arc.finalPoint() : Geom::Point(std::cos(b), std::sin(b)) * toEllipse;
        AddCubic(outline, c1 * toEllipse, c2 * toEllipse, end);
    }
}

// The handle length of a quarter circle of radius 1.
constexpr double kQuarterHandle = 4.0 / 3.0 * (1.41421356237309504880 - 1.0);

// A line only when it goes somewhere: the shapes' straight sides vanish when
// their corners are fully rounded, and a zero-length side would leave two
// anchors on one point.
void AddSide(CubicOutline &outline, Geom::Point end) {
    if (outline.points.back() != end) AddLine(outline, end);
}

bool IsStraight(const VxAnchor &a) { return a.in.x == a.p.x && a.in.y == a.p.y; }
bool OutIsStraight(const VxAnchor &a) { return a.out.x == a.p.x && a.out.y == a.p.y; }

// Smooth when both handles exist and lie on one line through the point, on
// opposite sides; everything else is a corner.
VxBool IsCorner(const VxAnchor &a) {
    if (IsStraight(a) || OutIsStraight(a)) return 1;
    const double ix = double(a.p.x) - a.in.x, iy = double(a.p.y) - a.in.y;
    const double ox = double(a.out.x) - a.p.x, oy = double(a.out.y) - a.p.y;
    const double cross = ix * oy - iy * ox, dot = ix * ox + iy * oy;
    const double scale = std::hypot(ix, iy) * std::hypot(ox, oy);
    return (dot > 0 && std::fabs(cross) <= 1e-6 * scale) ? 0 : 1;
}

}  // namespace

std::vector<CubicOutline> PathDataOutlines(std::string_view data) {
    std::optional<std::vector<CubicOutline>> simple = SimplePathDataOutlines(data);
    if (!simple) return GeneralPathDataOutlines(data);
    // Relative commands add up.
    if (!OutlinesFitFloat(*simple, Geom::identity()))
        throw SvgValueError(std::string("reaches a coordinate ") + kBeyondFloatRange);
    return std::move(*simple);
}

std::vector<CubicOutline> GeneralPathDataOutlines(std::string_view data) {
    Geom::PathVector paths;
    try {
        paths = Geom::parse_svg_path(std::string(data).c_str());
    } catch (const Geom::SVGPathParseError &) {
        throw SvgValueError("is not valid path data");
    } catch (const Geom::Exception &e) {
        throw SvgValueError(std::string("is path data that cannot be followed: ") + e.what());
    }
    std::vector<CubicOutline> outlines;
    for (const Geom::Path &path : paths) {
        if (path.size_open() == 0 && !path.closed()) continue;  // a lone moveto draws nothing
        CubicOutline outline;
        outline.closed = path.closed();
        outline.points.push_back(path.initialPoint());
        for (auto it = path.begin(); it != path.end_open(); ++it) {
            const Geom::Curve &curve = *it;
            if (auto *cubic = dynamic_cast<const Geom::CubicBezier *>(&curve)) {
                AddCubic(outline, (*cubic)[1], (*cubic)[2], (*cubic)[3]);
            } else if (auto *quad = dynamic_cast<const Geom::QuadraticBezier *>(&curve)) {
                // Degree elevation: the same curve as a cubic.
                Geom::Point p0 = (*quad)[0], c = (*quad)[1], p1 = (*quad)[2];
                AddCubic(outline, p0 + (c - p0) * (2.0 / 3.0), p1 + (c - p1) * (2.0 / 3.0), p1);
            } else if (auto *arc = dynamic_cast<const Geom::EllipticalArc *>(&curve)) {
                AddArc(outline, *arc);
            } else {
                AddLine(outline, curve.finalPoint());
            }
        }
        outlines.push_back(std::move(outline));
    }
    // Relative commands add up, and the parser reads 1e400 as an infinity.
    if (!OutlinesFitFloat(outlines, Geom::identity()))
        throw SvgValueError(std::string("reaches a coordinate ") + kBeyondFloatRange);
    return outlines;
}

CubicOutline RectOutline(double x, double y, double w, double h, double rx, double ry) {
    CubicOutline o;
    o.closed = true;
    if (rx <= 0 || ry <= 0) {
        o.points.push_back({x, y});
        for (Geom::Point p : {Geom::Point(x + w, y), Geom::Point(x + w, y + h), Geom::Point(x, y + h)}) AddSide(o, p);
        return o;
    }
    // Clockwise on screen from the top edge, as SVG draws a rounded rect.
    const double kx = rx * kQuarterHandle, ky = ry * kQuarterHandle, r = x + w, b = y + h;
    o.points.push_back({x + rx, y});
    AddSide(o, {r - rx, y});
    AddCubic(o, {r - rx + kx, y}, {r, y + ry - ky}, {r, y + ry});
    AddSide(o, {r, b - ry});
    AddCubic(o, {r, b - ry + ky}, {r - rx + kx, b}, {r - rx, b});
    AddSide(o, {x + rx, b});
    AddCubic(o, {x + rx - kx, b}, {x, b - ry + ky}, {x, b - ry});
    AddSide(o, {x, y + ry});
    AddCubic(o, {x, y + ry - ky}, {x + rx - kx, y}, {x + rx, y});
    return o;
}

CubicOutline EllipseOutline(double cx, double cy, double rx, double ry) {
    CubicOutline o;
    o.closed = true;
    const double kx = rx * kQuarterHandle, ky = ry * kQuarterHandle;
    o.points.push_back({cx + rx, cy});
    AddCubic(o, {cx + rx, cy + ky}, {cx + kx, cy + ry}, {cx, cy + ry});
    AddCubic(o, {cx - kx, cy + ry}, {cx - rx, cy + ky}, {cx - rx, cy});
    AddCubic(o, {cx - rx, cy - ky}, {cx - kx, cy - ry}, {cx, cy - ry});
    AddCubic(o, {cx + kx, cy - ry}, {cx + rx, cy - ky}, {cx + rx, cy});
    return o;
}

CubicOutline PolylineOutline(const std::vector<double> &c, bool closed) {
    CubicOutline outline;
    outline.closed = closed;
    if (c.size() < 2) return outline;
    outline.points.push_back({c[0], c[1]});
    for (size_t i = 2; i + 1 < c.size(); i += 2) AddLine(outline, {c[i], c[i + 1]});
    return outline;
}

bool OutlinesFitFloat(const std::vector<CubicOutline> &outlines, const Geom::Affine &transform) {
    for (const CubicOutline &outline : outlines)
        for (Geom::Point p : outline.points) {
            const Geom::Point t = p * transform;
            if (!FitsFloat(t[Geom::X]) || !FitsFloat(t[Geom::Y])) return false;
        }
    return true;
}

std::vector<VxAnchor> OutlineAnchors(const CubicOutline &outline, const Geom::Affine &transform) {
    auto toDocument = [&](Geom::Point p) {
        Geom::Point t = p * transform;
        return VxPoint{float(t[Geom::X]), float(-t[Geom::Y])};
    };
    std::vector<VxAnchor> anchors;
    if (outline.points.empty()) return anchors;
    anchors.reserve(outline.SegmentCount() + 1);
    VxPoint first = toDocument(outline.points[0]);
    anchors.push_back(VxAnchor{first, first, first, 1});
    for (size_t i = 1; i + 2 < outline.points.size(); i += 3) {
        anchors.back().out = toDocument(outline.points[i]);
        VxPoint end = toDocument(outline.points[i + 2]);
        anchors.push_back(VxAnchor{end, toDocument(outline.points[i + 1]), end, 1});
    }
    // A final anchor on the start merges into it while the closing segment between them is
    // straight (nothing of it shows): so do the anchors of path data read back, whose closing line
    // absorbs a last straight segment to the start, and an exported outline reads as it was written.
    auto same = [](VxPoint a, VxPoint b) { return a.x == b.x && a.y == b.y; };
    while (outline.closed && anchors.size() > 1) {
        const VxAnchor &last = anchors.back();
        VxAnchor &first = anchors.front();
        if (!same(last.p, first.p) || !same(last.out, last.p) || !same(first.in, first.p)) break;
        first.in = last.in;
        anchors.pop_back();
    }
    for (VxAnchor &anchor : anchors) anchor.corner = IsCorner(anchor);
    return anchors;
}

namespace {

bool ParsesAsPath(std::string_view data) {
    try {
        PathDataOutlines(data);
        return true;
    } catch (const SvgValueError &) {
        return false;
    }
}

bool IsPathCommand(char c) { return c != 'e' && c != 'E' && std::strchr("MmZzLlHhVvCcSsQqTtAa", c) && c; }

}  // namespace

std::vector<CubicOutline> PathDataOutlinesUpToError(std::string_view data, std::string *error) {
    error->clear();
    try {
        return PathDataOutlines(data);
    } catch (const SvgValueError &e) {
        *error = e.what();
    }
    // Good prefixes end before a command letter; the longest is found by
    // bisection, then extended over the complete argument groups of the
    // command that holds the error.
    std::vector<size_t> commands;
    for (size_t i = 0; i < data.size(); ++i)
        if (IsPathCommand(data[i])) commands.push_back(i);
    // Data that does not start with a moveto ("65 84z") has no good prefix but the empty one.
    if (commands.empty() || !ParsesAsPath(data.substr(0, commands[0]))) return {};
    size_t good = 0, bad = commands.size();  // the prefix before commands[good] parses; the whole data does not
    while (bad - good > 1) {
        const size_t middle = (good + bad) / 2;
        (ParsesAsPath(data.substr(0, commands[middle])) ? good : bad) = middle;
    }
    size_t cut = commands[good];
    const size_t stop = good + 1 < commands.size() ? commands[good + 1] : data.size();
    // Within that command, a prefix may end after any complete number.
    auto numberChar = [](char c) { return std::isdigit((unsigned char)c) || c == '.'; };
    for (size_t i = commands[good] + 2; i <= stop; ++i) {
        const bool endsNumber = numberChar(data[i - 1]) && (i == data.size() || !numberChar(data[i]));
        if (endsNumber && ParsesAsPath(data.substr(0, i))) cut = i;
    }
    if (cut == 0) return {};
    return PathDataOutlines(data.substr(0, cut));
}

}  // namespace vx
