/*
 * Formats offsets as hex and flattens UTF-16 to one byte per unit, so a surrogate pair becomes two
 * question marks.
 */
#include "loader/byte_reader.h"

#include <cstdio>

namespace vx {

std::string HexOffset(size_t offset) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%zx", offset);
    return text;
}

std::string NarrowUtf16(const std::u16string &units) {
    std::string text;
    text.reserve(units.size());
    for (char16_t unit : units) text.push_back(unit < 0x100 ? char(unit) : '?');
    return text;
}

}  // namespace vx
