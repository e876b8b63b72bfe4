/*
 * Writes a document as SVG text by walking its art from the root's children down and building a
 * pugixml tree, which is printed once at the end. Run sets up the root element, and Write then
 * adds each piece of art by its kind: paths and compound paths as path elements, groups
 * recursively, opaque art as the XML it holds. PathData makes the path text and WritePaint the
 * attributes for colours and strokes. Coordinates go through AppendPoint, which turns the y axis
 * over and prints with AppendFloat.
 */
#include "svg/svg_export.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>

#include <pugixml.hpp>
#include <unistd.h>

#include "svg/svg_error.h"
#include "svg/svg_markup.h"
#include "svg/svg_values.h"

namespace vx {

namespace {

// %.9g reads back to the same 32-bit float; -0 is written as 0.
void AppendFloat(std::string &out, float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", double(value == 0.0f ? 0.0f : value));
    out += text;
}

void AppendPoint(std::string &out, VxPoint p) {
    AppendFloat(out, p.x);
    out += ' ';
    AppendFloat(out, -p.y);  // document y points up, SVG y down
}

// Exact comparison: a handle off its anchor by the least amount still makes a curve.
bool Same(VxPoint a, VxPoint b) { return a.x == b.x && a.y == b.y; }

// From anchor 0 0 to 10 0 with the handles on the anchors this adds " L 10 0"; one handle
// elsewhere is enough for a C with all three points.
void AppendSegment(std::string &out, const VxAnchor &from, const VxAnchor &to) {
    if (Same(from.out, from.p) && Same(to.in, to.p)) {
        out += " L ";
        AppendPoint(out, to.p);
        return;
    }
    out += " C ";
    AppendPoint(out, from.out);
    out += ' ';
    AppendPoint(out, to.in);
    out += ' ';
    AppendPoint(out, to.p);
}

std::string Ours(const char *local) { return std::string(kFormixPrefix) + ":" + local; }

std::string FloatText(float value) {
    std::string text;
    AppendFloat(text, value);
    return text;
}

// Keeps a reference to the document, which must outlive it, and adds to one xml_, so an Exporter
// is good for one Run.
class Exporter {
public:
    explicit Exporter(const Document &document) : document_(document) {}

    std::string Run(const SvgCanvas &canvas) {
        pugi::xml_node svg = xml_.append_child("svg");
        bool hasSvgNamespace = false;
        for (const auto &[name, value] : canvas.rootAttributes) {
            // Left out here because it is declared below in any case, and an element may not hold
            // the same attribute twice.
            if (name == "xmlns:" + std::string(kFormixPrefix)) continue;
            if (name == "xmlns") hasSvgNamespace = true;
            svg.append_attribute(name.c_str()) = value.c_str();
        }
        // Without the default namespace an XML reader would not take the elements for SVG.
        if (!hasSvgNamespace) svg.prepend_attribute("xmlns") = "http://www.w3.org/2000/svg";
        // The size of a root that had no attributes comes before our namespace, where reading this
        // output back keeps it: an export of what was read is the same text.
        if (canvas.rootAttributes.empty()) {
            svg.append_attribute("width") = FloatText(float(canvas.width)).c_str();
            svg.append_attribute("height") = FloatText(float(canvas.height)).c_str();
        }
        // Opaque art kept from an import may carry vxhost's attributes.
        svg.append_attribute(("xmlns:" + std::string(kFormixPrefix)).c_str()) = kFormixNamespaceUri;
        // The root itself gets no element; its children go straight under svg in their stored
        // order.
        for (VxArtRef child : document_.FindArt(document_.Root())->children) Write(svg, child, false);
        std::ostringstream out;
        xml_.print(out, "  ", pugi::format_indent, pugi::encoding_utf8);
        return out.str();
    }

private:
    void SetId(pugi::xml_node node, const Art &art, bool inSource) {
        if (art.name.empty()) return;
        node.append_attribute(inSource ? Ours("id").c_str() : "id") = art.name.c_str();
    }

    void WritePaint(pugi::xml_node node, VxArtStyleRef styleRef) {
        const ArtStyle *style = document_.FindStyle(styleRef);
        if (!style) {
            // Art without a style draws nothing (the model's "no paint").
            node.append_attribute("fill") = "none";
            return;
        }
        const VxPaint &paint = style->paint;
        // Gray repeats its one value. CMYK is converted without a colour profile: cyan 0.5 with
        // black 0.2 gives red 0.5 * 0.8 = 0.4.
        auto color = [](const VxColor &c) {
            if (c.kind == kVxColorGray) return FormatColor({c.c[0], c.c[0], c.c[0]});
            if (c.kind == kVxColorCMYK)
                return FormatColor({(1 - c.c[0]) * (1 - c.c[3]), (1 - c.c[1]) * (1 - c.c[3]), (1 - c.c[2]) * (1 - c.c[3])});
            return FormatColor({c.c[0], c.c[1], c.c[2]});
        };
        const bool fills = paint.fillOn && paint.fill.kind != kVxColorNone;
        const bool strokes = paint.strokeOn && paint.stroke.kind != kVxColorNone;
        // Written even when nothing is filled, since SVG fills with black by default; a missing
        // stroke needs no attribute because its default is none.
        node.append_attribute("fill") = fills ? color(paint.fill).c_str() : "none";
        if (fills && style->fillOpacity != 1.0f) node.append_attribute("fill-opacity") = FloatText(style->fillOpacity).c_str();
        if (fills && style->details.evenOddFill) node.append_attribute("fill-rule") = "evenodd";
        if (strokes) {
            node.append_attribute("stroke") = color(paint.stroke).c_str();
            node.append_attribute("stroke-width") = FloatText(paint.strokeWidth).c_str();
            if (style->strokeOpacity != 1.0f)
                node.append_attribute("stroke-opacity") = FloatText(style->strokeOpacity).c_str();
            static const char *const kCaps[] = {"butt", "round", "square"};
            static const char *const kJoins[] = {"miter", "round", "bevel"};
            // Index 0 is SVG's default and needs no attribute; a value beyond the table writes
            // none either.
            if (style->details.lineCap > 0 && style->details.lineCap < 3)
                node.append_attribute("stroke-linecap") = kCaps[style->details.lineCap];
            if (style->details.lineJoin > 0 && style->details.lineJoin < 3)
                node.append_attribute("stroke-linejoin") = kJoins[style->details.lineJoin];
            // 4 is SVG's default, and SVG allows no limit below 1.
            if (style->details.miterLimit != 4.0f && style->details.miterLimit >= 1.0f)
                node.append_attribute("stroke-miterlimit") = FloatText(style->details.miterLimit).c_str();
        }
        if (paint.opacity != 1.0f) node.append_attribute("opacity") = FloatText(paint.opacity).c_str();
    }

    // Just the opacity is taken from a group's style; the paths below it write their own paint.
    void WriteGroupOpacity(pugi::xml_node node, VxArtStyleRef styleRef) {
        const ArtStyle *style = document_.FindStyle(styleRef);
        if (style && style->paint.opacity != 1.0f) node.append_attribute("opacity") = FloatText(style->paint.opacity).c_str();
    }

    void Write(pugi::xml_node parent, VxArtRef ref, bool inSource) {
        const Art *art = document_.FindArt(ref);
        if (!art) return;
        switch (art->type) {
            case ArtType::Path: {
                pugi::xml_node path = parent.append_child("path");
                SetId(path, *art, inSource);
                path.append_attribute("d") = PathData(art->anchors, art->closed).c_str();
                WritePaint(path, art->style);
                return;
            }
            case ArtType::Opaque: {
                // The payload may hold several top-level nodes, which all go under parent.
                // Comments are asked for because pugixml's default drops them.
                pugi::xml_parse_result parsed =
                    parent.append_buffer(art->Payload().data(), art->Payload().size(), pugi::parse_default | pugi::parse_comments);
                // The art's name, or its reference when it has none, tells the user which art
                // failed, as no file or line is known here.
                if (!parsed)
                    throw SvgError({{}, 0, "opaque art " + (art->name.empty() ? DescribeRef(ref) : "\"" + art->name + "\""),
                                    {}, {}, std::string("holds XML that cannot be written back: ") + parsed.description()});
                return;
            }
            case ArtType::Group:
                break;
        }
        // An instance's art is its result: a group, even where its source was a compound path.
        if (art->compound && !(art->liveEffectInstance && !inSource)) {
            pugi::xml_node path = parent.append_child("path");
            SetId(path, *art, inSource);
            std::string data;
            VxArtStyleRef style = 0;
            for (VxArtRef child : art->children) {
                const Art *sub = document_.FindArt(child);
                if (!sub || sub->type != ArtType::Path) continue;
                if (!data.empty()) data += ' ';
                data += PathData(sub->anchors, sub->closed);
                // The first path with a style decides for all, as one element has one paint.
                if (!style) style = sub->style;
            }
            path.append_attribute("d") = data.c_str();
            WritePaint(path, style);
            return;
        }
        pugi::xml_node group = parent.append_child("g");
        SetId(group, *art, inSource);
        WriteGroupOpacity(group, art->style);
        for (VxArtRef child : art->children) Write(group, child, inSource);
    }

    const Document &document_;
    pugi::xml_document xml_;
};

}  // namespace

// Three anchors 0 0, 10 0 and 10 10 without handles, closed, give "M 0 0 L 10 0 L 10 -10 Z"; a
// single open anchor gives just its moveto.
std::string PathData(const ThinVector<VxAnchor> &anchors, bool closed) {
    std::string out;
    if (anchors.empty()) return out;
    out.reserve(anchors.size() * 40);
    out += "M ";
    AppendPoint(out, anchors[0].p);
    for (size_t i = 1; i < anchors.size(); ++i) AppendSegment(out, anchors[i - 1], anchors[i]);
    if (closed) {
        // The closing segment is straight unless the end handles say otherwise.
        if (anchors.size() > 1 && !(Same(anchors.back().out, anchors.back().p) && Same(anchors[0].in, anchors[0].p)))
            AppendSegment(out, anchors.back(), anchors[0]);
        out += " Z";
    }
    return out;
}

std::string ExportSvg(const Document &document, const SvgCanvas &canvas) { return Exporter(document).Run(canvas); }

}  // namespace vx
