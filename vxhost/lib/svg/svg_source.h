// What the importer keeps of the file for in-place editing: its text, its
// parsed XML, and where each imported art came from, so that the export can
// replace exactly the converted elements' bytes and leave the rest as it was.
#pragma once

#include <map>
#include <set>
#include <string>
#include <unordered_map>

#include <2geom/affine.h>

#include "host/art_suite.h"
#include "svg/id_set.h"
#include "svg/svg_text.h"
#include "svg/xml_scan.h"

namespace vx {

struct ElementOrigin {
    size_t begin = 0;  // offset of the element's '<' in the file's own text
    // An instance read back from vxhost's output: begin is the instance
    // group's, and this is the hidden original inside it, written as it is.
    size_t hiddenBegin = kNoOffset;
    Geom::Affine parentCtm;  // the parent's user space to the root's user space
};

// Where an outline painted with a style drawn from an element's paint must
// be written so that what it carries (paint servers, dashes, markers, ...)
// means what it meant: in that element's user space.
struct PaintFrame {
    VxArtRef leaf = 0;
    Geom::Affine ctm;                           // the leaf's user space to the root's user space
    std::map<std::string, std::string> extras;  // property -> value as written
    bool markers = false;                       // the leaf is an element that draws markers
};

struct SvgSource {
    SvgText text;
    std::string prefix;                   // "formix:" as the file binds vxhost's namespace; empty when it does not
    size_t rootTagClose = kNoOffset;      // the '>' of the root start tag in the file's own text
    double pointsPerUserUnit = 1;         // document points per user unit of the root
    std::unordered_map<VxArtRef, ElementOrigin> origins;
    std::unordered_map<VxArtStyleRef, PaintFrame> paintFrames;
    IdSet ids;  // every id and hidden id in the file
    bool hasStyleSheet = false;           // rules that could match what the export writes
};

}  // namespace vx
