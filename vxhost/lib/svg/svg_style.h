// Presentation properties of SVG elements: the cascade of presentation
// attributes and the style attribute, and inheritance through groups.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "document/art.h"
#include "svg/css_style_sheet.h"
#include "svg/svg_values.h"

namespace vx {

struct SvgPaint {
    enum class Kind { None, Color, CurrentColor, Server };
    Kind kind = Kind::None;
    RgbColor color;
    std::string server;  // Server: the paint as written ("url(#g) red"); color holds its fallback
};

struct SvgStyle {
    // Inherited properties.
    SvgPaint fill{SvgPaint::Kind::Color, {0, 0, 0}, {}};
    SvgPaint stroke;
    double strokeWidth = 1.0;
    double fillOpacity = 1.0, strokeOpacity = 1.0;
    bool evenOdd = false;
    int lineCap = 0, lineJoin = 0;  // butt/miter
    double miterLimit = 4.0;
    RgbColor color{0, 0, 0};
    double fontSize = 12;
    double percentDiagonal = 0;  // what % means in stroke-width: the viewport's normalised diagonal  // in user units, for em and ex (12 as librsvg starts)
    // Every inherited property as the document wrote it, so that art this
    // host keeps unchanged can be given the same context on export.
    std::map<std::string, std::string> inheritedText;

    // Not inherited.
    double opacity = 1.0;
    bool displayNone = false;
    // A property whose effect this host does not model (filter, clip-path,
    // mask, blending): a group with it is kept unchanged instead of redrawn
    // wrongly; a shape's outline carries it over (see paintExtras).
    std::string unmodelled;
    // Paint the model cannot hold but an outline in the object's place can
    // carry as written: paint servers, dashes, markers, paint order, and the
    // object's own filter, clip path, mask and blend mode. Name -> value.
    std::map<std::string, std::string> paintExtras;
};

// One property that could not be taken; the importer names the element.
struct StyleProblem {
    std::string property;
    std::string value;
    std::string message;
};

// The style of an element whose parent has `parent`, as CSS orders the
// declarations: presentation attributes, then the style sheets' rules
// (sheet, by selector weight, ids before classes before types, then order),
// then the style attribute, then the sheets' !important ones, then the style
// attribute's !important ones.
// A bad value stops the cascade with *problem set. A leaf (a shape, which passes nothing on)
// is given no inheritedText.
// An attribute the cascade reads, with its kind (PresentationKind); name and value are views
// into the parsed file, which outlives the cascade.
struct PresentationAttribute {
    std::string_view name, value;
    unsigned kind = 0;
};
SvgStyle CascadeStyle(const SvgStyle &parent, const std::vector<PresentationAttribute> &attributes,
                      std::string_view styleAttribute, std::optional<StyleProblem> *problem,
                      const std::vector<MatchedDeclaration> &sheet = {}, bool leaf = false);

// What the cascade knows of an attribute name (inherited, the element's own, paint carried
// over as written), or 0 for a name it does not read: looked up once per attribute.
unsigned PresentationKind(std::string_view name);
// True for the names the cascade reads from attributes.
bool IsPresentationAttribute(std::string_view name);

// The art style for a leaf drawn with style; strokeScale converts its
// stroke width into document units (the transform's scale).
ArtStyle ToArtStyle(const SvgStyle &style, double strokeScale);
// The style of a group: only its opacity, which applies to it as a whole.
ArtStyle GroupArtStyle(double opacity);

}  // namespace vx
