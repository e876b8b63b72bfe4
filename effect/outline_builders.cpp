/*
 * Replaces a piece of art with a closed path of a given size around a given centre. Each builder
 * turns its numbers into a Frame, lists anchors counterclockwise in an Outline (top is the larger
 * y) and hands that to ReplaceWithPath, the step they share for changing the document. The new
 * path takes its style from the input through FindPaintedStyle, so the input has to exist until
 * the path is painted. The caller's art reference changes only on success.
 */
#include "effect/outline_builders.h"

#include <cmath>
#include <cstdint>

#include "effect/effect_codes.h"
#include "effect/float_constants.h"
#include "framework/suite_tables.h"
#include "host/path_suite.h"

namespace {

// The rounded rectangle sets this limit: two anchors at each of four corners when all sides keep a
// straight part.
constexpr int16_t kMaxAnchors = 8;

float ToFloat(double value) { return static_cast<float>(value); }

// The outline's frame; every value is rounded to float once, when computed.
struct Frame {
    Frame(float width, float height, float centerX, float centerY)
        : cx(centerX),
          cy(centerY),
          rx(ToFloat(width * 0.5)),
          ry(ToFloat(height * 0.5)),
          left(ToFloat(static_cast<double>(cx) - rx)),
          right(ToFloat(static_cast<double>(cx) + rx)),
          bottom(ToFloat(static_cast<double>(cy) - ry)),
          top(ToFloat(static_cast<double>(cy) + ry)) {}
    // Members are initialised in this order, and the edges are computed from cx, cy, rx and ry, so
    // those four must stay declared first. Width 100 around centerX 50 gives rx 50, left 0 and
    // right 100.
    float cx, cy, rx, ry, left, right, bottom, top;
};

VxPoint At(double x, double y) { return VxPoint{ToFloat(x), ToFloat(y)}; }

// Both handles lie on the anchor itself, which makes the sides between two such anchors straight.
VxAnchor Corner(VxPoint point) { return VxAnchor{point, point, point, 1}; }
VxAnchor Smooth(VxPoint point, VxPoint in, VxPoint out) { return VxAnchor{point, in, out, 0}; }

struct Outline {
    VxAnchor anchors[kMaxAnchors];
    int16_t count = 0;
    // There is no bounds check: a builder that adds more than kMaxAnchors anchors writes past the
    // array.
    void Add(const VxAnchor &anchor) { anchors[count++] = anchor; }
};

bool Finite(const VxPoint &point) { return std::isfinite(point.x) && std::isfinite(point.y); }

// A coordinate that overflowed a float, or came from one that is not a number,
// would put an outline nobody can draw or read back into the document.
bool FitsAFloat(const Outline &outline) {
    for (int16_t i = 0; i < outline.count; ++i) {
        const VxAnchor &anchor = outline.anchors[i];
        if (!Finite(anchor.p) || !Finite(anchor.in) || !Finite(anchor.out)) return false;
    }
    return true;
}

// The path in a new group of its own, made in the path's place; *holder is the group.
VxErr PutInNewGroup(VxArtRef path, VxArtRef *holder) {
    VxArtRef group = 0;
    VxErr error = gArtSuite->NewArt(kVxArtTypeGroup, kVxPlaceBelow, path, &group);
    if (error != 0) return error;
    error = gArtSuite->ReorderArt(path, kVxPlaceInsideOnTop, group);
    // The path has not moved, so only the empty group goes. *holder keeps its old value, which
    // leaves the path for the caller to dispose of.
    if (error != 0) {
        gArtSuite->DisposeArt(group);
        return error;
    }
    *holder = group;
    return 0;
}

// Makes the path, paints it, gives it the anchors, puts it in its holder and
// only then removes the input, so that every failure leaves the document as it was.
VxErr ReplaceWithPath(VxArtRef *art, const Outline &outline, OutlineHolder holder) {
    // Checked before any art is made, so a refusal needs no cleanup.
    if (!FitsAFloat(outline)) return kErrBadParameter;
    VxArtRef path = 0;
    VxErr error = gArtSuite->NewArt(kVxArtTypePath, kVxPlaceBelow, *art, &path);
    if (error != 0) return error;
    // Tracks the outermost new art, first the path and later its group, so that one disposal
    // undoes everything.
    VxArtRef result = path;
    error = gArtStyleSuite->SetArtStyle(path, FindPaintedStyle(*art));
    if (error == 0) error = gPathSuite->SetPathSegments(path, 0, outline.count, outline.anchors);
    if (error == 0) error = gPathSuite->SetPathClosed(path, 1);
    if (error == 0 && holder == OutlineHolder::NewGroup) error = PutInNewGroup(path, &result);
    if (error == 0) error = gArtSuite->DisposeArt(*art);
    if (error != 0) {
        // Disposing of the group takes the path with it.
        gArtSuite->DisposeArt(result);
        return error;
    }
    *art = result;
    return 0;
}

// A fill or stroke that is switched on but has no colour does not count as paint.
bool Paints(const VxPaint &paint) {
    return (paint.fillOn && paint.fill.kind != kVxColorNone) || (paint.strokeOn && paint.stroke.kind != kVxColorNone);
}

}  // namespace

// Depth first: the art's own style wins if it paints, otherwise the first painting style among its
// descendants in sibling order. A failed read also yields 0, so the caller one level up treats it
// as nothing found and moves on to the next sibling.
VxArtStyleRef FindPaintedStyle(VxArtRef art) {
    VxArtStyleRef style = 0;
    if (gArtStyleSuite->GetArtStyle(art, &style) != 0) return 0;
    if (style != 0) {
        VxPaint paint{};
        VxStrokeDetails details{};
        if (gArtStyleSuite->GetStylePaint(style, &paint, &details) != 0) return 0;
        if (Paints(paint)) return style;
    }
    VxArtRef child = 0;
    if (gArtSuite->GetFirstChild(art, &child) != 0) return 0;
    while (child != 0) {
        const VxArtStyleRef found = FindPaintedStyle(child);
        if (found != 0) return found;
        if (gArtSuite->GetNextSibling(child, &child) != 0) return 0;
    }
    return 0;
}

VxErr BuildRectangle(VxArtRef *art, float width, float height, float centerX, float centerY,
                     OutlineHolder holder) {
    const Frame f(width, height, centerX, centerY);
    Outline outline;
    outline.Add(Corner({f.left, f.bottom}));
    outline.Add(Corner({f.right, f.bottom}));
    outline.Add(Corner({f.right, f.top}));
    outline.Add(Corner({f.left, f.top}));
    return ReplaceWithPath(art, outline, holder);
}

VxErr BuildEllipse(VxArtRef *art, float width, float height, float centerX, float centerY,
                   OutlineHolder holder) {
    const Frame f(width, height, centerX, centerY);
    // Handle lengths are rounded to float here, then widened again so that At adds in double and
    // rounds the sum once. An rx of 50 gives handles of about 27.61.
    const double kx = ToFloat(f.rx * kKappa);
    const double ky = ToFloat(f.ry * kKappa);
    const double cx = f.cx, cy = f.cy, l = f.left, r = f.right, b = f.bottom, t = f.top;
    Outline outline;
    outline.Add(Smooth(At(l, cy), At(l, cy + ky), At(l, cy - ky)));
    outline.Add(Smooth(At(cx, b), At(cx - kx, b), At(cx + kx, b)));
    outline.Add(Smooth(At(r, cy), At(r, cy - ky), At(r, cy + ky)));
    outline.Add(Smooth(At(cx, t), At(cx + kx, t), At(cx - kx, t)));
    return ReplaceWithPath(art, outline, holder);
}

VxErr BuildRoundedRectangle(VxArtRef *art, float width, float height, float centerX, float centerY,
                            float radius, OutlineHolder holder) {
    const Frame f(width, height, centerX, centerY);
    // The radius is cut to the smaller half side. For width 100, height 40 and radius 30 it
    // becomes 20, so fullHeight holds, fullWidth does not, and six anchors result. A 40 by 40
    // square with the same radius gets four.
    float clamped = radius;
    if (f.rx < clamped) clamped = f.rx;
    if (f.ry < clamped) clamped = f.ry;
    // A side rounded over its whole length has a straight edge of zero length;
    // its two anchors become one so that no two anchors of the path coincide.
    const bool fullWidth = clamped == f.rx;
    // Exact comparison works because clamped is a copy of the half side whenever it was cut, not a
    // recomputed value.
    const bool fullHeight = clamped == f.ry;

    const double rad = clamped;
    const double k = ToFloat(rad * kKappa);
    const double l = f.left, r = f.right, b = f.bottom, t = f.top;

    Outline outline;
    // The walk starts at the lower end of the left side. With a straight part above it, the
    // incoming handle collapses onto the anchor; otherwise the anchor joins two arcs and needs
    // both handles.
    if (fullHeight)
        outline.Add(Smooth(At(l, b + rad), At(l, b + rad + k), At(l, b + rad - k)));
    else
        outline.Add(Smooth(At(l, b + rad), At(l, b + rad), At(l, b + rad - k)));
    if (fullWidth) {
        outline.Add(Smooth(At(l + rad, b), At(l + rad - k, b), At(l + rad + k, b)));
    } else {
        // On a straight side the handle facing the other anchor sits on its own point, and only
        // the one facing the arc has length k.
        outline.Add(Smooth(At(l + rad, b), At(l + rad - k, b), At(l + rad, b)));
        outline.Add(Smooth(At(r - rad, b), At(r - rad, b), At(r - rad + k, b)));
    }
    if (fullHeight) {
        outline.Add(Smooth(At(r, b + rad), At(r, b + rad - k), At(r, b + rad + k)));
    } else {
        outline.Add(Smooth(At(r, b + rad), At(r, b + rad - k), At(r, b + rad)));
        outline.Add(Smooth(At(r, t - rad), At(r, t - rad), At(r, t - rad + k)));
    }
    // The top is walked from right to left, so the incoming handle points right and the outgoing
    // one left.
    if (fullWidth) {
        outline.Add(Smooth(At(r - rad, t), At(r - rad + k, t), At(r - rad - k, t)));
    } else {
        outline.Add(Smooth(At(r - rad, t), At(r - rad + k, t), At(r - rad, t)));
        outline.Add(Smooth(At(l + rad, t), At(l + rad, t), At(l + rad - k, t)));
    }
    // The upper end of the left side comes last; closing the path draws the straight part down to
    // the first anchor. With fullHeight that first anchor already serves both ends.
    if (!fullHeight) outline.Add(Smooth(At(l, t - rad), At(l, t - rad + k), At(l, t - rad)));
    return ReplaceWithPath(art, outline, holder);
}
