// SVG import: an SVG file becomes the document's drawing. Shapes, paths
// and groups are modelled (transforms applied, styles computed, y flipped);
// what the model cannot draw is kept as opaque art carrying its original
// XML. vxhost's own live-effect markup comes back as the source artwork of
// each instance with its stored parameters.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/input_file.h"
#include "document/canvas.h"
#include "document/dictionary_store.h"
#include "document/document.h"
#include "svg/svg_error.h"
#include "svg/svg_source.h"

namespace vx {

// An element kept unchanged because the model cannot draw it.
struct KeptElement {
    int line = 0;
    std::string element;  // "<text id=\"t1\">"
    std::string reason;
    // Set when a bad value made the element opaque: file, line, element,
    // attribute and what is wrong, for a warning.
    std::optional<SvgProblem> problem;
};

using DictionaryEntries = std::vector<std::pair<std::string, DictionaryValue>>;

// A live-effect instance read back from vxhost's own output.
struct ImportedInstance {
    VxArtRef art = 0;  // its source artwork, now in the drawing where the instance stood
    std::string effectName;
    DictionaryEntries parameters;
    DictionaryEntries instanceInfo;
    int line = 0;
};

struct ImportedSvg {
    SvgCanvas canvas;
    std::vector<KeptElement> kept;
    std::vector<ImportedInstance> instances;
    std::map<std::string, VxArtRef> byName;  // every named art of the drawing
    std::vector<VxArtRef> topLevel;          // the drawing's direct children, in order
    std::vector<std::string> warnings;       // problems read past (bad path tails, skipped CSS rules)
    std::shared_ptr<SvgSource> source;       // for in-place export
};

// Elements nested deeper than this are refused (as librsvg does), so that
// nothing recurses without bound.
constexpr int kMaxSvgNesting = 256;

// Both throw SvgError naming the file and line for XML that is malformed,
// not SVG, or nested too deep; a bad value makes its element opaque art with
// a KeptElement problem instead. The art goes into document's drawing, after
// what it already holds. Compressed (.svgz) data is inflated.
// path "-" reads standard input; a file or stream beyond inputLimit bytes is refused.
ImportedSvg ImportSvgFile(const std::string &path, Document &document, uint64_t inputLimit = kDefaultInputLimit);
ImportedSvg ImportSvgText(const std::string &text, const std::string &fileName, Document &document);

}  // namespace vx
