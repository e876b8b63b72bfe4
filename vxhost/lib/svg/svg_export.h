// A plain SVG export of the document's drawing, the independent measure the
// import is checked against: paths in SVG user space (y flipped back) with
// their paint, opaque art as it was read, an instance as the group of its
// result. Files the user asked for are written by the splice (svg_splice.h),
// which also writes the instances' parameters and sources.
#pragma once

#include <string>

#include "document/document.h"
#include "svg/svg_import.h"

namespace vx {

// The drawing as SVG text. Throws SvgError when an opaque art's payload is
// not well-formed XML (it names the art).
std::string ExportSvg(const Document &document, const SvgCanvas &canvas);

// Path data of anchors in SVG user space ("M x y C ... Z").
std::string PathData(const ThinVector<VxAnchor> &anchors, bool closed);

}  // namespace vx
