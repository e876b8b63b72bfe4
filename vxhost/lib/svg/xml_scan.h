// Byte-level reading of XML markup that the parser does not report: where an
// element ends, where a start tag ends, and copying an element with one
// attribute name replaced. In-place editing splices by these offsets, so
// that everything outside a replaced element stays byte for byte.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vx {

constexpr size_t kNoOffset = std::string_view::npos;

// The offset of the '>' closing the start tag that begins at text[begin]
// ('<'), or kNoOffset when the tag does not close.
size_t StartTagClose(std::string_view text, size_t begin);
// One past the end of the element that begins at text[begin] ('<'):
// after its "/>" or its end tag; kNoOffset when it does not end.
size_t ElementEnd(std::string_view text, size_t begin);
// "<name>" of the element that begins at text[begin] ('<').
std::string ElementName(std::string_view text, size_t begin);
// Appends element (a whole element's text) to out with every attribute named
// from, in every start tag inside it, renamed to; all else byte for byte.
void AppendRenamingAttribute(std::string &out, std::string_view element, std::string_view from, std::string_view to);

}  // namespace vx
