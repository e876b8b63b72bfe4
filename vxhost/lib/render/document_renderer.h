// Draws the document's drawing with cairo, the way an SVG viewer draws the
// exported file: the canvas size and viewBox of the SVG, fills and strokes
// with their opacities. Opaque art (text, images, ...) is not drawn; the
// caller is told how many were left out.
#pragma once

#include <memory>
#include <string>

#include <cairo.h>

#include "document/canvas.h"
#include "document/document.h"

namespace vx {

struct SurfaceDeleter {
    void operator()(cairo_surface_t *surface) const { cairo_surface_destroy(surface); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

struct RenderResult {
    Surface surface;       // ARGB32, transparent where nothing is drawn; null on failure
    int opaqueSkipped = 0; // opaque arts that were not drawn
    std::string error;
};

// The canvas is rounded up to whole pixels, at least 1 by 1.
RenderResult RenderDrawing(const Document &document, const SvgCanvas &canvas);

// The PNG file of surface, in memory. False with *reason (cairo's) when it cannot be encoded.
bool EncodePng(cairo_surface_t *surface, std::string *png, std::string *reason);

// Writes surface as a PNG through a temporary file and a rename.
bool WritePngAtomically(cairo_surface_t *surface, const std::string &path, std::string *error,
                        const char *what = "PNG");

}  // namespace vx
