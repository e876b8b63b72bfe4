#include "svg/svg_style.h"

#include <algorithm>
#include <cstring>

#include "svg/svg_error.h"

namespace vx {

namespace {

const char *const kInherited[] = {"fill", "stroke", "stroke-width", "fill-opacity", "stroke-opacity", "fill-rule",
                                  "stroke-linecap", "stroke-linejoin", "stroke-miterlimit", "stroke-dasharray",
                                  "stroke-dashoffset", "color", "clip-rule", "visibility", "font-family",
                                  "font-size", "font-style", "font-weight", "font-variant", "font-stretch", "font",
                                  "text-anchor", "letter-spacing", "word-spacing", "text-decoration",
                                  "dominant-baseline", "direction", "writing-mode", "paint-order"};
const char *const kOwn[] = {"opacity", "display", "filter", "clip-path", "mask"};

bool IsInherited(const std::string &name) {
    for (const char *p : kInherited)
        if (name == p) return true;
    return false;
}

// CSS clamps opacities into 0..1.
double Unit(double value) { return std::clamp(value, 0.0, 1.0); }

SvgPaint ParsePaint(const std::string &text, const SvgStyle &parent) {
    std::string_view value = TrimSpace(text);
    if (value == "none") return SvgPaint{};
    if (value.rfind("url(", 0) == 0) {
        size_t close = value.find(')');
        if (close == std::string_view::npos) throw SvgValueError("has url( without a closing parenthesis");
        // Even with a fallback colour the author meant the server, so the
        // element is kept as written rather than redrawn with the fallback.
        SvgPaint paint;
        paint.kind = SvgPaint::Kind::Server;
        paint.server = std::string(value.substr(0, close + 1));
        return paint;
    }
    auto color = ParseColor(value);
    if (!color) return SvgPaint{SvgPaint::Kind::CurrentColor, parent.color, {}};
    return SvgPaint{SvgPaint::Kind::Color, *color, {}};
}

int Keyword(const std::string &text, std::initializer_list<const char *> words, const char *what) {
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

void Apply(SvgStyle &style, const SvgStyle &parent, const std::string &name, const std::string &text) {
    std::string_view value = TrimSpace(text);
    if (value == "inherit") {
        // The parent's value stands; own (non-inherited) properties take it too.
        if (name == "opacity") style.opacity = parent.opacity;
        if (IsInherited(name)) {
            auto it = parent.inheritedText.find(name);
            if (it != parent.inheritedText.end()) style.inheritedText[name] = it->second;
        }
        return;
    }
    if (IsInherited(name)) style.inheritedText[name] = std::string(value);
    if (name == "fill") {
        style.fill = ParsePaint(text, parent);
    } else if (name == "stroke") {
        style.stroke = ParsePaint(text, parent);
    } else if (name == "stroke-width") {
        double width = ParseLength(value);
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
        if (auto color = ParseColor(value)) style.color = *color;
    } else if (name == "display") {
        style.displayNone = value == "none";
    } else if (name == "stroke-dasharray") {
        if (value != "none") style.unmodelled = "stroke-dasharray";
    } else if (name == "filter" || name == "clip-path" || name == "mask") {
        if (value != "none") style.unmodelled = name;
    }
}

}  // namespace

bool IsPresentationAttribute(const std::string &name) {
    if (IsInherited(name)) return true;
    for (const char *p : kOwn)
        if (name == p) return true;
    return false;
}

SvgStyle CascadeStyle(const SvgStyle &parent, const std::vector<std::pair<std::string, std::string>> &attributes,
                      const std::string &styleAttribute, std::optional<StyleProblem> *problem) {
    SvgStyle style = parent;
    style.opacity = 1.0;
    style.displayNone = false;
    style.unmodelled.clear();
    // currentColor resolves against the element's own color, so color goes first.
    std::vector<std::pair<std::string, std::string>> declarations;
    for (const auto &a : attributes)
        if (IsPresentationAttribute(a.first)) declarations.push_back(a);
    size_t start = 0;
    while (start < styleAttribute.size()) {
        size_t end = styleAttribute.find(';', start);
        if (end == std::string::npos) end = styleAttribute.size();
        std::string_view declaration = TrimSpace(std::string_view(styleAttribute).substr(start, end - start));
        start = end + 1;
        if (declaration.empty()) continue;
        size_t colon = declaration.find(':');
        if (colon == std::string_view::npos) {
            *problem = StyleProblem{"style", styleAttribute, "declaration \"" + std::string(declaration) + "\" has no colon"};
            return style;
        }
        std::string name(TrimSpace(declaration.substr(0, colon)));
        std::string value(TrimSpace(declaration.substr(colon + 1)));
        if (value.size() > 10 && value.compare(value.size() - 10, 10, "!important") == 0)
            value = std::string(TrimSpace(std::string_view(value).substr(0, value.size() - 10)));
        if (IsPresentationAttribute(name)) declarations.emplace_back(name, value);
    }
    std::stable_partition(declarations.begin(), declarations.end(), [](const auto &d) { return d.first == "color"; });
    for (const auto &[name, value] : declarations) {
        try {
            Apply(style, parent, name, value);
        } catch (const SvgValueError &e) {
            *problem = StyleProblem{name, value, e.what()};
            return style;
        }
    }
    // currentColor declared by an ancestor follows this element's color.
    if (style.fill.kind == SvgPaint::Kind::CurrentColor) style.fill.color = style.color;
    if (style.stroke.kind == SvgPaint::Kind::CurrentColor) style.stroke.color = style.color;
    return style;
}

namespace {

VxColor ToColor(const SvgPaint &paint) {
    VxColor color{};
    if (paint.kind == SvgPaint::Kind::None) {
        color.kind = kVxColorNone;
        return color;
    }
    color.kind = kVxColorRGB;
    color.c[0] = float(paint.color.r);
    color.c[1] = float(paint.color.g);
    color.c[2] = float(paint.color.b);
    return color;
}

}  // namespace

ArtStyle ToArtStyle(const SvgStyle &style, double strokeScale) {
    ArtStyle art;
    art.paint.fillOn = style.fill.kind != SvgPaint::Kind::None;
    art.paint.strokeOn = style.stroke.kind != SvgPaint::Kind::None && style.strokeWidth > 0;
    art.paint.fill = ToColor(style.fill);
    art.paint.stroke = ToColor(style.stroke);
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

ArtStyle GroupArtStyle(double opacity) {
    ArtStyle art;
    art.paint.fill.kind = kVxColorNone;
    art.paint.stroke.kind = kVxColorNone;
    art.paint.opacity = float(opacity);
    art.details.miterLimit = 4;
    return art;
}

}  // namespace vx
