/*
 * Works out an SVG element's style from its parent's style and its own declarations, then turns
 * the outcome into the paint values that art holds. CascadeStyle gathers the declarations in
 * rising priority and hands them one by one to Apply, which overwrites fields in a copy of the
 * parent's style. The name lists at the top become kind bits through KindOf, and those bits decide
 * what is inherited, kept as text or carried over. A value that cannot be taken travels up as
 * SvgValueError and ends the cascade. ToArtStyle expects a finished style, with currentColor
 * already resolved.
 */
#include "svg/svg_style.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string_view>

#include "svg/svg_error.h"

namespace vx {

namespace {

// A name may stand in several lists, and its bits are then joined: stroke-dasharray is here and in
// kInheritedExtras, so its kind is 1 | 4 = 5. Names for which Apply has no branch, such as
// font-family, are kept just as inheritedText.
const char *const kInherited[] = {"fill", "stroke", "stroke-width", "fill-opacity", "stroke-opacity", "fill-rule",
                                  "stroke-linecap", "stroke-linejoin", "stroke-miterlimit", "stroke-dasharray",
                                  "stroke-dashoffset", "color", "clip-rule", "visibility", "font-family",
                                  "font-size", "font-style", "font-weight", "font-variant", "font-stretch", "font",
                                  "text-anchor", "letter-spacing", "word-spacing", "text-decoration",
                                  "dominant-baseline", "direction", "writing-mode", "paint-order"};
const char *const kOwn[] = {"opacity", "display", "filter", "clip-path", "mask", "mix-blend-mode", "isolation",
                            "vector-effect"};
// Carried over to an outline as written (see paintExtras); the first are inherited.
const char *const kInheritedExtras[] = {"stroke-dasharray", "stroke-dashoffset", "marker-start", "marker-mid",
                                        "marker-end", "paint-order", "shape-rendering"};
// Each of these names is in kOwn as well, so a test for kOwnKind also finds them. CascadeStyle
// erases them from the copied parent style.
const char *const kOwnExtras[] = {"filter", "clip-path", "mask", "mix-blend-mode", "isolation", "vector-effect"};

// Separate bits, because one property can have more than one kind.
enum PropertyKind : unsigned {
    kInheritedKind = 1,
    kOwnKind = 2,
    kInheritedExtraKind = 4,
    kOwnExtraKind = 8,
};

// What the lists above say of a name, looked up once per attribute instead of by comparing
// it with each list in turn (every attribute of every element passes here): the names of the
// name's length only, and most attribute names (id, x, width, d, transform) have few or none.
unsigned KindOf(std::string_view name) {
    // Must stay above the length of the longest listed name, since the table is indexed by length
    // without a check. That is 17 at present (stroke-miterlimit).
    constexpr size_t kLongest = 24;
    using Kinds = std::vector<std::pair<std::string_view, unsigned>>;
    // Built once, on the first call. The keys are views of string literals, so they stay valid for
    // the life of the program.
    static const std::array<Kinds, kLongest> byLength = [] {
        std::array<Kinds, kLongest> made;
        auto add = [&](const char *property, unsigned kind) {
            Kinds &same = made[std::strlen(property)];
            for (auto &known : same)
                if (known.first == property) {
                    // A name met again in a later list adds its bit to the existing entry, so the
                    // lookup can stop at the first match.
                    known.second |= kind;
                    return;
                }
            same.emplace_back(property, kind);
        };
        for (const char *p : kInherited) add(p, kInheritedKind);
        for (const char *p : kOwn) add(p, kOwnKind);
        for (const char *p : kInheritedExtras) add(p, kInheritedExtraKind);
        for (const char *p : kOwnExtras) add(p, kOwnExtraKind);
        return made;
    }();
    if (name.size() >= kLongest) return 0;
    // Every entry in this bucket has the length of name, which is what lets memcmp compare without
    // reading past either one.
    for (const auto &[property, kind] : byLength[name.size()])
        if (std::memcmp(property.data(), name.data(), name.size()) == 0) return kind;
    return 0;
}

// CSS clamps opacities into 0..1.
double Unit(double value) { return std::clamp(value, 0.0, 1.0); }

// Turns a fill or stroke value into a paint, throwing SvgValueError for an unclosed url(. The kind
// matters as much as the colour: Server makes Apply keep the text for export, and CurrentColor
// makes CascadeStyle fill in the colour at the end.
SvgPaint ParsePaint(std::string_view text, const SvgStyle &parent) {
    std::string_view value = TrimSpace(text);
    if (value == "none") return SvgPaint{};
    if (value.rfind("url(", 0) == 0) {
        size_t close = value.find(')');
        if (close == std::string_view::npos) throw SvgValueError("has url( without a closing parenthesis");
        // Even with a fallback colour the author meant the server, so the
        // element is kept as written rather than redrawn with the fallback.
        SvgPaint paint;
        paint.kind = SvgPaint::Kind::Server;
        paint.server = std::string(value);
        // The model draws the fallback colour, or a grey standing for the server.
        std::string_view fallback = TrimSpace(value.substr(close + 1));
        // Grey stands unless a fallback gives a colour: for "url(#g) red" the text after the
        // parenthesis trims to "red" and replaces it, while "url(#g)" and "url(#g) none" stay at
        // 0.5.
        paint.color = {0.5, 0.5, 0.5};
        if (!fallback.empty() && fallback != "none")
            if (auto color = ParseColor(fallback)) paint.color = *color;
        return paint;
    }
    auto color = ParseColor(value);
    // No colour from ParseColor is taken as currentColor. The parent's color is provisional here,
    // since CascadeStyle puts the element's own in its place after the last declaration.
    if (!color) return SvgPaint{SvgPaint::Kind::CurrentColor, parent.color, {}};
    return SvgPaint{SvgPaint::Kind::Color, *color, {}};
}

// Returns the position of the matching word, so the order of words at the call fixes the stored
// number: "square" among butt, round, square gives 2. The match is case-sensitive, and the error
// lists the accepted words.
int Keyword(std::string_view text, std::initializer_list<const char *> words, const char *what) {
    std::string_view value = TrimSpace(text);
    int i = 0;
    for (const char *w : words) {
        if (value == w) return i;
        ++i;
    }
    std::string list;
    for (const char *w : words) list += (list.empty() ? "" : ", ") + std::string(w);
    throw SvgValueError(std::string("is not a ") + what + " (one of " + list + ")");
}

// font-size in user units: a length (em and % of the parent's), or a keyword.
double FontSize(std::string_view value, double parentSize) {
    // Steps of 1.2 around medium, which is index 3 and so 12 units: large is 12 * 1.2 = 14.4 and
    // small is 12 / 1.2 = 10. The parent's size plays no part in these.
    static const char *const kSizes[] = {"xx-small", "x-small", "small", "medium", "large", "x-large", "xx-large"};
    for (int i = 0; i < 7; ++i)
        if (value == kSizes[i]) return 12 * std::pow(1.2, i - 3);
    if (value == "larger") return parentSize * 1.2;
    if (value == "smaller") return parentSize / 1.2;
    // Both em and % are measured against the parent's size: with a parent of 20, "1.5em" and
    // "150%" each give 30.
    LengthContext context;
    context.fontSize = parentSize;
    context.percentBase = parentSize;
    context.hasPercentBase = true;
    double size = ParseLength(value, context);
    if (size < 0) throw SvgValueError("is negative; a font size cannot be");
    return size;
}

// One declaration of the cascade: a presentation property's name, its kind and its value as written.
struct Declaration {
    // Views, not copies: the attributes, sheet and parsed style attribute must outlive the list of
    // declarations.
    std::string_view name, text;
    unsigned kind = 0;
};

// Drops name from the extras without making a key when there are none (most elements).
void EraseExtra(SvgStyle &style, std::string_view name) {
    if (style.paintExtras.empty()) return;
    auto found = style.paintExtras.find(std::string(name));
    if (found != style.paintExtras.end()) style.paintExtras.erase(found);
}

// Writes one declaration into style, which starts as a copy of parent, so a later declaration of
// the same property overwrites an earlier one. Numbers are parsed and checked before their field
// is assigned, so a throw leaves that field as it was.
void Apply(SvgStyle &style, const SvgStyle &parent, const Declaration &declaration, bool leaf) {
    const std::string_view name = declaration.name, text = declaration.text;
    const unsigned kind = declaration.kind;
    std::string_view value = TrimSpace(text);
    if (value == "inherit") {
        // The parent's value stands; own (non-inherited) properties take it too.
        if (name == "opacity") style.opacity = parent.opacity;
        if (!leaf && (kind & (kInheritedKind | kInheritedExtraKind))) {
            auto it = parent.inheritedText.find(std::string(name));
            if (it != parent.inheritedText.end()) style.inheritedText[it->first] = it->second;
        }
        return;
    }
    // Recorded for any inherited name, with or without a branch below. A leaf skips it because it
    // has no children to pass the text to.
    if (!leaf && (kind & (kInheritedKind | kInheritedExtraKind))) style.inheritedText[std::string(name)] = std::string(value);
    if (kind & (kInheritedExtraKind | kOwnExtraKind)) {
        // These values switch the effect off, so an entry copied from the parent has to go: a
        // child with stroke-dasharray "none" inside a dashed group must not be exported with the
        // group's dashes.
        if (value == "none" || (name == "mix-blend-mode" && value == "normal") ||
            (name == "isolation" && value == "auto"))
            EraseExtra(style, name);
        else
            style.paintExtras[std::string(name)] = std::string(value);
    }
    if (name == "fill") {
        style.fill = ParsePaint(text, parent);
        // The server text is kept under the property's own name. A plain colour or none must erase
        // it, or a server inherited from a group would override the child's paint on export.
        if (style.fill.kind == SvgPaint::Kind::Server) style.paintExtras["fill"] = style.fill.server;
        else EraseExtra(style, "fill");
    } else if (name == "stroke") {
        style.stroke = ParsePaint(text, parent);
        if (style.stroke.kind == SvgPaint::Kind::Server) style.paintExtras["stroke"] = style.stroke.server;
        else EraseExtra(style, "stroke");
    } else if (name == "stroke-width") {
        LengthContext context;
        // The element's own font size, already final because CascadeStyle applies font-size first.
        // A percentage is accepted just when the viewport's diagonal is known.
        context.fontSize = style.fontSize;
        context.percentBase = style.percentDiagonal;
        context.hasPercentBase = style.percentDiagonal > 0;
        double width = ParseLength(value, context);
        if (width < 0) throw SvgValueError("is negative; a stroke width cannot be");
        style.strokeWidth = width;
    } else if (name == "fill-opacity") {
        style.fillOpacity = Unit(ParseNumber(value));
    } else if (name == "stroke-opacity") {
        style.strokeOpacity = Unit(ParseNumber(value));
    } else if (name == "opacity") {
        style.opacity = Unit(ParseNumber(value));
    } else if (name == "fill-rule") {
        style.evenOdd = Keyword(text, {"nonzero", "evenodd"}, "fill rule") == 1;
    } else if (name == "stroke-linecap") {
        style.lineCap = Keyword(text, {"butt", "round", "square"}, "line cap");
    } else if (name == "stroke-linejoin") {
        style.lineJoin = Keyword(text, {"miter", "round", "bevel"}, "line join");
    } else if (name == "stroke-miterlimit") {
        double limit = ParseNumber(value);
        if (limit < 1) throw SvgValueError("is below 1; a miter limit cannot be");
        style.miterLimit = limit;
    } else if (name == "color") {
        // When ParseColor gives no colour, as for currentColor, style.color keeps the value it
        // has.
        if (auto color = ParseColor(value)) style.color = *color;
    } else if (name == "display") {
        style.displayNone = value == "none";
    } else if (name == "font-size") {
        // Relative to the parent's size, not to style.fontSize, which an earlier font-size
        // declaration may already have changed.
        style.fontSize = FontSize(value, parent.fontSize);
    } else if (name == "filter" || name == "clip-path" || name == "mask") {
        if (value != "none") style.unmodelled = std::string(name);
    } else if (name == "mix-blend-mode" || name == "isolation") {
        // The extras block above has already dropped "normal" and "auto", so an entry that is
        // still there means a real effect.
        if (style.paintExtras.count(std::string(name))) style.unmodelled = std::string(name);
    }
}

}  // namespace

// Gives the full set of bits, not just the tested ones, so the caller can store it in
// PresentationAttribute and spare the cascade a second lookup.
unsigned PresentationKind(std::string_view name) {
    const unsigned kind = KindOf(name);
    return kind & (kInheritedKind | kInheritedExtraKind | kOwnKind) ? kind : 0;
}

bool IsPresentationAttribute(std::string_view name) { return PresentationKind(name) != 0; }

// problem must not be null, since it is written when a value is refused. It is left untouched on
// success, so the caller should pass it empty and test it afterwards.
SvgStyle CascadeStyle(const SvgStyle &parent, const std::vector<PresentationAttribute> &attributes,
                      std::string_view styleAttribute, std::optional<StyleProblem> *problem,
                      const std::vector<MatchedDeclaration> &sheet, bool leaf) {
    SvgStyle style = parent;
    if (leaf) style.inheritedText.clear();
    // What is not inherited goes back to its initial value here; the rest of the copy stands as
    // inherited. Fill and stroke servers stay in paintExtras because those two are inherited.
    style.opacity = 1.0;
    style.displayNone = false;
    style.unmodelled.clear();
    if (!style.paintExtras.empty())
        for (const char *own : kOwnExtras) style.paintExtras.erase(own);
    std::vector<Declaration> declarations;
    declarations.reserve(attributes.size() + 4);
    for (const PresentationAttribute &a : attributes)
        if (a.kind & (kInheritedKind | kInheritedExtraKind | kOwnKind))
            declarations.push_back(Declaration{a.name, a.value, a.kind});
    // Held in a local until the end of the function, because the declarations gathered below refer
    // to it by view.
    const std::vector<CssDeclaration> inline_ =
        styleAttribute.empty() ? std::vector<CssDeclaration>{} : ParseDeclarations(styleAttribute);
    // The first pass takes normal declarations and the second the !important ones, with the sheet
    // before the style attribute in both. With fill red !important in the sheet and fill blue in
    // the style attribute, red is appended last and wins.
    for (int important = 0; important < 2 && (!sheet.empty() || !inline_.empty()); ++important) {
        for (const MatchedDeclaration &m : sheet)
            if (m.declaration->important == bool(important))
                if (const unsigned kind = KindOf(m.declaration->property);
                    kind & (kInheritedKind | kInheritedExtraKind | kOwnKind))
                    declarations.push_back(Declaration{m.declaration->property, m.declaration->value, kind});
        for (const CssDeclaration &d : inline_)
            if (d.important == bool(important))
                if (const unsigned kind = KindOf(d.property); kind & (kInheritedKind | kInheritedExtraKind | kOwnKind))
                    declarations.push_back(Declaration{d.property, d.value, kind});
    }
    // currentColor and em resolve against the element's own color and font size, so those go first.
    auto resolvesFirst = [](const Declaration &d) { return d.name == "color" || d.name == "font-size"; };
    // The partition has to be stable, so that of two color declarations the one of higher priority
    // still comes last.
    if (std::any_of(declarations.begin(), declarations.end(), resolvesFirst))
        std::stable_partition(declarations.begin(), declarations.end(), resolvesFirst);
    for (const Declaration &declaration : declarations) {
        try {
            Apply(style, parent, declaration, leaf);
        } catch (const SvgValueError &e) {
            *problem = StyleProblem{std::string(declaration.name), std::string(declaration.text), e.what()};
            // The style is returned half applied: declarations before the bad one are in it, those
            // after it are not, and currentColor is not yet resolved.
            return style;
        }
    }
    // currentColor declared by an ancestor follows this element's color.
    if (style.fill.kind == SvgPaint::Kind::CurrentColor) style.fill.color = style.color;
    if (style.stroke.kind == SvgPaint::Kind::CurrentColor) style.stroke.color = style.color;
    return style;
}

namespace {

// None is a kind of its own, with the components left at zero, so that no paint is not mistaken
// for black.
VxColor ToColor(const SvgPaint &paint) {
    VxColor color{};
    if (paint.kind == SvgPaint::Kind::None) {
        color.kind = kVxColorNone;
        return color;
    }
    color.kind = kVxColorRGB;  // a paint server is drawn as its fallback colour
    color.c[0] = float(paint.color.r);
    color.c[1] = float(paint.color.g);
    color.c[2] = float(paint.color.b);
    return color;
}

}  // namespace

// Fill and stroke opacity stay apart from the object's opacity instead of being multiplied in.
ArtStyle ToArtStyle(const SvgStyle &style, double strokeScale) {
    ArtStyle art;
    art.paint.fillOn = style.fill.kind != SvgPaint::Kind::None;
    // A stroke of zero width draws nothing, so it is switched off even when it has a paint.
    art.paint.strokeOn = style.stroke.kind != SvgPaint::Kind::None && style.strokeWidth > 0;
    art.paint.fill = ToColor(style.fill);
    art.paint.stroke = ToColor(style.stroke);
    // The one length here, and so the one value scaled: width 2 at scale 0.5 becomes 1. The miter
    // limit is a ratio and stays as it is.
    art.paint.strokeWidth = float(style.strokeWidth * strokeScale);
    art.paint.opacity = float(style.opacity);
    art.details.miterLimit = float(style.miterLimit);
    art.details.lineCap = style.lineCap;
    art.details.lineJoin = style.lineJoin;
    art.details.evenOddFill = style.evenOdd ? 1 : 0;
    art.fillOpacity = float(style.fillOpacity);
    art.strokeOpacity = float(style.strokeOpacity);
    return art;
}

// Fill and stroke are set to none outright, so that the group paints nothing over its children.
ArtStyle GroupArtStyle(double opacity) {
    ArtStyle art;
    art.paint.fill.kind = kVxColorNone;
    art.paint.stroke.kind = kVxColorNone;
    art.paint.opacity = float(opacity);
    art.details.miterLimit = 4;
    return art;
}

}  // namespace vx
