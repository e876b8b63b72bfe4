/*
 * Scans text from the front, skipping ASCII in blocks and checking each longer sequence by its
 * lead byte, which fixes the length and the range allowed for the second byte. An empty text is
 * valid.
 */
#include "core/utf8.h"

#include <cstdint>
#include <cstring>

namespace vx {

size_t FirstInvalidUtf8(std::string_view text) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    size_t i = 0;
    while (i < text.size()) {
        // ASCII, most of any file, eight bytes at a time.
        while (i + 8 <= text.size()) {
            uint64_t block;
            std::memcpy(&block, text.data() + i, sizeof block);
            // A set top bit in one of the eight bytes means non-ASCII, so the block is left to the
            // bytewise check.
            if (block & 0x8080808080808080ull) break;
            i += 8;
        }
        if (i >= text.size()) break;
        const unsigned char lead = byte(i);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;   // overlong below U+0800
            if (lead == 0xED) high = 0x9F;  // surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;   // overlong below U+10000
            if (lead == 0xF4) high = 0x8F;  // past U+10FFFF
        } else {
            return i;
        }
        // A sequence cut off by the end is invalid at its lead: E2 82 alone gives the offset of
        // E2, while E2 82 AC passes and advances i by 3.
        if (i + length > text.size()) return i;
        if (byte(i + 1) < low || byte(i + 1) > high) return i;
        for (size_t k = 2; k < length; ++k)
            if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return i;
        i += length;
    }
    return std::string_view::npos;
}

}  // namespace vx
