// The SVG transform attribute: a list of matrix, translate, scale, rotate,
// skewX and skewY, applied right to left to points (the last one first).
#pragma once

#include <string>
#include <string_view>

#include <2geom/affine.h>

namespace vx {

// Throws SvgValueError naming the transform function and what is wrong.
Geom::Affine ParseTransform(std::string_view text);
// "matrix(a,b,c,d,e,f)" with each number written so that it reads back exactly.
std::string FormatMatrix(const Geom::Affine &affine);

}  // namespace vx
