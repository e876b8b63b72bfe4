// The drawing's canvas as the root <svg> describes it: kept from import for
// export (its attributes as written) and for rendering (its size and viewBox).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vx {

struct SvgCanvas {
    std::vector<std::pair<std::string, std::string>> rootAttributes;  // as written, in order
    double width = 300, height = 150;  // in pixels, for rendering
    bool hasViewBox = false;
    double viewBox[4] = {0, 0, 0, 0};  // x, y, width, height
    std::string preserveAspectRatio;   // empty: the default, xMidYMid meet
    // Document points per root user unit: 1 px is 1 pt, and a root with a
    // physical width or height and a viewBox maps its user units by that ratio.
    double pointsPerUserUnit = 1;
};

}  // namespace vx
