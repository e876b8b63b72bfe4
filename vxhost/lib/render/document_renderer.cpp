/*
 * Draws a document's art tree onto a cairo surface the size of the SVG canvas and turns surfaces
 * into PNG bytes or files. RenderDrawing sets up the coordinate mapping, then Renderer walks the
 * tree depth first from the root's children, so later art covers earlier art. Paths and compounds
 * end in Paint, groups recurse through Draw, and kept elements that a viewer would have shown are
 * just counted for the caller. The surface is handed over once cairo reports no error.
 */
#include "render/document_renderer.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "core/atomic_file.h"

namespace vx {

namespace {

// The viewBox's map onto the canvas, as preserveAspectRatio says.
void ApplyViewBox(cairo_t *cr, const SvgCanvas &canvas) {
    if (!canvas.hasViewBox) return;
    const double vx = canvas.viewBox[0], vy = canvas.viewBox[1], vw = canvas.viewBox[2], vh = canvas.viewBox[3];
    double sx = canvas.width / vw, sy = canvas.height / vh;
    std::string_view par = canvas.preserveAspectRatio;
    if (par.find("none") != std::string_view::npos) {
        cairo_scale(cr, sx, sy);
        cairo_translate(cr, -vx, -vy);
        return;
    }
    const bool slice = par.find("slice") != std::string_view::npos;
    // For a 200 x 100 canvas and a 100 x 100 viewBox, sx is 2 and sy is 1. Fitting inside takes 1
    // and leaves 100 spare across, so xMid shifts by 50; slice takes 2 and shifts up by 50 with
    // YMid.
    const double s = slice ? std::max(sx, sy) : std::min(sx, sy);
    double ax = 0.5, ay = 0.5;  // xMidYMid
    if (par.find("xMin") != std::string_view::npos) ax = 0;
    if (par.find("xMax") != std::string_view::npos) ax = 1;
    if (par.find("YMin") != std::string_view::npos) ay = 0;
    if (par.find("YMax") != std::string_view::npos) ay = 1;
    // cairo applies the last call to a point first: the viewBox origin goes to zero, then comes
    // the scale, then the alignment shift.
    cairo_translate(cr, (canvas.width - vw * s) * ax, (canvas.height - vh * s) * ay);
    cairo_scale(cr, s, s);
    cairo_translate(cr, -vx, -vy);
}

void AddPath(cairo_t *cr, const Art &path) {
    const auto &a = path.anchors;
    if (a.empty()) return;
    // Document y grows upward and cairo's downward, hence the minus on each y.
    cairo_move_to(cr, a[0].p.x, -a[0].p.y);
    auto segment = [&](const VxAnchor &from, const VxAnchor &to) {
        cairo_curve_to(cr, from.out.x, -from.out.y, to.in.x, -to.in.y, to.p.x, -to.p.y);
    };
    for (size_t i = 1; i < a.size(); ++i) segment(a[i - 1], a[i]);
    if (path.closed) {
        // The way back to the first anchor can be a curve too, so it is added as a segment before
        // the path is closed; closing alone would draw a straight line.
        if (a.size() > 1) segment(a.back(), a[0]);
        cairo_close_path(cr);
    }
}

void SetColor(cairo_t *cr, const VxColor &c, double alpha) {
    double r = c.c[0], g = c.c[1], b = c.c[2];
    if (c.kind == kVxColorGray) r = g = b = c.c[0];
    if (c.kind == kVxColorCMYK) {
        // Cyan 0, magenta 1, yellow 1, black 0 gives r 1, g 0, b 0; black 1 gives 0 for all three.
        r = (1 - c.c[0]) * (1 - c.c[3]);
        g = (1 - c.c[1]) * (1 - c.c[3]);
        b = (1 - c.c[2]) * (1 - c.c[3]);
    }
    cairo_set_source_rgba(cr, r, g, b, alpha);
}

// Kept elements that no viewer draws (metadata, definitions) are not missed in a PNG.
bool KeptArtIsDrawn(const std::string &payload) {
    static const char *const kNeverDrawn[] = {"title", "desc", "metadata", "defs", "style", "script",
                                               "linearGradient", "radialGradient", "pattern", "clipPath",
                                               "mask", "filter", "symbol", "marker"};
    if (payload.size() < 2 || payload[0] != '<') return true;
    size_t end = payload.find_first_of(" \t\r\n/>", 1);
    const std::string name = payload.substr(1, end == std::string::npos ? std::string::npos : end - 1);
    if (name.find(':') != std::string::npos) return false;  // another program's namespace
    for (const char *never : kNeverDrawn)
        if (name == never) return false;
    return true;
}

class Renderer {
public:
    Renderer(const Document &document, cairo_t *cr) : document_(document), cr_(cr) {}

    void Draw(VxArtRef ref) {
        const Art *art = document_.FindArt(ref);
        if (!art) return;
        if (art->type == ArtType::Opaque) {
            if (KeptArtIsDrawn(art->Payload())) ++opaqueSkipped;
            return;
        }
        if (art->type == ArtType::Path) return Paint(art->style, [&] { AddPath(cr_, *art); });
        if (art->compound) {
            // One style serves the whole compound: the first non-zero one among its direct child
            // paths.
            VxArtStyleRef style = 0;
            for (VxArtRef child : art->children)
                if (const Art *sub = document_.FindArt(child); sub && sub->type == ArtType::Path && !style) style = sub->style;
            // The child paths go into one cairo path, so that the fill rule can turn inner ones
            // into holes; painted one by one they would cover each other.
            return Paint(style, [&] {
                for (VxArtRef child : art->children)
                    if (const Art *sub = document_.FindArt(child); sub && sub->type == ArtType::Path) AddPath(cr_, *sub);
            });
        }
        const ArtStyle *style = document_.FindStyle(art->style);
        const double opacity = style ? style->paint.opacity : 1.0;
        // Opacity is applied to the finished group: two overlapping children faded singly at 0.5
        // would show through each other where they overlap.
        if (opacity < 1.0) cairo_push_group(cr_);
        for (VxArtRef child : art->children) Draw(child);
        if (opacity < 1.0) {
            cairo_pop_group_to_source(cr_);
            cairo_paint_with_alpha(cr_, opacity);
        }
    }

    int opaqueSkipped = 0;

private:
    template <class AddGeometry>
    void Paint(VxArtStyleRef styleRef, AddGeometry addGeometry) {
        const ArtStyle *style = document_.FindStyle(styleRef);
        if (!style) return;  // no style paints nothing
        const VxPaint &paint = style->paint;
        const bool fills = paint.fillOn && paint.fill.kind != kVxColorNone;
        const bool strokes = paint.strokeOn && paint.stroke.kind != kVxColorNone && paint.strokeWidth > 0;
        if (!fills && !strokes) return;
        const bool group = paint.opacity < 1.0f;
        // Fill and stroke overlap along the inner half of the line, so they are composed first and
        // faded together.
        if (group) cairo_push_group(cr_);
        cairo_new_path(cr_);
        addGeometry();
        if (fills) {
            SetColor(cr_, paint.fill, style->fillOpacity);
            cairo_set_fill_rule(cr_, style->details.evenOddFill ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
            cairo_fill_preserve(cr_);
        }
        if (strokes) {
            SetColor(cr_, paint.stroke, style->strokeOpacity);
            cairo_set_line_width(cr_, paint.strokeWidth);
            static const cairo_line_cap_t kCaps[] = {CAIRO_LINE_CAP_BUTT, CAIRO_LINE_CAP_ROUND, CAIRO_LINE_CAP_SQUARE};
            static const cairo_line_join_t kJoins[] = {CAIRO_LINE_JOIN_MITER, CAIRO_LINE_JOIN_ROUND, CAIRO_LINE_JOIN_BEVEL};
            const int cap = style->details.lineCap, join = style->details.lineJoin;
            cairo_set_line_cap(cr_, cap >= 0 && cap < 3 ? kCaps[cap] : CAIRO_LINE_CAP_BUTT);
            cairo_set_line_join(cr_, join >= 0 && join < 3 ? kJoins[join] : CAIRO_LINE_JOIN_MITER);
            cairo_set_miter_limit(cr_, style->details.miterLimit >= 1 ? style->details.miterLimit : 4.0);
            cairo_stroke_preserve(cr_);
        }
        cairo_new_path(cr_);
        if (group) {
            cairo_pop_group_to_source(cr_);
            cairo_paint_with_alpha(cr_, paint.opacity);
        }
    }

    const Document &document_;
    cairo_t *cr_;
};

}  // namespace

RenderResult RenderDrawing(const Document &document, const SvgCanvas &canvas) {
    RenderResult result;
    // Rounded up so that no edge is cut off, and at least 1 so that an empty canvas still gives a
    // surface: 100.2 becomes 101, 0 becomes 1.
    const int width = std::max(1, int(std::ceil(canvas.width))), height = std::max(1, int(std::ceil(canvas.height)));
    if (width > 32767 || height > 32767) {
        result.error = "the canvas of " + std::to_string(width) + " by " + std::to_string(height) +
                       " pixels is larger than cairo draws (32767 a side)";
        return result;
    }
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        result.error = std::string("cairo cannot make the canvas: ") + cairo_status_to_string(cairo_surface_status(surface.get()));
        return result;
    }
    cairo_t *cr = cairo_create(surface.get());
    // The viewBox map is set first and the points scale after it, so coordinates are turned from
    // points into user units before the viewBox applies. With 0.75 points a unit, 72 points become
    // 96 units.
    ApplyViewBox(cr, canvas);
    // Document points back to the root's user units.
    if (canvas.pointsPerUserUnit > 0 && canvas.pointsPerUserUnit != 1)
        cairo_scale(cr, 1 / canvas.pointsPerUserUnit, 1 / canvas.pointsPerUserUnit);
    Renderer renderer(document, cr);
    // Starts below the root, so a style on the root itself is not applied.
    for (VxArtRef child : document.FindArt(document.Root())->children) renderer.Draw(child);
    // A cairo context keeps its error once one has occurred, so one check here covers the whole
    // drawing; it must come before the destroy.
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    if (status != CAIRO_STATUS_SUCCESS) {
        result.error = std::string("cairo failed to draw: ") + cairo_status_to_string(status);
        return result;
    }
    cairo_surface_flush(surface.get());
    result.surface = std::move(surface);
    result.opaqueSkipped = renderer.opaqueSkipped;
    return result;
}

bool EncodePng(cairo_surface_t *surface, std::string *png, std::string *reason) {
    // After a failure png may hold the bytes written so far, so callers must go by the return
    // value.
    png->clear();
    const cairo_status_t status = cairo_surface_write_to_png_stream(
        surface,
        [](void *closure, const unsigned char *data, unsigned int length) {
            static_cast<std::string *>(closure)->append(reinterpret_cast<const char *>(data), length);
            return CAIRO_STATUS_SUCCESS;
        },
        png);
    if (status == CAIRO_STATUS_SUCCESS) return true;
    *reason = cairo_status_to_string(status);
    return false;
}

bool WritePngAtomically(cairo_surface_t *surface, const std::string &path, std::string *error, const char *what) {
    std::string png, reason;
    // Encoding finishes in memory first, so a failure here leaves the file at path as it was.
    if (!EncodePng(surface, &png, &reason)) {
        *error = path + ": cannot write the " + what + ": " + reason;
        return false;
    }
    return WriteFileAtomically(path, png, error, what);
}

}  // namespace vx
