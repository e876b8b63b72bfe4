/*
 * Turns SVG text into a document's art: groups and basic shapes become groups and cubic paths with
 * their paint, and other elements become opaque art holding their own markup. Run parses the XML
 * and first gathers what the walk leans on: line offsets, namespace prefix, taken ids, style rules
 * and canvas. The walk then recurses through ImportChildren, ImportOrKeep and ImportElement,
 * handing the parent's style and accumulated transform down. A bad value is thrown as an SvgError
 * and caught at its own element, which is then kept as written. Byte offsets and paint frames are
 * collected beside the art in a shared source record that goes out with the result.
 */
#include "svg/svg_import.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <unordered_set>
#include <sstream>
#include <unordered_map>

#include <2geom/transforms.h>
#include <pugixml.hpp>

#include "core/float_range.h"
#include "core/input_file.h"
#include "core/utf8.h"
#include "document/path_bounds.h"
#include "svg/css_style_sheet.h"
#include "svg/id_set.h"
#include "svg/instance_entries.h"
#include "svg/svg_error.h"
#include "svg/svg_geometry.h"
#include "svg/svg_markup.h"
#include "svg/svg_style.h"
#include "svg/svg_text_extent.h"
#include "svg/svg_transform.h"
#include "svg/svg_values.h"

namespace vx {

namespace {

// The tolerance is zero, so a transform that differs from the identity by even a rounding error
// still counts as one that Keep has to write out.
bool IsIdentity(const Geom::Affine &m) { return m.isIdentity(0.0); }

// Serves one import: Run moves the ids and the result out at its end, so a second Run on the same
// object would start from emptied state. The font size and the scratch depth change during the
// walk and have to be put back by whoever changes them.
class Importer {
public:
    Importer(SvgText text, const std::string &fileName, Document &document)
        : file_(fileName), document_(document), source_(std::make_shared<SvgSource>()) {
        source_->text = std::move(text);
        // The parsed text may differ from the original bytes, and the parser's offsets refer to
        // the parsed one, so lines are counted there. The text must already be in source_ here,
        // since this is a reference into it.
        const std::string &parsed = source_->text.Parsed();
        // Collects the newline offsets in ascending order, which the bisection in LineAt needs.
        // Stepping past each hit leaves a search of length zero after a final newline, and that
        // ends the loop.
        for (const char *at = parsed.data(), *end = at + parsed.size();
             (at = static_cast<const char *>(std::memchr(at, '\n', size_t(end - at)))) != nullptr; ++at)
            newlines_.push_back(size_t(at - parsed.data()));
    }

    ImportedSvg Run() {
        const std::string &parsed = source_->text.Parsed();
        pugi::xml_document &xml = xml_;  // read here and let go: the export works on the bytes
        // The default flags drop comments. They are asked for here so that an opaque element
        // printed back from this tree still has the comments inside it.
        pugi::xml_parse_result result =
            xml.load_buffer(parsed.data(), parsed.size(), pugi::parse_default | pugi::parse_comments);
        if (!result) {
            SvgProblem problem{file_, LineAt(size_t(result.offset)), {}, {}, {},
                               std::string("the XML is malformed: ") + result.description()};
            throw SvgError(problem);
        }
        // pugixml keeps the bytes of a UTF-8 file as they are; XML makes a bad sequence a fatal error,
        // and every output (SVG, the JSON report) would carry it on.
        if (result.encoding == pugi::encoding_utf8)
            if (const size_t bad = FirstInvalidUtf8(parsed); bad != std::string::npos) {
                // Roomy enough for the whole sentence even with a 20-digit offset, which takes
                // about 70 characters.
                char what[96];
                std::snprintf(what, sizeof what, "the file is not valid UTF-8: byte 0x%02X at offset %zu",
                              unsigned(static_cast<unsigned char>(parsed[bad])), bad);
                throw SvgError({file_, LineAt(bad), {}, {}, {},
                                std::string(what) + "; save it as UTF-8 or declare its encoding"});
            }
        // Has to be set before the first call of Begin, which gives no offsets at all for a file
        // in another encoding.
        utf8_ = result.encoding == pugi::encoding_utf8;
        pugi::xml_node root = xml.document_element();
        // The name is compared together with any prefix, so a root written as svg:svg is refused.
        // An empty document ends here too, because a null root has an empty name.
        if (std::strcmp(root.name(), "svg") != 0)
            throw SvgError({file_, Line(root), Describe(root), {}, {},
                            "the root element is not <svg>; this is not an SVG document"});
        // The order matters from here on. Nesting is checked before the recursive walk can exhaust
        // the stack, the prefix is found before the hidden ids that are looked up under it, and
        // the canvas is read before any length, since percentages are measured against it.
        CheckNesting(root);
        FindOurPrefix(root);
        source_->prefix = prefix_;
        CollectIdsAndSheets(root);
        const size_t rootBegin = Begin(root);
        // Without an offset for the root, as in a file that is not UTF-8, the close position keeps
        // its initial value.
        if (rootBegin != kNoOffset) source_->rootTagClose = StartTagClose(source_->text.original, rootBegin);
        ReadCanvas(root);

        SvgStyle rootStyle;
        // The base for percentages that belong to neither axis: a 300 by 400 viewport gives 500 /
        // 1.414, about 353.6. It goes into the style before the cascade so that the root's own
        // properties can be resolved with it.
        rootStyle.percentDiagonal = std::hypot(viewport_[0], viewport_[1]) / std::sqrt(2.0);
        // The root has no parent group in which it could be kept as opaque art, so a bad value
        // here becomes a warning. The assignment does not happen when StyleOf throws, which leaves
        // the initial style in force.
        try {
            rootStyle = StyleOf(root, rootStyle);
        } catch (const SvgError &e) {
            result_.warnings.push_back(e.what() + std::string("; the root's own style is not applied"));
        }
        // Lengths on the root's children that use em start from this size until an element sets
        // its own.
        fontSize_ = rootStyle.fontSize;
        Geom::Affine rootTransform = Geom::identity();
        try {
            // Handled like the style above: on a throw the transform stays the identity and the
            // drawing is still read.
            rootTransform = TransformOf(root);
        } catch (const SvgError &e) {
            result_.warnings.push_back(e.what() + std::string("; the transform is not applied"));
        }
        const VxArtRef drawing = document_.Root();
        // The root may already hold art from before this import. The count marks where the new
        // children begin, so that only those are reported as top level.
        const size_t before = document_.FindArt(drawing)->children.size();
        ImportChildren(root, drawing, rootStyle, rootTransform, false);
        // Looked up after the walk, so that the child list read here includes everything the walk
        // appended.
        const Art *top = document_.FindArt(drawing);
        result_.topLevel.assign(top->children.begin() + long(before), top->children.end());
        source_->ids = std::move(taken_);  // no name is made after the drawing is read
        result_.source = source_;
        return std::move(result_);
    }

private:
    int LineAt(size_t offset) const {
        return int(std::upper_bound(newlines_.begin(), newlines_.end(), offset) - newlines_.begin()) + 1;
    }
    int Line(pugi::xml_node node) const {
        ptrdiff_t offset = node.offset_debug();
        return offset < 0 ? 0 : LineAt(size_t(offset));
    }
    // The offset of an element's '<' in the file's own text; kNoOffset when
    // it came from an entity's expansion.
    size_t Begin(pugi::xml_node node) const {
        if (!utf8_) return kNoOffset;  // the parser's offsets are into its UTF-8 conversion
        ptrdiff_t offset = node.offset_debug();
        // The parser's offset points at the element's name, one byte after its '<'. A name at
        // offset 1 puts the '<' at 0, while offset 0 leaves no room for one.
        if (offset <= 0) return kNoOffset;
        size_t original = source_->text.ToOriginal(size_t(offset) - 1);
        // Checks the mapped place as well as the mapping: an offset that does not land on a '<'
        // would send later edits of the text to the wrong bytes.
        if (original == kNoOffset || source_->text.original[original] != '<') return kNoOffset;
        return original;
    }
    void RecordOrigin(VxArtRef art, pugi::xml_node node, const Geom::Affine &parentCtm) {
        // Art made for measuring is disposed of at once, so an origin stored for it would refer to
        // art that is gone.
        if (scratchDepth_ > 0) return;
        size_t begin = Begin(node);
        if (begin == kNoOffset) return;
        // A second call for the same art overwrites the first. ImportInstance relies on this to
        // move the origin from the source element to the instance's group.
        ElementOrigin &origin = source_->origins[art];
        origin.begin = begin;
        // This is the transform above the element, without the element's own, so the tag at begin
        // and this matrix together give its full placement.
        origin.parentCtm = parentCtm;
    }

    // Refuses elements nested deeper than the limit, before anything recurses.
    void CheckNesting(pugi::xml_node root) const {
        // A walk without recursion, since it has to survive the very depth it measures. The root
        // counts as depth 1, and depth follows each step down and up.
        int depth = 1;
        pugi::xml_node node = root;
        while (node) {
            pugi::xml_node child = node.first_child();
            while (child && child.type() != pugi::node_element) child = child.next_sibling();
            if (child) {
                // The depth is raised before the comparison, so an element exactly at the limit
                // passes and one a level deeper is refused, with its own line in the message.
                if (++depth > kMaxSvgNesting)
                    throw SvgError({file_, Line(child), Describe(child), {}, {},
                                    "is nested " + std::to_string(depth) + " elements deep, past the limit of " +
                                        std::to_string(kMaxSvgNesting)});
                node = child;
                continue;
            }
            // With no element child, the walk moves to the next element sibling, or climbs until
            // an ancestor has one. Arriving back at the root means that the whole tree has been
            // seen.
            while (node && node != root) {
                pugi::xml_node next = node.next_sibling();
                while (next && next.type() != pugi::node_element) next = next.next_sibling();
                if (next) {
                    node = next;
                    break;
                }
                node = node.parent();
                --depth;
            }
            if (node == root) break;
        }
    }
    // Gives the tag as messages show it, such as <rect id="a">, or just <rect> when the id is
    // absent or empty.
    static std::string Describe(pugi::xml_node node) {
        std::string text = "<" + std::string(node.name());
        if (const char *id = node.attribute("id").value(); *id) text += " id=\"" + std::string(id) + "\"";
        return text + ">";
    }
    // The value for the message is read from the node itself, so the attribute must be one of that
    // node's, or null when the fault is not in a single attribute. Because this does not return,
    // callers such as Length can end a catch block with it and need no return value.
    [[noreturn]] void Fail(pugi::xml_node node, const char *attribute, const std::string &message) const {
        throw SvgError({file_, Line(node), Describe(node), attribute ? attribute : "",
                        attribute ? node.attribute(attribute).value() : "", message});
    }

    // Our markup is recognised by its namespace, whatever prefix the file binds it to.
    void FindOurPrefix(pugi::xml_node root) {
        // Only bindings on the root are looked at. For xmlns:fx the six characters of "xmlns:" are
        // cut off and the prefix becomes "fx:". Without a match it stays empty, and the helpers
        // below then recognise nothing as ours.
        for (pugi::xml_attribute a : root.attributes()) {
            std::string name = a.name();
            if (name.rfind("xmlns:", 0) == 0 && std::strcmp(a.value(), kFormixNamespaceUri) == 0)
                prefix_ = name.substr(6) + ":";
        }
    }
    std::string Ours(const char *local) const { return prefix_.empty() ? std::string() : prefix_ + local; }
    bool IsOurs(pugi::xml_node node, const char *local) const {
        // The prefix is tested first because Ours gives an empty string without one, which would
        // equal the empty name of a text node.
        return !prefix_.empty() && Ours(local) == node.name();
    }
    // Null means that the attribute is absent, while an empty string means it is there without a
    // value. ImportElement tests for presence, and ImportInstance then refuses an empty effect
    // name.
    const char *OurAttribute(pugi::xml_node node, const char *local) const {
        if (prefix_.empty()) return nullptr;
        pugi::xml_attribute a = node.attribute(Ours(local).c_str());
        return a ? a.value() : nullptr;
    }

    // Every id (and hidden id) in the file, and the rules of its style sheets.
    void CollectIdsAndSheets(pugi::xml_node root) {
        // Has to run before the first generated name, which is checked against the ids gathered
        // here. Ids further down the file count as well, which is why the whole tree is visited
        // beforehand.
        const std::string ourId = Ours("id");
        size_t elements = 0;
        for (pugi::xml_node node = root; node;) {
            if (node.type() == pugi::node_element) {
                ++elements;
                if (const char *id = node.attribute("id").value(); *id) taken_.insert(id);
                if (!ourId.empty())
                    if (const char *id = node.attribute(ourId.c_str()).value(); *id) taken_.insert(id);
                if (std::strcmp(node.name(), "style") == 0 && IsCssType(node.attribute("type").value())) {
                    // Text and CDATA sections are joined before parsing, because one rule may run
                    // across the boundary between them.
                    std::string css;
                    for (pugi::xml_node text = node.first_child(); text; text = text.next_sibling())
                        if (text.type() == pugi::node_pcdata || text.type() == pugi::node_cdata) css += text.value();
                    sheet_.Add(css);
                }
            }
            // Goes down first, then sideways, then up to the nearest ancestor with a following
            // sibling. This visits the nodes in document order, so the sheets are added in the
            // order in which they appear.
            if (node.first_child()) {
                node = node.first_child();
                continue;
            }
            while (node && node != root && !node.next_sibling()) node = node.parent();
            if (!node || node == root) break;
            node = node.next_sibling();
        }
        source_->origins.reserve(elements);  // each element has at most one
        source_->hasStyleSheet = !sheet_.Empty();
        if (sheet_.Skipped() > 0)
            result_.warnings.push_back(file_ + ": " + std::to_string(sheet_.Skipped()) +
                                       " style sheet rule(s) use selectors or at-rules that are not applied");
    }
    // A style element without a type counts as CSS. Sheets of another type are left unread.
    static bool IsCssType(std::string_view type) { return type.empty() || type == "text/css"; }

    // A stable name for an object that has none: its element name and a
    // count in document order, skipping names the document already uses.
    std::string GeneratedName(const char *element) {
        // One counter serves all element names: an unnamed rect and then an unnamed circle become
        // rect-1 and circle-2. If the file already uses rect-1, the rect becomes rect-2. Art made
        // while measuring a kept group draws on the same counter, so the numbers can have gaps.
        std::string name;
        do name = std::string(element) + "-" + std::to_string(++generated_);
        while (taken_.count(name));
        taken_.insert(name);
        return name;
    }

    enum class Axis { X, Y, Diagonal };
    // The fallback is for an absent attribute; one that is present but cannot be read throws.
    // Relative units use fontSize_, so the caller must have set it for this element first.
    double Length(pugi::xml_node node, const char *attribute, double fallback, Axis axis = Axis::X) const {
        pugi::xml_attribute a = node.attribute(attribute);
        if (!a) return fallback;
        LengthContext context;
        context.fontSize = fontSize_;
        context.hasPercentBase = true;
        // With a viewport of 300 by 400, 10% is 30 along X, 40 along Y and about 35.4 for a length
        // of neither direction, such as a circle's radius.
        context.percentBase = axis == Axis::X   ? viewport_[0]
                              : axis == Axis::Y ? viewport_[1]
                                                : std::hypot(viewport_[0], viewport_[1]) / std::sqrt(2.0);
        try {
            return ParseLength(a.value(), context);
        } catch (const SvgValueError &e) {
            Fail(node, attribute, e.what());
        }
    }
    // Zero passes, and the shapes treat it as nothing to draw. A negative value throws, so the
    // element is kept as written.
    double NonNegative(pugi::xml_node node, const char *attribute, double fallback, Axis axis = Axis::X) const {
        double value = Length(node, attribute, fallback, axis);
        if (value < 0) Fail(node, attribute, std::string("is negative; ") + attribute + " cannot be");
        return value;
    }

    void ReadCanvas(pugi::xml_node root) {
        SvgCanvas &canvas = result_.canvas;
        for (pugi::xml_attribute a : root.attributes()) canvas.rootAttributes.emplace_back(a.name(), a.value());
        if (pugi::xml_attribute vb = root.attribute("viewBox")) {
            // A viewBox that cannot be used is ignored, as renderers do.
            std::string error;
            // Each test below runs only while the error is still empty, so the width and height
            // are indexed only once there are known to be four numbers.
            std::vector<double> numbers = ParseNumberListUpToError(vb.value(), &error);
            if (error.empty() && numbers.size() != 4) error = "needs four numbers: x, y, width and height";
            if (error.empty() && (numbers[2] <= 0 || numbers[3] <= 0)) error = "needs a positive width and height";
            if (error.empty()) {
                std::copy(numbers.begin(), numbers.end(), canvas.viewBox);
                canvas.hasViewBox = true;
            } else {
                result_.warnings.push_back(
                    SvgProblem{file_, Line(root), Describe(root), "viewBox", vb.value(), error + "; it is ignored"}.Text());
            }
        }
        canvas.preserveAspectRatio = root.attribute("preserveAspectRatio").value();
        // The root's size in px, and in points where it is physical.
        auto size = [&](const char *attribute, double fromViewBox, double fallback, double *points) {
            const char *text = root.attribute(attribute).value();
            *points = 0;
            // A missing size or a percentage says nothing physical, so the viewBox decides, or
            // else the fallback. The points stay 0, which later means that this side has no say in
            // the scale.
            if (!*text || std::strchr(text, '%')) return canvas.hasViewBox ? fromViewBox : fallback;
            double value = 0;
            try {
                value = ParseLength(text);
            } catch (const SvgValueError &e) {
                result_.warnings.push_back(
                    SvgProblem{file_, Line(root), Describe(root), attribute, text, std::string(e.what()) + "; it is ignored"}.Text());
                return canvas.hasViewBox ? fromViewBox : fallback;
            }
            // Zero and negative sizes are treated as if none were given, which keeps the divisions
            // and the percent bases below away from them.
            if (value <= 0) return canvas.hasViewBox ? fromViewBox : fallback;
            *points = value * 72.0 / 96.0;  // CSS units as points
            // Trailing letters are stripped to find where the number ends, and what was cut off is
            // the unit: "10mm" leaves "10" and gives "mm".
            std::string_view unit = TrimSpace(text);
            while (!unit.empty() && std::isalpha(static_cast<unsigned char>(unit.back()))) unit.remove_suffix(1);
            std::string letters(TrimSpace(text).substr(unit.size()));
            for (char &c : letters) c = char(std::tolower(static_cast<unsigned char>(c)));
            // Sizes with a real unit go through inches, so 1in is 96 px and 72 points. Bare
            // numbers and px are taken one to one instead: 200px is 200 points, not 150.
            if (letters.empty() || letters == "px") *points = value;  // one px is one point
            return value;
        };
        double widthPoints = 0, heightPoints = 0;
        // 300 by 150 is the size CSS gives a replaced element that has none of its own.
        canvas.width = size("width", canvas.viewBox[2], 300, &widthPoints);
        canvas.height = size("height", canvas.viewBox[3], 150, &heightPoints);
        if (canvas.hasViewBox) {
            double ratio = 0;
            // The smaller ratio wins, so that the viewBox fits in both directions: 200 by 150
            // points over a viewBox of 100 by 100 gives 2 and 1.5, and 1.5 is used. When neither
            // side has a physical size, the canvas keeps its default scale.
            if (widthPoints > 0) ratio = widthPoints / canvas.viewBox[2];
            if (heightPoints > 0) ratio = ratio > 0 ? std::min(ratio, heightPoints / canvas.viewBox[3]) : heightPoints / canvas.viewBox[3];
            if (ratio > 0 && std::isfinite(ratio)) canvas.pointsPerUserUnit = ratio;
            // Percentages are measured in user units, so the viewBox size takes the place of the
            // root's width and height when there is one.
            viewport_[0] = canvas.viewBox[2];
            viewport_[1] = canvas.viewBox[3];
        } else {
            viewport_[0] = canvas.width;
            viewport_[1] = canvas.height;
        }
        source_->pointsPerUserUnit = canvas.pointsPerUserUnit;
        // Applied after every user space transform, as the last step before coordinates become
        // document points.
        toPoints_ = Geom::Scale(canvas.pointsPerUserUnit);
    }

    SvgStyle StyleOf(pugi::xml_node node, const SvgStyle &parent, bool leaf = false) const {
        // One pass over the attributes finds the presentation ones and the style attribute;
        // the list is kept for the next element (the cascade does not come back here).
        std::vector<PresentationAttribute> &attributes = presentation_;
        // The list is a shared buffer, so what the previous element left has to go before this
        // one's attributes are added.
        attributes.clear();
        const char *styleAttribute = nullptr;
        for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
            const char *name = a.name();
            if (std::strcmp(name, "style") == 0) {
                if (!styleAttribute) styleAttribute = a.value();  // the first, as attribute("style") finds
                continue;
            }
            if (const unsigned kind = PresentationKind(name)) attributes.push_back({name, a.value(), kind});
        }
        std::optional<StyleProblem> problem;
        // With no rules at all, matching is skipped and an empty list is passed.
        SvgStyle style = CascadeStyle(parent, attributes, styleAttribute ? styleAttribute : "", &problem,
                                      sheet_.Empty() ? std::vector<MatchedDeclaration>{} : sheet_.Match(node), leaf);
        if (problem) {
            // A property without an attribute of its own on the element is reported under style,
            // with the declaration in front of the message: "opacity: x" rather than the whole
            // attribute text alone.
            bool inStyleAttribute = !node.attribute(problem->property.c_str());
            throw SvgError({file_, Line(node), Describe(node), inStyleAttribute ? "style" : problem->property,
                            inStyleAttribute ? node.attribute("style").value() : problem->value,
                            (inStyleAttribute && problem->property != "style"
                                 ? problem->property + ": " + problem->value + " "
                                 : std::string()) +
                                problem->message});
        }
        return style;
    }

    Geom::Affine TransformOf(pugi::xml_node node) const {
        pugi::xml_attribute a = node.attribute("transform");
        if (!a) return Geom::identity();
        try {
            return ParseTransform(a.value());
        } catch (const SvgValueError &e) {
            Fail(node, "transform", e.what());
        }
    }

    std::string NameOf(pugi::xml_node node, bool inSource) {
        // Inside an instance's source the name is read from the hidden id in our namespace, not
        // from the plain id. An absent or empty one gets a generated name in either case.
        const char *id = inSource ? OurAttribute(node, "id") : node.attribute("id").value();
        if (id && *id) return id;
        return GeneratedName(node.name());
    }

    // One style per distinct value; the few met last are checked first, as neighbours in a
    // drawing are mostly painted alike.
    VxArtStyleRef StyleRef(const ArtStyle &style) {
        // Styles are compared byte by byte, so two count as equal only when their whole memory
        // matches. The ref is tested first because an unused slot holds zero bytes, which are no
        // style that was met.
        for (const RecentStyle &recent : recentStyles_)
            if (recent.ref && std::memcmp(recent.bytes, &style, sizeof style) == 0) return recent.ref;
        // Built with an explicit length, as the bytes of a style may contain zeros.
        std::string key(reinterpret_cast<const char *>(&style), sizeof style);
        VxArtStyleRef ref = 0;
        if (auto it = styles_.find(key); it != styles_.end()) {
            ref = it->second;
        } else {
            ref = document_.NewStyle(style);
            styles_.emplace(std::move(key), ref);
        }
        // The slots form a ring: the fifth style to come through here replaces the first. A style
        // found among the recent ones returns earlier and does not move.
        RecentStyle &recent = recentStyles_[nextRecentStyle_];
        nextRecentStyle_ = (nextRecentStyle_ + 1) % kRecentStyles;
        std::memcpy(recent.bytes, &style, sizeof style);
        recent.ref = ref;
        return ref;
    }

    void ImportChildren(pugi::xml_node parent, VxArtRef group, const SvgStyle &style, const Geom::Affine &ctm,
                        bool inSource) {
        // Text and comments between elements make no art. The order of the children is kept, which
        // is also the order of painting.
        for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
            if (child.type() == pugi::node_element) ImportOrKeep(child, group, style, ctm, inSource);
    }

    // One bad value makes its element opaque art, kept as written, with a warning.
    void ImportOrKeep(pugi::xml_node node, VxArtRef group, const SvgStyle &parentStyle, const Geom::Affine &ctm,
                      bool inSource) {
        // Reading an element changes the font size for its descendants. It is restored on both
        // ways out, so that the next sibling starts from the parent's size again.
        const double fontSize = fontSize_;
        // Each child passes through here on its own, so a bad shape inside a group is kept by
        // itself and the group around it is still modelled.
        try {
            ImportElement(node, group, parentStyle, ctm, inSource);
        } catch (const SvgError &e) {
            fontSize_ = fontSize;
            Keep(node, group, parentStyle, ctm, "a bad value", std::nullopt, e.problem());
        }
        fontSize_ = fontSize;
    }

    // Names are compared whole, so a prefixed svg:rect is not a shape here and is kept as written.
    static bool IsShape(std::string_view name) {
        static const char *const kShapes[] = {"rect", "circle", "ellipse", "line", "polyline", "polygon", "path"};
        for (const char *shape : kShapes)
            if (name == shape) return true;
        return false;
    }

    void ImportElement(pugi::xml_node node, VxArtRef group, const SvgStyle &parentStyle, const Geom::Affine &ctm,
                       bool inSource) {
        const std::string_view name = node.name();
        // These two groups are recognised before any ordinary one. Read as a plain group, a
        // wrapper would gain another layer at each round trip, and an instance would lose its
        // parameters and source.
        if (name == "g" && OurAttribute(node, "kept")) return KeepWrapped(node, group, ctm);
        if (name == "g" && OurAttribute(node, "effect")) return ImportInstance(node, group, parentStyle, ctm);
        // Only groups and shapes take part in the model's paint; anything else
        // (animation, text, definitions, another namespace) is kept as written
        // without reading its attributes as paint.
        if (name == "text") return KeepText(node, group, parentStyle, ctm);
        if (name != "g" && !IsShape(name))
            return (void)Keep(node, group, parentStyle, ctm, "<" + std::string(name) + "> is not modelled", ImageExtent(node, ctm));

        SvgStyle style = StyleOf(node, parentStyle, name != "g");
        // Set before the shape is read, so that em lengths in its geometry use the element's own
        // font size.
        fontSize_ = style.fontSize;
        // Points are multiplied from the left, so the element's own transform acts first. With a
        // scale of 2 inside a parent moved by 10, x = 3 becomes 6 and then 16.
        Geom::Affine transform = TransformOf(node) * ctm;
        // Hidden elements are kept before their geometry is read, and without an extent, as they
        // cover nothing.
        if (style.displayNone) return (void)Keep(node, group, parentStyle, ctm, "display is none", std::nullopt);

        if (name == "g") {
            // The whole group is kept together with its contents, because the property acts on all
            // of it at once. Its shapes are still imported on the side to find its size.
            if (!style.unmodelled.empty())
                return (void)Keep(node, group, parentStyle, ctm, style.unmodelled + " is not modelled",
                            GroupExtent(node, style, transform, inSource));
            VxArtRef made = document_.AddGroup(group, NameOf(node, inSource));
            RecordOrigin(made, node, ctm);
            Remember(made);
            // The group's art takes just the opacity; the rest of the paint goes down to the
            // children in the style. A fully opaque group needs no style.
            if (style.opacity != 1.0) document_.SetStyle(made, StyleRef(GroupArtStyle(style.opacity)));
            ImportChildren(node, made, style, transform, inSource);
            return;
        }
        std::vector<CubicOutline> outlines;
        ShapeOutlines(node, name, &outlines);
        // Maps user space to document points. The y flip is not part of it; OutlineAnchors does
        // that.
        const Geom::Affine toDocument = transform * toPoints_;
        // Must come before the anchors are made, as they convert to float and a value out of range
        // has no defined result there.
        if (!OutlinesFitFloat(outlines, toDocument))
            Fail(node, node.attribute("transform") ? "transform" : nullptr,
                 std::string("lies, once transformed, ") + kBeyondFloatRange);

        // Stroke widths scale with the transform; a non-uniform scale takes its geometric mean.
        const double strokeScale = std::sqrt(std::fabs(toDocument.det()));
        if (!FitsFloat(style.strokeWidth * strokeScale))
            Fail(node, node.attribute("stroke-width") ? "stroke-width" : nullptr,
                 std::string("has a stroke width that is, once transformed, ") + kBeyondFloatRange);
        // Rects, circles and ellipses draw no markers, even when they inherit a marker property.
        const bool drawsMarkers = name == "path" || name == "line" || name == "polyline" || name == "polygon";
        VxArtStyleRef artStyle = 0;
        // A lone marker property on a shape that draws none does not count, so such a shape can
        // share its style with others painted alike.
        const bool extras = !style.paintExtras.empty() &&
                            !(style.paintExtras.size() == 1 && !drawsMarkers && HasOnlyMarkers(style.paintExtras));
        if (extras) {
            // A style of its own, so that the outline that takes it knows whose paint it is.
            artStyle = document_.NewStyle(ToArtStyle(style, strokeScale));
        } else {
            artStyle = StyleRef(ToArtStyle(style, strokeScale));
        }
        const std::string objectName = NameOf(node, inSource);
        VxArtRef made = 0;
        // A shape that draws nothing, such as a rect of zero width, still becomes a path without
        // anchors, so the element keeps its place and its name in the tree.
        if (outlines.size() <= 1) {
            std::vector<VxAnchor> anchors;
            bool closed = false;
            if (!outlines.empty()) {
                anchors = OutlineAnchors(outlines[0], toDocument);
                closed = outlines[0].closed;
            }
            made = document_.AddPath(group, std::move(anchors), closed, artStyle, objectName);
        } else {
            // Several subpaths become one compound group that carries the name. The paths inside
            // it are unnamed and share one style.
            made = document_.AddGroup(group, objectName);
            document_.FindArtMutable(made)->compound = true;
            for (const CubicOutline &outline : outlines)
                document_.AddPath(made, OutlineAnchors(outline, toDocument), outline.closed, artStyle);
        }
        if (extras && scratchDepth_ == 0) {
            // The frame is stored under the style, which works because this style was made for
            // this shape alone. Its transform includes the element's own, unlike the one in the
            // origin.
            PaintFrame &frame = source_->paintFrames[artStyle];
            frame.leaf = made;
            frame.ctm = transform;
            frame.extras = style.paintExtras;
            frame.markers = drawsMarkers;
        }
        RecordOrigin(made, node, ctm);
        Remember(made);
    }

    static bool HasOnlyMarkers(const std::map<std::string, std::string> &extras) {
        // Covers the shorthand marker as well as marker-start, marker-mid and marker-end.
        for (const auto &[name, value] : extras)
            if (name.rfind("marker", 0) != 0) return false;
        return true;
    }

    void Remember(VxArtRef art) {
        if (scratchDepth_ > 0) return;  // measured and thrown away
        const Art *object = document_.FindArt(art);
        // When two objects have the same name, the one read later takes the entry. Unnamed art is
        // left out.
        if (object && !object->name.empty()) result_.byName[object->name] = art;
    }

    // The outlines of a shape element (see IsShape). Points and path data
    // with an error are drawn up to it, as the SVG 1.1 error rules say.
    void ShapeOutlines(pugi::xml_node node, std::string_view name, std::vector<CubicOutline> *outlines) {
        const Axis X = Axis::X, Y = Axis::Y;
        if (name == "rect") {
            double x = Length(node, "x", 0, X), y = Length(node, "y", 0, Y);
            double w = NonNegative(node, "width", 0, X), h = NonNegative(node, "height", 0, Y);
            // The value auto counts as not given, so rx="auto" with ry="4" yields 4 for both.
            bool hasRx = node.attribute("rx") && std::strcmp(node.attribute("rx").value(), "auto") != 0;
            bool hasRy = node.attribute("ry") && std::strcmp(node.attribute("ry").value(), "auto") != 0;
            double rx = hasRx ? NonNegative(node, "rx", 0, X) : 0, ry = hasRy ? NonNegative(node, "ry", 0, Y) : 0;
            if (hasRx && !hasRy) ry = rx;  // one radius given stands for both
            if (hasRy && !hasRx) rx = ry;
            // A radius cannot pass half its side: with a width of 10, rx="8" becomes 5. The
            // straight part then has zero length, and RectOutline leaves it out.
            rx = std::min(rx, w / 2);
            ry = std::min(ry, h / 2);
            if (!FitsFloat(x + w)) Fail(node, "width", std::string("puts the right edge x + width ") + kBeyondFloatRange);
            if (!FitsFloat(y + h)) Fail(node, "height", std::string("puts the bottom edge y + height ") + kBeyondFloatRange);
            // A rect without area gives no outline and no error.
            if (w > 0 && h > 0) outlines->push_back(RectOutline(x, y, w, h, rx, ry));
            return;
        }
        if (name == "circle") {
            double cx = Length(node, "cx", 0, X), cy = Length(node, "cy", 0, Y), r = NonNegative(node, "r", 0, Axis::Diagonal);
            // One radius reaches out along both axes, so it is checked against both centre
            // coordinates.
            RadiusFits(node, "r", cx, cy, r);
            if (r > 0) outlines->push_back(EllipseOutline(cx, cy, r, r));
            return;
        }
        if (name == "ellipse") {
            double cx = Length(node, "cx", 0, X), cy = Length(node, "cy", 0, Y);
            bool hasRx = node.attribute("rx") && std::strcmp(node.attribute("rx").value(), "auto") != 0;
            bool hasRy = node.attribute("ry") && std::strcmp(node.attribute("ry").value(), "auto") != 0;
            double rx = hasRx ? NonNegative(node, "rx", 0, X) : 0, ry = hasRy ? NonNegative(node, "ry", 0, Y) : 0;
            if (hasRx && !hasRy) ry = rx;
            if (hasRy && !hasRx) rx = ry;
            // Each radius is checked on its own axis; the 0 passed for the other centre keeps that
            // axis out of the test.
            RadiusFits(node, "rx", cx, 0, rx);
            RadiusFits(node, "ry", 0, cy, ry);
            if (rx > 0 && ry > 0) outlines->push_back(EllipseOutline(cx, cy, rx, ry));
            return;
        }
        if (name == "line") {
            std::vector<double> c = {Length(node, "x1", 0, X), Length(node, "y1", 0, Y), Length(node, "x2", 0, X),
                                     Length(node, "y2", 0, Y)};
            // A line gives an outline even when both ends coincide, and it stays open.
            outlines->push_back(PolylineOutline(c, false));
            return;
        }
        if (name == "polyline" || name == "polygon") {
            std::string error;
            std::vector<double> c = ParseNumberListUpToError(node.attribute("points").value(), &error);
            if (error.empty() && c.size() % 2) error = "holds an odd count of numbers; points come in x,y pairs";
            // A number beyond the float range is recognised by its wording in the message. It
            // makes the element opaque, while other errors still draw the points before them.
            if (error.find(kBeyondFloatRange) != std::string::npos) Fail(node, "points", error);
            // Drops a coordinate that has no partner: "0,0 10,0 10" keeps two points. One point
            // alone draws nothing, hence the four numbers asked for below.
            if (c.size() % 2) c.pop_back();
            if (!error.empty()) Warn(node, "points", error + "; drawn up to the error");
            if (c.size() >= 4) outlines->push_back(PolylineOutline(c, name == "polygon"));
            return;
        }
        // Reached for path, the one shape name left. No data at all gives no outlines and no
        // error.
        std::string error;
        *outlines = PathDataOutlinesUpToError(node.attribute("d").value(), &error);
        if (error.find(kBeyondFloatRange) != std::string::npos) Fail(node, "d", error);
        if (!error.empty()) Warn(node, "d", error + "; drawn up to the error");
    }

    void Warn(pugi::xml_node node, const char *attribute, const std::string &message) {
        // A group that is being measured is kept whole, so faults inside it change nothing in the
        // result and are not reported.
        if (scratchDepth_ > 0) return;
        result_.warnings.push_back(
            SvgProblem{file_, Line(node), Describe(node), attribute, node.attribute(attribute).value(), message}.Text());
    }

    // The extreme points of a circle or ellipse must be floats too.
    void RadiusFits(pugi::xml_node node, const char *attribute, double cx, double cy, double r) const {
        // One sum covers both extremes of an axis: a centre at -5 with radius 3 reaches from -8 to
        // -2, and 5 + 3 = 8 bounds both.
        if (!FitsFloat(std::fabs(cx) + r) || !FitsFloat(std::fabs(cy) + r))
            Fail(node, attribute, std::string("reaches from the centre ") + kBeyondFloatRange);
    }

    // Images have a known box, which the effect can measure.
    std::optional<Extent> ImageExtent(pugi::xml_node node, const Geom::Affine &ctm) const {
        if (std::strcmp(node.name(), "image") != 0 && std::strcmp(node.name(), "foreignObject") != 0)
            return std::nullopt;
        try {
            // The box is placed with the element's own transform included, since the extent is
            // measured in document points.
            const Geom::Affine transform = TransformOf(node) * ctm;
            double x = ParseLength(node.attribute("x").as_string("0")), y = ParseLength(node.attribute("y").as_string("0"));
            double w = ParseLength(node.attribute("width").as_string("0"));
            double h = ParseLength(node.attribute("height").as_string("0"));
            // An absent width or height reads as 0, so an image sized by its file alone has no
            // extent.
            if (w <= 0 || h <= 0) return std::nullopt;
            const CubicOutline box = RectOutline(x, y, w, h, 0, 0);
            if (!OutlinesFitFloat({box}, transform * toPoints_)) return std::nullopt;
            Extent extent;
            extent.Add(PathExtent(OutlineAnchors(box, transform * toPoints_), true));
            return extent;
        } catch (const std::runtime_error &) {
            return std::nullopt;  // kept unchanged anyway; it just has no measurable extent
        }
    }

    // The extent of a group this host keeps unchanged, from the shapes it holds.
    std::optional<Extent> GroupExtent(pugi::xml_node node, const SvgStyle &style, const Geom::Affine &transform,
                                      bool inSource) {
        // Imports the children into a group outside the drawing, takes its bounds and disposes of
        // it. Names and styles used on the way stay in the tables.
        VxArtRef scratch = document_.NewDetachedGroup();
        // A counter rather than a flag, because a kept group may hold another one that is measured
        // in turn. While it is above zero, no warnings, origins, names, paint frames or instances
        // are recorded.
        ++scratchDepth_;
        SvgStyle inner = style;
        // The children start from a style without the property for which the group itself is being
        // kept.
        inner.unmodelled.clear();
        ImportChildren(node, scratch, inner, transform, inSource);
        VxRect bounds{};
        document_.Bounds(scratch, &bounds);
        document_.Dispose(scratch);
        --scratchDepth_;
        // A left edge beyond the right one marks bounds that nothing was added to, so the group
        // has no extent to report.
        if (bounds.left > bounds.right) return std::nullopt;
        Extent extent;
        extent.Add(bounds.left, bounds.bottom);
        extent.Add(bounds.right, bounds.top);
        return extent;
    }

    void AddKept(pugi::xml_node node, const std::string &reason, const std::optional<SvgProblem> &problem = {}) {
        // The problem is filled in when a bad value was the cause and stays empty when the element
        // is merely outside the model.
        if (scratchDepth_ == 0) result_.kept.push_back({Line(node), Describe(node), reason, problem});
    }

    // Opaque art holding the element as written; when its ancestors' transform
    // or inherited properties were flattened into the model, a wrapper group
    // carries them so that the element looks the same on export.
    VxArtRef Keep(pugi::xml_node node, VxArtRef group, const SvgStyle &parentStyle, const Geom::Affine &ctm,
              const std::string &reason, std::optional<Extent> extent, const std::optional<SvgProblem> &problem = {}) {
        AddKept(node, reason, problem);
        pugi::xml_document holder;
        pugi::xml_node top = holder;
        // An element with nothing to carry is stored bare. An extent alone also calls for the
        // wrapper, since its bounds attribute is where a later import finds the size again.
        const bool wrap = !IsIdentity(ctm) || !parentStyle.inheritedText.empty() || (extent && !extent->empty());
        if (wrap) {
            top = holder.append_child("g");
            top.append_attribute((std::string(kFormixPrefix) + ":kept").c_str()) = node.name();
            // The transform of the ancestors only. The element's own is still among its attributes
            // in the copy below, and would act twice if it were included here.
            if (!IsIdentity(ctm)) top.append_attribute("transform") = FormatMatrix(ctm).c_str();
            for (const auto &[property, value] : parentStyle.inheritedText)
                top.append_attribute(property.c_str()) = value.c_str();
            if (extent && !extent->empty()) {
                // Nine significant digits are enough to tell any two floats apart, so the bounds
                // survive the round trip. The order is left, top, right, bottom, as KeepWrapped
                // reads them.
                char text[120];
                std::snprintf(text, sizeof text, "%.9g %.9g %.9g %.9g", float(extent->left), float(extent->top),
                              float(extent->right), float(extent->bottom));
                top.append_attribute((std::string(kFormixPrefix) + ":bounds").c_str()) = text;
            }
        }
        top.append_copy(node);
        std::ostringstream payload;
        // Raw output adds no indentation, which inside text would show up as extra spaces.
        holder.print(payload, "", pugi::format_raw | pugi::format_no_declaration);
        // The element's own id or nothing: no name is generated for opaque art, and Remember skips
        // it when the id is empty.
        const char *id = node.attribute("id").value();
        VxArtRef made = document_.AddOpaque(group, payload.str(), id);
        if (extent && !extent->empty()) document_.FindArtMutable(made)->SetOpaqueBounds(extent->ToRect());
        RecordOrigin(made, node, ctm);
        Remember(made);
        return made;
    }

    // Text is kept as written, with the box pango lays it out in and its
    // paint, so that its outline has a size and a colour.
    void KeepText(pugi::xml_node node, VxArtRef group, const SvgStyle &parentStyle, const Geom::Affine &ctm) {
        SvgStyle style = StyleOf(node, parentStyle);
        if (style.displayNone) {
            Keep(node, group, parentStyle, ctm, "display is none", std::nullopt);
            return;
        }
        const Geom::Affine transform = TransformOf(node) * ctm;
        // Needed before x and y are read just below, as they may be given in em.
        fontSize_ = style.fontSize;
        auto first = [&](const char *attribute, Axis axis) {
            std::string error;
            std::vector<double> numbers = ParseNumberListUpToError(node.attribute(attribute).value(), &error);
            // x and y may list one position per character; the first places the start of the text.
            // "10 20 30" gives 10.
            if (error.empty() && !numbers.empty()) return numbers[0];
            std::string text = node.attribute(attribute).value();
            // Reached when the value is not a plain list of numbers, as in "1em 2em". The first
            // item, "1em", is cut out to be read as a length; an empty value means 0.
            text = text.substr(0, text.find_first_of(" ,"));
            if (text.empty()) return 0.0;
            // Length reads from an attribute, so the cut-out text is put on a throwaway element
            // for it.
            pugi::xml_document scratch;
            pugi::xml_node holder = scratch.append_child("t");
            holder.append_attribute("v") = text.c_str();
            return Length(holder, "v", 0, axis);
        };
        const double x = first("x", Axis::X), y = first("y", Axis::Y);
        auto inherited = [&](const char *property) {
            auto found = style.inheritedText.find(property);
            return found == style.inheritedText.end() ? std::string() : found->second;
        };
        TextFont font;
        font.family = inherited("font-family");
        font.size = style.fontSize;
        const std::string weight = inherited("font-weight");
        // Keywords and numbers both occur: 600 and above count as bold, 400 and 500 do not.
        font.bold = weight == "bold" || weight == "bolder" || (!weight.empty() && std::isdigit((unsigned char)weight[0]) && std::atoi(weight.c_str()) >= 600);
        const std::string slant = inherited("font-style");
        font.italic = slant == "italic" || slant == "oblique";
        font.anchor = inherited("text-anchor");
        std::optional<Extent> extent;
        // Text that cannot be measured is still kept, just without a size.
        if (std::optional<Geom::Rect> box = MeasureText(node, x, y, font)) {
            extent.emplace();
            // The box is mapped with the element's own transform, while Keep below gets the
            // parent's, which is the part its wrapper has to carry.
            extent->Add(PathExtent(OutlineAnchors(RectOutline(box->left(), box->top(), box->width(), box->height(), 0, 0),
                                                  transform * toPoints_),
                                   true));
        }
        VxArtRef made = Keep(node, group, parentStyle, ctm, "<text> is kept as written", extent);
        const double strokeScale = std::sqrt(std::fabs((transform * toPoints_).det()));
        // The style is set after Keep has made the art. It does not change the markup, which holds
        // the text's own paint.
        document_.SetStyle(made, StyleRef(ToArtStyle(style, strokeScale)));
    }

    // A wrapper written by an earlier export: the same opaque art again.
    void KeepWrapped(pugi::xml_node node, VxArtRef group, const Geom::Affine &ctm) {
        // The wrapper holds the element it was made for. That element is the one reported and the
        // one whose id names the art.
        pugi::xml_node inner = node.first_child();
        while (inner && inner.type() != pugi::node_element) inner = inner.next_sibling();
        AddKept(inner ? inner : node, "kept unchanged as before");
        std::ostringstream payload;
        pugi::xml_document holder;
        // The wrapper is copied as it stands, with no new one around it, so repeated imports and
        // exports do not pile up layers.
        pugi::xml_node copy = holder.append_copy(node);
        // The payload always uses vxhost's own prefix, whatever this file bound.
        if (prefix_ != std::string(kFormixPrefix) + ":") {
            for (const char *local : {"kept", "bounds"}) {
                if (pugi::xml_attribute a = copy.attribute(Ours(local).c_str())) {
                    a.set_name((std::string(kFormixPrefix) + ":" + local).c_str());
                }
            }
        }
        holder.print(payload, "", pugi::format_raw | pugi::format_no_declaration);
        const char *id = inner ? inner.attribute("id").value() : "";
        VxArtRef made = document_.AddOpaque(group, payload.str(), id);
        // Bounds are optional, and without them the art has no extent. Present but malformed ones
        // are an error.
        if (const char *bounds = OurAttribute(node, "bounds")) {
            std::vector<double> b;
            try {
                b = ParseNumberList(bounds);
            } catch (const SvgValueError &e) {
                Fail(node, Ours("bounds").c_str(), e.what());
            }
            if (b.size() != 4) Fail(node, Ours("bounds").c_str(), "needs four numbers: left, top, right, bottom");
            document_.FindArtMutable(made)->SetOpaqueBounds(VxRect{float(b[0]), float(b[1]), float(b[2]), float(b[3])});
        }
        RecordOrigin(made, node, ctm);
        Remember(made);
    }

    DictionaryEntries ReadEntries(pugi::xml_node list) const {
        DictionaryEntries entries;
        if (!list) return entries;
        // Entries are appended in file order and repeated keys are not merged. An absent list has
        // returned empty above.
        for (pugi::xml_node entry = list.first_child(); entry; entry = entry.next_sibling()) {
            if (entry.type() != pugi::node_element) continue;
            // The list is read strictly: a foreign element, an empty key or an unknown type
            // throws, and the whole instance is then kept as opaque art rather than taken with
            // part of its values.
            if (!IsOurs(entry, "entry")) Fail(entry, nullptr, "is not an " + Ours("entry") + " element");
            const std::string key = entry.attribute("key").value();
            const std::string type = entry.attribute("type").value();
            const char *value = entry.attribute("value").value();
            if (key.empty()) Fail(entry, "key", "is empty; every entry needs a key");
            try {
                std::optional<DictionaryValue> read = ParseEntryValue(type, value);
                if (!read) Fail(entry, "type", "is not one of integer, real, boolean, string");
                entries.emplace_back(key, std::move(*read));
            } catch (const SvgValueError &e) {
                Fail(entry, "value", e.what());
            }
        }
        return entries;
    }

    void ImportInstance(pugi::xml_node node, VxArtRef group, const SvgStyle &parentStyle, const Geom::Affine &ctm) {
        ImportedInstance instance;
        instance.effectName = OurAttribute(node, "effect");
        instance.line = Line(node);
        if (instance.effectName.empty()) Fail(node, Ours("effect").c_str(), "is empty; it names the live effect");
        pugi::xml_node source;
        // Children other than these three kinds, the drawn result among them, are passed over, as
        // the art is taken from the source. If a kind occurs twice, the later one counts.
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (IsOurs(child, "parameters")) instance.parameters = ReadEntries(child);
            if (IsOurs(child, "instance-info")) instance.instanceInfo = ReadEntries(child);
            if (child.name() == std::string("g") && OurAttribute(child, "role") &&
                std::strcmp(OurAttribute(child, "role"), "source") == 0)
                source = child;
        }
        if (!source) Fail(node, nullptr, "is a live-effect instance without its source artwork (" + Ours("role") +
                                             "=\"source\" group)");
        pugi::xml_node art;
        int elements = 0;
        // Comments and text are not counted, so a commented source still holds one element.
        for (pugi::xml_node child = source.first_child(); child; child = child.next_sibling())
            if (child.type() == pugi::node_element) {
                art = child;
                ++elements;
            }
        if (elements != 1)
            Fail(source, nullptr, "holds " + std::to_string(elements) + " elements; the source artwork is one element");
        // The instance group's own style and transform frame its source.
        SvgStyle style = StyleOf(node, parentStyle);
        // Takes in the instance group's own transform, whereas the origin recorded further down
        // gets the plain ctm, since it describes the instance group's tag.
        Geom::Affine transform = TransformOf(node) * ctm;
        const Art *holder = document_.FindArt(group);
        const size_t before = holder->children.size();
        // The source goes through the same route as other elements, so one with a bad value
        // arrives as opaque art and still serves as the instance's art. The last argument makes
        // names come from the hidden ids.
        ImportOrKeep(art, group, style, transform, true);
        holder = document_.FindArt(group);
        // The art is found as the last child of the group, which is right only if exactly one was
        // added.
        if (holder->children.size() != before + 1) Fail(art, nullptr, "could not be taken as source artwork");
        instance.art = holder->children.back();
        const std::string id = node.attribute("id").value();
        Art *imported = document_.FindArtMutable(instance.art);
        // The instance's id takes precedence over the hidden id of its source. The entry under the
        // old name is erased first, or that name would still lead to this art.
        if (!id.empty() && imported->name != id) {
            result_.byName.erase(imported->name);
            imported->name = id;
        }
        Remember(instance.art);
        if (scratchDepth_ == 0) {
            // Moves the origin from the source element to the instance's group. The place of the
            // source element is kept beside it in hiddenBegin.
            RecordOrigin(instance.art, node, ctm);
            if (auto found = source_->origins.find(instance.art); found != source_->origins.end())
                found->second.hiddenBegin = Begin(art);
        }
        if (scratchDepth_ == 0) result_.instances.push_back(std::move(instance));
    }

    std::string file_;
    Document &document_;
    // Shared, because the result holds it after the importer is gone.
    std::shared_ptr<SvgSource> source_;
    pugi::xml_document xml_;
    std::vector<size_t> newlines_;
    CssStyleSheet sheet_;
    double viewport_[2] = {300, 150};  // what % lengths are measured against
    double fontSize_ = 12;             // of the element being read, for em and ex
    bool utf8_ = true;                 // offsets map to the file's bytes (not for other encodings)
    Geom::Affine toPoints_ = Geom::identity();
    std::string prefix_;  // "formix:" when the file binds vxhost's namespace
    // Ids of the file plus the names generated so far. Run hands it to the source record at the
    // end, after which no name may be made.
    IdSet taken_;
    int generated_ = 0;
    // Above zero while GroupExtent measures.
    int scratchDepth_ = 0;
    std::unordered_map<std::string, VxArtStyleRef> styles_;  // by the style's bytes
    struct RecentStyle {
        unsigned char bytes[sizeof(ArtStyle)] = {};
        // 0 marks a slot that has not been filled yet.
        VxArtStyleRef ref = 0;
    };
    static constexpr size_t kRecentStyles = 4;
    RecentStyle recentStyles_[kRecentStyles];
    size_t nextRecentStyle_ = 0;
    mutable std::vector<PresentationAttribute> presentation_;  // StyleOf's, kept for the next element
    ImportedSvg result_;
};

}  // namespace

ImportedSvg ImportSvgText(const std::string &text, const std::string &fileName, Document &document) {
    // A file refused as a whole, for malformed XML, a wrong root or too deep nesting, throws
    // before any art is made, so the document is unchanged then. The file name serves the messages
    // only; nothing is opened here.
    return Importer(ReadSvgText(text, fileName), fileName, document).Run();
}

ImportedSvg ImportSvgFile(const std::string &path, Document &document, uint64_t inputLimit) {
    // A path of "-" stands for standard input, which gets a readable name in the messages.
    const std::string name = path == "-" ? kStandardInputName : path;
    std::string text, why;
    if (!ReadInputFile(path, inputLimit, &text, &why, true)) throw SvgError({name, 0, {}, {}, {}, "cannot be read: " + why});
    // The file's text is handed on, not copied: a large drawing is held once.
    return Importer(ReadSvgText(std::move(text), name), name, document).Run();
}

}  // namespace vx
