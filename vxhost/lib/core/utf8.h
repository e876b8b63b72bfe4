// UTF-8 as RFC 3629 defines it: no overlong forms, no surrogates, nothing past U+10FFFF.
// Texts that leave vxhost in a UTF-8 format (SVG, JSON) are checked with it on the way in.
#pragma once

#include <cstddef>
#include <string_view>

namespace vx {

// The offset of the first byte that does not start a valid UTF-8 sequence; npos when text is valid.
size_t FirstInvalidUtf8(std::string_view text);

}  // namespace vx
