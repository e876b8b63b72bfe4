// CSS colour keywords ("red", "cornflowerblue", ...).
#pragma once

#include <optional>
#include <string_view>

namespace vx {

struct NamedRgb {
    unsigned char r, g, b;
};
// The colour of a lower-case CSS keyword, or std::nullopt.
std::optional<NamedRgb> NamedColor(std::string_view lowerName);

}  // namespace vx
