// A quick reader for the path data most drawings hold: moveto, lineto
// (with H and V), cubic curveto and closepath, absolute or relative, with
// numbers that need no guessing where they end. It gives what the general
// reader (lib2geom's) makes of the same data, point for point, and declines
// anything else (arcs, quadratics, smooth curves, anything malformed or
// unusual), which the general reader then takes.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "svg/svg_geometry.h"

namespace vx {

// The outlines, or nothing when the data is not of the simple kind.
std::optional<std::vector<CubicOutline>> SimplePathDataOutlines(std::string_view data);

}  // namespace vx
