// The bytes of an SVG file as the importer reads them: a gzip-compressed
// file (.svgz) inflated, and the general entities of the internal DTD subset
// expanded for the parser, with a map back to the offsets of the file's own
// text, where in-place editing splices. The file's own text is what is
// written back, so the entities stay as they were.
#pragma once

#include <string>
#include <vector>

namespace vx {

struct EntityExpansion {
    size_t expandedAt = 0, expandedLength = 0;  // in the expanded text
    size_t originalAt = 0, originalLength = 0;  // the reference "&name;" in the original
};

struct SvgText {
    std::string original;  // the file's text (inflated when it was compressed)
    std::string expanded;  // with internal entities replaced; empty when there were none
    std::vector<EntityExpansion> expansions;
    bool compressed = false;

    const std::string &Parsed() const { return expansions.empty() ? original : expanded; }
    // The offset in original of an offset in Parsed(); kNoOffset inside an expansion.
    size_t ToOriginal(size_t parsedOffset) const;
};

// Throws SvgError naming fileName when the data cannot be inflated or an
// entity expands beyond a sane size (a "billion laughs" file).
SvgText ReadSvgText(std::string bytes, const std::string &fileName);

// gzip-compressed data of text, as .svgz files hold.
std::string GzipCompress(const std::string &text);
bool IsGzipPath(const std::string &path);

}  // namespace vx
