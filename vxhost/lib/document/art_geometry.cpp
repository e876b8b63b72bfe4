/*
 * Scales an art tree about a point and blends two art trees into a new one. Scaling collects the
 * tree's arts, checks that each result still fits a float, and only then writes. Blending first
 * compares the trees: if they match, it builds a copy with each point mixed, and otherwise it
 * mixes their bounding rectangles into a single path. Both make new styles for changed paint
 * instead of editing a shared one, since art elsewhere may use it.
 */
#include "document/art_geometry.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "core/float_range.h"
#include "core/handle_table.h"
#include "core/host_codes.h"

namespace vx {

namespace {

// Computed in double, so ScaleFits can look at a result too large for a float before it is
// narrowed. With value 30, centre 10 and factor 2 the result is 10 + 20 * 2 = 50.
double ScaledAbout(float value, double centre, double factor) { return centre + (double(value) - centre) * factor; }
// Only after ScaleFits has said yes.
float ScaleAbout(float value, double centre, double factor) { return float(ScaledAbout(value, centre, factor)); }

std::string NumberText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

// Whether every scaled point, extent and stroke width of one object is still a float.
bool ScaleFits(const Document &doc, const Art &object, double factor, VxPoint centre) {
    // Handles are tested as well as anchor points, because they can lie much further out than the
    // point they belong to.
    auto fits = [&](VxPoint p) {
        return FitsFloat(ScaledAbout(p.x, centre.x, factor)) && FitsFloat(ScaledAbout(p.y, centre.y, factor));
    };
    for (const VxAnchor &a : object.anchors)
        if (!fits(a.p) || !fits(a.in) || !fits(a.out)) return false;
    if (const VxRect *r = object.OpaqueBounds())
        if (!fits({r->left, r->top}) || !fits({r->right, r->bottom})) return false;
    const ArtStyle *style = object.style ? doc.FindStyle(object.style) : nullptr;
    return !style || FitsFloat(double(style->paint.strokeWidth) * factor);
}

VxPoint ScalePoint(VxPoint p, VxPoint centre, double factor) {
    return VxPoint{ScaleAbout(p.x, centre.x, factor), ScaleAbout(p.y, centre.y, factor)};
}

// For s from 0 to 1 the result lies between a and b: Mix(10, 20, 0.25) is 12.5. Double arithmetic
// keeps b - a from overflowing when both are huge and of opposite sign.
float Mix(float a, float b, double s) { return float(double(a) + (double(b) - double(a)) * s); }

VxPoint MixPoint(VxPoint a, VxPoint b, double s) { return VxPoint{Mix(a.x, b.x, s), Mix(a.y, b.y, s)}; }

}  // namespace

Status ScaleSubtree(Document &doc, VxArtRef art, double factor, VxPoint centre) {
    Status status;
    if (!doc.FindArt(art, &status)) return status;
    // Maps each old style to its scaled copy, so arts that shared a style still share one
    // afterwards and its width is scaled once, however many arts use it.
    std::map<VxArtStyleRef, VxArtStyleRef> scaledStyles;
    std::vector<VxArtRef> arts;
    doc.Walk(art, [&](VxArtRef ref, const Art &) { arts.push_back(ref); });
    // Checked whole before anything changes, so a refused scale leaves the art as it was.
    for (VxArtRef ref : arts) {
        const Art &object = *doc.FindArt(ref);
        if (!ScaleFits(doc, object, factor, centre))
            return Status::Fail(kHostErrBadArgument, "scaling " + (object.name.empty() ? DescribeRef(ref) : object.name.str()) +
                                                         " by " + NumberText(factor) + " puts it " +
                                                         kBeyondFloatRange);
    }
    for (VxArtRef ref : arts) {
        Art &object = *doc.FindArtMutable(ref);
        for (VxAnchor &a : object.anchors) {
            a.p = ScalePoint(a.p, centre, factor);
            a.in = ScalePoint(a.in, centre, factor);
            a.out = ScalePoint(a.out, centre, factor);
        }
        if (VxRect *bounds = object.OpaqueBounds()) {
            VxRect &r = *bounds;
            // All four edges are computed before r is overwritten, since each is read from r.
            float l = ScaleAbout(r.left, centre.x, factor), rt = ScaleAbout(r.right, centre.x, factor);
            float t = ScaleAbout(r.top, centre.y, factor), b = ScaleAbout(r.bottom, centre.y, factor);
            // A negative factor mirrors; the extent keeps left <= right and top >= bottom.
            r = VxRect{std::min(l, rt), std::max(t, b), std::max(l, rt), std::min(t, b)};
        }
        if (object.style != 0) {
            auto it = scaledStyles.find(object.style);
            if (it == scaledStyles.end()) {
                const ArtStyle *original = doc.FindStyle(object.style);
                VxPaint paint = original->paint;
                // Mirroring must not make a width negative: width 3 at factor -2 becomes 6.
                paint.strokeWidth = float(double(paint.strokeWidth) * (factor < 0 ? -factor : factor));
                it = scaledStyles.emplace(object.style, doc.NewStyle(paint, original->details)).first;
            }
            object.style = it->second;
        }
    }
    return Status::Ok();
}

// Compares shape only, not positions or styles. Children are paired by order, and one opaque
// object anywhere makes the whole pair unmatched, which sends BlendSubtrees to its rectangle.
bool SameStructure(const Document &doc, VxArtRef a, VxArtRef b) {
    const Art *x = doc.FindArt(a);
    const Art *y = doc.FindArt(b);
    if (!x || !y || x->type != y->type) return false;
    if (x->type == ArtType::Path) return x->anchors.size() == y->anchors.size() && x->closed == y->closed;
    if (x->type == ArtType::Opaque) return false;  // nothing the host can blend
    if (x->children.size() != y->children.size()) return false;
    for (size_t i = 0; i < x->children.size(); ++i)
        if (!SameStructure(doc, x->children[i], y->children[i])) return false;
    return true;
}

VxArtStyleRef BlendStyles(Document &doc, VxArtStyleRef a, VxArtStyleRef b, double s) {
    const ArtStyle *x = a ? doc.FindStyle(a) : nullptr;
    const ArtStyle *y = b ? doc.FindStyle(b) : nullptr;
    // With a style missing on one side there is nothing to mix, so the nearer side's reference is
    // used as it is: if only b has one, the result is 0 below s = 0.5 and b from there on.
    if (!x || !y) return s < 0.5 ? (x ? a : 0) : (y ? b : 0);
    // Starts from the nearer side's paint, so whatever is not mixed below switches over at s =
    // 0.5.
    VxPaint paint = s < 0.5 ? x->paint : y->paint;
    auto mixColor = [&](const VxColor &p, const VxColor &q, VxColor &out) {
        // Components of different colour kinds cannot be averaged; out keeps the nearer side's
        // colour.
        if (p.kind != q.kind) return;
        for (int i = 0; i < 4; ++i) out.c[i] = Mix(p.c[i], q.c[i], s);
    };
    mixColor(x->paint.fill, y->paint.fill, paint.fill);
    mixColor(x->paint.stroke, y->paint.stroke, paint.stroke);
    paint.strokeWidth = Mix(x->paint.strokeWidth, y->paint.strokeWidth, s);
    paint.opacity = Mix(x->paint.opacity, y->paint.opacity, s);
    return doc.NewStyle(paint, s < 0.5 ? x->details : y->details);
}

namespace {

// A copy of a's tree, last inside parent, whose geometry and styles lie at s towards b's; the trees match.
VxArtRef BlendMatching(Document &doc, VxArtRef a, VxArtRef b, double s, VxArtRef parent) {
    const Art &x = *doc.FindArt(a);
    const Art &y = *doc.FindArt(b);
    VxArtRef made = 0;
    // On top of what parent already holds. Children are visited bottom first, so the copies keep
    // the paint order.
    doc.NewArt(x.type, Placement::InsideOnTop, parent, &made);
    Art &out = *doc.FindArtMutable(made);
    out.name = x.name;
    out.closed = x.closed;
    out.style = BlendStyles(doc, x.style, y.style, s);
    for (size_t i = 0; i < x.anchors.size(); ++i) {
        const VxAnchor &p = x.anchors[i];
        const VxAnchor &q = y.anchors[i];
        out.anchors.push_back(VxAnchor{MixPoint(p.p, q.p, s), MixPoint(p.in, q.in, s), MixPoint(p.out, q.out, s),
                                       (p.corner && q.corner) ? 1 : 0});
    }
    // Copied out before the recursion adds art to the document. SameStructure has shown that both
    // lists are equally long, which makes ys[i] valid.
    const std::vector<VxArtRef> xs = x.children.ToVector(), ys = y.children.ToVector();
    for (size_t i = 0; i < xs.size(); ++i) BlendMatching(doc, xs[i], ys[i], s, made);
    return made;
}

// The first style met depth first, for the bounds rectangle of unmatched trees.
VxArtStyleRef FirstStyle(const Document &doc, VxArtRef art) {
    VxArtStyleRef found = 0;
    doc.Walk(art, [&](VxArtRef, const Art &object) {
        // Walk goes on through the whole tree, so the test on found is what keeps the first style.
        if (!found && object.style) found = object.style;
    });
    return found;
}

}  // namespace

Status BlendSubtrees(Document &doc, VxArtRef a, VxArtRef b, double s, VxArtRef parent, VxArtRef *made) {
    Status status;
    if (!doc.FindArt(a, &status) || !doc.FindArt(b, &status)) return status;
    const Art *holder = doc.FindArt(parent, &status);
    if (!holder) return status;
    if (holder->type != ArtType::Group)
        return Status::Fail(kHostErrBadArgument, DescribeRef(parent) + " is not a group to blend into");
    if (SameStructure(doc, a, b)) {
        *made = BlendMatching(doc, a, b, s, parent);
        return Status::Ok();
    }
    VxRect ra{}, rb{};
    doc.Bounds(a, &ra);
    doc.Bounds(b, &rb);
    // Left beyond right is the mark of an empty extent. A rectangle of zero width is not empty and
    // still takes part in the blend.
    const bool emptyA = ra.left > ra.right, emptyB = rb.left > rb.right;
    VxArtRef path = 0;
    doc.NewArt(ArtType::Path, Placement::InsideOnTop, parent, &path);
    Art &out = *doc.FindArtMutable(path);
    out.style = BlendStyles(doc, FirstStyle(doc, a), FirstStyle(doc, b), s);
    // When both sides are empty the path stays open and without anchors, but it is still made and
    // returned.
    if (!emptyA || !emptyB) {
        // An empty side has no extent to blend from; the other side's stands for it.
        const VxRect &from = emptyA ? rb : ra;
        const VxRect &to = emptyB ? ra : rb;
        const float l = Mix(from.left, to.left, s), r = Mix(from.right, to.right, s);
        const float t = Mix(from.top, to.top, s), bt = Mix(from.bottom, to.bottom, s);
        // Point and handles coincide, which gives straight edges between the corners.
        auto corner = [](float x, float y) { return VxAnchor{{x, y}, {x, y}, {x, y}, 1}; };
        // Runs round the rectangle from bottom left through bottom right and top right to top
        // left; closing the path adds the fourth edge.
        out.anchors = {corner(l, bt), corner(r, bt), corner(r, t), corner(l, t)};
        out.closed = true;
    }
    *made = path;
    return Status::Ok();
}

}  // namespace vx
