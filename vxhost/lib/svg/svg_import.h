// SVG import: an SVG file becomes the document's drawing. Shapes, paths
// and groups are modelled (transforms applied, styles computed, y flipped);
// what the model cannot draw is kept as opaque art carrying its original
// XML. vxhost's own live-effect markup comes back as the source artwork of
// each instance with its stored parameters.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/input_file.h"
#include "document/canvas.h"
#include "document/dictionary_store.h"
#include "document/document.h"

namespace vx {

// An element kept unchanged because the model cannot draw it.
struct KeptElement {
    int line = 0;
    std::string element;  // "<text id=\"t1\">"
    std::string reason;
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
};

// Both throw SvgError naming the file, line, element, attribute and value.
// The art goes into document's drawing, after what it already holds.
// path "-" reads standard input; a file or stream beyond inputLimit bytes is refused.
ImportedSvg ImportSvgFile(const std::string &path, Document &document, uint64_t inputLimit = kDefaultInputLimit);
ImportedSvg ImportSvgText(const std::string &text, const std::string &fileName, Document &document);

}  // namespace vx
