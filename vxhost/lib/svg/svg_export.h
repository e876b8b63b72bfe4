// SVG export of the document's drawing. Paths are written in SVG user space
// (y flipped back) with their paint; opaque art is written as it was read.
// A group that shows a live-effect instance's result carries the instance's
// parameters, instance info and a hidden copy of its source artwork (see
// svg_markup.h), unless the export is flattened to the results alone.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "document/dictionary_store.h"
#include "document/document.h"
#include "svg/svg_import.h"

namespace vx {

// What the exporter needs to know of one live-effect instance.
struct ExportedInstance {
    std::string effectName;
    VxRef parameters = 0;    // dictionary
    VxRef instanceInfo = 0;  // dictionary; 0 when there is none
    VxArtRef source = 0;     // the instance's source artwork
};
using InstanceLookup = std::function<std::optional<ExportedInstance>(uint32_t instance)>;

struct SvgExportOptions {
    bool flatten = false;  // results only: no parameters, no source copies
};

// The drawing as SVG text. Throws SvgError when an opaque art's payload is
// not well-formed XML (it names the art).
std::string ExportSvg(const Document &document, const DictionaryStore &dictionaries, const SvgCanvas &canvas,
                      const InstanceLookup &instances, const SvgExportOptions &options);

// Path data of anchors in SVG user space ("M x y C ... Z").
std::string PathData(const std::vector<VxAnchor> &anchors, bool closed);

}  // namespace vx
