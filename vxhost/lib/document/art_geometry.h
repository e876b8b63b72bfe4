// Geometric edits the host makes to whole subtrees: scaling about a point
// (with stroke widths) and blending two trees of the same structure.
#pragma once

#include <vector>

#include "document/document.h"

namespace vx {

// Scales every point and handle of art's subtree by factor about centre, and
// the stroke width of every style met (a scaled copy, since styles are shared).
Status ScaleSubtree(Document &doc, VxArtRef art, double factor, VxPoint centre);

// True when a and b have the same tree: types, child counts, and for paths
// the same anchor count and closed flag.
bool SameStructure(const Document &doc, VxArtRef a, VxArtRef b);

// A new tree, last inside the group parent, at fraction s from a (0) to b (1):
// anchors blended one by one when the structures match, else a closed
// rectangle path spanning the blended bounds of the two (an empty path when
// both are empty). Styles: a blend of the two where both exist.
Status BlendSubtrees(Document &doc, VxArtRef a, VxArtRef b, double s, VxArtRef parent, VxArtRef *made);

// A style between two (widths, opacity, colours of the same kind); 0 when neither exists.
VxArtStyleRef BlendStyles(Document &doc, VxArtStyleRef a, VxArtStyleRef b, double s);

}  // namespace vx
