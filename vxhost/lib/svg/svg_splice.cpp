#include "svg/svg_splice.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <deque>
#include <set>

#include "core/shortest_float.h"
#include "svg/instance_entries.h"
#include "svg/svg_error.h"
#include "svg/svg_markup.h"
#include "svg/svg_values.h"
#include "svg/xml_scan.h"

namespace vx {

namespace {

void AppendNumber(std::string &out, double value) {
    float f = float(value);
    if (f == 0.0f || !std::isfinite(f)) f = 0.0f;  // -0 reads as 0
    char text[kShortestFloatChars];
    out.append(text, size_t(WriteShortestFloat(text, f) - text));
}

bool NeedsEscape(char c) { return c == '&' || c == '<' || c == '>' || c == '"' || c == '\n' || c == '\t' || c == '\r'; }

void AppendEscaped(std::string &out, std::string_view text) {
    // Most values hold nothing to escape: they go in one piece.
    size_t plain = 0;
    while (plain < text.size() && !NeedsEscape(text[plain])) ++plain;
    out.append(text.substr(0, plain));
    for (char c : text.substr(plain)) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\n': out += "&#10;"; break;
            case '\t': out += "&#9;"; break;
            case '\r': out += "&#13;"; break;
            default: out += c;
        }
    }
}

void AppendAttribute(std::string &out, std::string_view name, std::string_view value) {
    out += ' ';
    out += name;
    out += "=\"";
    AppendEscaped(out, value);
    out += '"';
}

std::string ColorText(const VxColor &c) {
    if (c.kind == kVxColorGray) return FormatColor({c.c[0], c.c[0], c.c[0]});
    if (c.kind == kVxColorCMYK)
        return FormatColor({(1 - c.c[0]) * (1 - c.c[3]), (1 - c.c[1]) * (1 - c.c[3]), (1 - c.c[2]) * (1 - c.c[3])});
    return FormatColor({c.c[0], c.c[1], c.c[2]});
}

std::string NumberText(double value) {
    std::string text;
    AppendNumber(text, value);
    return text;
}

}  // namespace

struct SpliceEdit {
    size_t begin = 0, end = 0;  // bytes of the original replaced (end == begin: an insertion)
    // What replaces them, unless an instance is written there (null then: a drawing of
    // many objects holds one edit for each).
    std::unique_ptr<std::string> text;
    // An instance, written only when the file is: its place was found before.
    const SplicedInstance *instance = nullptr;
    const Geom::Affine *parentCtm = nullptr;  // an origin's, which outlives the splice
    std::string_view hidden;  // the hidden original the file held for it
    std::string_view name;    // the id its group is written with (the art's, or one made unique)
    bool fromFile = false;    // its source has an element in the file
};

namespace {

const Geom::Affine kIdentity = Geom::identity();

// Most objects sit in the root's own space: the identity is its own inverse, exactly.
Geom::Affine InverseOf(const Geom::Affine &m) { return m == kIdentity ? m : m.inverse(); }

// Below this the edited text is gathered before it goes to the sink.
constexpr size_t kSinkBlock = 1 << 18;

}  // namespace

class SvgSplicer {
public:
    SvgSplicer(const Document &document, const DictionaryStore &dictionaries, const ImportedSvg &svg,
            const SpliceOptions &options)
        : document_(document), dictionaries_(dictionaries), svg_(svg), source_(*svg.source), options_(options),
          prefix_(source_.prefix.empty() ? std::string(kFormixPrefix) + ":" : source_.prefix),
          prefixedId_(prefix_ + "id"),
          scale_(source_.pointsPerUserUnit) {}

    // Finds every instance's place and name; throws SvgError for one that has none. Instances
    // must outlive the splicer.
    void Prepare(const std::vector<SplicedInstance> &instances) {
        const std::string &original = source_.text.original;
        edits_.reserve(instances.size() + 1);
        for (const SplicedInstance &instance : instances) {
            const Art *display = document_.FindArt(instance.display);
            if (!display) continue;
            SpliceEdit edit;
            edit.instance = &instance;
            edit.parentCtm = &kIdentity;
            auto origin = source_.origins.find(instance.source);
            edit.fromFile = origin != source_.origins.end();
            if (edit.fromFile) {
                edit.begin = origin->second.begin;
                edit.end = ElementEnd(original, edit.begin);
                edit.parentCtm = &origin->second.parentCtm;
                if (origin->second.hiddenBegin != kNoOffset) {
                    size_t end = ElementEnd(original, origin->second.hiddenBegin);
                    if (end != kNoOffset)
                        edit.hidden = std::string_view(original).substr(origin->second.hiddenBegin,
                                                                        end - origin->second.hiddenBegin);
                }
            } else {
                StartPlacing();
                if (!PlaceAfterSibling(instance.display, instances, &edit.begin, &edit.parentCtm))
                    throw SvgError({{}, 0, "the object \"" + display->name + "\"", {}, {},
                                    "has no place in the file to be written at"});
                edit.end = edit.begin;
            }
            if (edit.end == kNoOffset)
                throw SvgError({{}, 0, "the object \"" + display->name + "\"", {}, {},
                                "is an element whose end cannot be found in the file"});
            edit.name = display->name.empty() ? document_.FindArt(instance.source)->name : display->name;
            if (!edit.fromFile && !edit.name.empty()) {
                // A new object (a blend step) takes a name no id of the file uses.
                std::string name(edit.name);
                for (int n = 2; source_.ids.count(name) || written_.count(name); ++n)
                    name = std::string(edit.name) + "-" + std::to_string(n);
                madeNames_.push_back(std::move(name));
                edit.name = madeNames_.back();
            }
            edits_.push_back(std::move(edit));
            if (placing_) Placed(edits_.size() - 1);
        }
        written_.clear();
        placedEdit_.clear();
        const size_t instanceEdits = edits_.size();
        Restore(instances, &edits_);
        if (!options_.flatten && source_.prefix.empty() && source_.rootTagClose != kNoOffset && !edits_.empty()) {
            SpliceEdit declaration;
            declaration.begin = declaration.end =
                original[source_.rootTagClose - 1] == '/' ? source_.rootTagClose - 1 : source_.rootTagClose;
            declaration.text =
                std::make_unique<std::string>(" xmlns:" + std::string(kFormixPrefix) + "=\"" + kFormixNamespaceUri + "\"");
            edits_.push_back(std::move(declaration));
        }
        // In file order, equal places in the order made. The instances come in the drawing's
        // order, which is nearly always the file's: then the few other edits are put in their
        // places, without sorting (and a sort's buffer as large as the edits) at all.
        auto before = [](const SpliceEdit &a, const SpliceEdit &b) { return a.begin < b.begin; };
        if (!std::is_sorted(edits_.begin(), edits_.begin() + long(instanceEdits), before) ||
            edits_.size() - instanceEdits > 64) {
            std::stable_sort(edits_.begin(), edits_.end(), before);
            return;
        }
        std::vector<SpliceEdit> others(std::make_move_iterator(edits_.begin() + long(instanceEdits)),
                                       std::make_move_iterator(edits_.end()));
        edits_.resize(instanceEdits);
        for (SpliceEdit &other : others) {
            auto at = std::upper_bound(edits_.begin(), edits_.end(), other, before);
            edits_.insert(at, std::move(other));
        }
    }

    // Writes the edited file in order, in blocks.
    void Write(OutputSink &sink) {
        const std::string &original = source_.text.original;
        std::string block;
        block.reserve(2 * kSinkBlock);
        auto pass = [&](std::string_view text) {
            if (block.size() + text.size() > kSinkBlock) {
                sink.Write(block);
                block.clear();
                if (text.size() > kSinkBlock) {
                    sink.Write(text);
                    return;
                }
            }
            block.append(text);
        };
        size_t copied = 0;
        for (const SpliceEdit &edit : edits_) {
            if (edit.begin < copied) continue;  // inside an element replaced already (cannot happen for chosen objects)
            pass(std::string_view(original).substr(copied, edit.begin - copied));
            if (edit.instance) {
                WriteInstance(edit, &block);
                if (block.size() > kSinkBlock) {
                    sink.Write(block);
                    block.clear();
                }
            } else if (edit.text) {
                pass(*edit.text);
            }
            copied = edit.end;
        }
        pass(std::string_view(original).substr(copied));
        sink.Write(block);
    }

private:
    // An object the file held as an instance whose effect the host has since
    // removed (its source is back in the drawing) is written as its hidden
    // original, ids restored: the element exactly as it was before the effect.
    void Restore(const std::vector<SplicedInstance> &instances, std::vector<SpliceEdit> *edits) {
        if (svg_.instances.empty()) return;  // only instances read back hold hidden originals
        const std::string &original = source_.text.original;
        const std::string hiddenId = prefix_ + "id=\"";
        for (const auto &[art, origin] : source_.origins) {
            if (origin.hiddenBegin == kNoOffset || !document_.IsLive(art) || document_.TopOf(art) != document_.Root())
                continue;
            if (std::any_of(instances.begin(), instances.end(), [art = art](const SplicedInstance &i) { return i.source == art; }))
                continue;
            size_t hiddenEnd = ElementEnd(original, origin.hiddenBegin), end = ElementEnd(original, origin.begin);
            if (hiddenEnd == kNoOffset || end == kNoOffset) continue;
            SpliceEdit edit;
            edit.begin = origin.begin;
            edit.end = end;
            edit.text = std::make_unique<std::string>();
            std::string_view hidden = std::string_view(original).substr(origin.hiddenBegin, hiddenEnd - origin.hiddenBegin);
            for (size_t at = 0; at < hidden.size();) {
                size_t found = hidden.find(hiddenId, at);
                bool attribute = found != std::string_view::npos && found > 0 &&
                                 (hidden[found - 1] == ' ' || hidden[found - 1] == '\t' || hidden[found - 1] == '\n' ||
                                  hidden[found - 1] == '\r');
                size_t stop = found == std::string_view::npos ? hidden.size() : found;
                edit.text->append(hidden.substr(at, stop - at));
                if (found == std::string_view::npos) break;
                edit.text->append(attribute ? "id=\"" : hiddenId);
                at = found + hiddenId.size();
            }
            edits->push_back(std::move(edit));
        }
    }

    // A new object (made by the host, such as a blend step) goes after the
    // nearest earlier sibling that has a place in the file.
    bool PlaceAfterSibling(VxArtRef display, const std::vector<SplicedInstance> &instances, size_t *at,
                           const Geom::Affine **parentCtm) {
        const Art *art = document_.FindArt(display);
        const Art *parent = art ? document_.FindArt(art->parent) : nullptr;
        if (!parent) return false;
        auto self = std::find(parent->children.begin(), parent->children.end(), display);
        for (auto it = self; it != parent->children.begin();) {
            --it;
            if (auto placed = placedEdit_.find(*it); placed != placedEdit_.end()) {
                *at = edits_[placed->second].end;
                *parentCtm = edits_[placed->second].parentCtm;
                return true;
            }
            VxArtRef source = *it;
            for (const SplicedInstance &other : instances)
                if (other.display == *it) source = other.source;
            if (auto origin = source_.origins.find(source); origin != source_.origins.end()) {
                size_t end = ElementEnd(source_.text.original, origin->second.begin);
                if (end == kNoOffset) return false;
                *at = end;
                *parentCtm = &origin->second.parentCtm;
                return true;
            }
        }
        return false;
    }

    // Where the instances placed so far went and which ids they took, kept only from the first
    // new object on (most runs have none): a new object goes after one of them, under an id
    // none of them has.
    void StartPlacing() {
        if (placing_) return;
        placing_ = true;
        for (size_t i = 0; i < edits_.size(); ++i) Placed(i);
    }
    void Placed(size_t edit) {
        placedEdit_[edits_[edit].instance->display] = edit;
        written_.insert(std::string(edits_[edit].name));
    }

    // The text of one dictionary's entries, kept with what it was made from: most instances hold
    // the same parameters as the one before, and then the text is the same.
    struct EntriesText {
        std::vector<std::pair<std::string, DictionaryValue>> entries;
        std::string text;
        bool made = false;
    };

    static bool SameEntries(const EntriesText &kept, const Dictionary &dictionary) {
        if (!kept.made || kept.entries.size() != dictionary.entries.size()) return false;
        auto k = kept.entries.begin();
        for (const auto &[key, value] : dictionary.entries) {
            if (k->first != key || !(k->second == value)) return false;
            ++k;
        }
        return true;
    }

    void WriteEntries(std::string &out, const char *local, VxRef dictionaryRef, EntriesText &kept) {
        const Dictionary *dictionary = dictionaries_.Find(dictionaryRef);
        if (!dictionary || dictionary->entries.empty()) return;
        if (!SameEntries(kept, *dictionary)) {
            kept.entries.clear();
            std::string &text = kept.text;
            text.clear();
            text += '<';
            text += prefix_;
            text += local;
            text += '>';
            for (const auto &[key, value] : dictionary->entries) {
                kept.entries.emplace_back(key, value);
                text += '<';
                text += prefix_;
                text += "entry";
                AppendAttribute(text, "key", key);
                AppendAttribute(text, "type", EntryTypeName(TypeOf(value)));
                AppendAttribute(text, "value", EntryValueText(value));
                text += "/>";
            }
            text += "</";
            text += prefix_;
            text += local;
            text += '>';
            kept.made = true;
        }
        out += kept.text;
    }

    // The instance group's effect attribute, made once for each effect name in turn.
    const std::string &EffectAttribute(std::string_view effectName) {
        if (!effectAttributeMade_ || effectAttributeFor_ != effectName) {
            effectAttribute_.clear();
            AppendAttribute(effectAttribute_, prefix_ + "effect", effectName);
            effectAttributeFor_ = std::string(effectName);
            effectAttributeMade_ = true;
        }
        return effectAttribute_;
    }

    void WriteInstance(const SpliceEdit &edit, std::string *out) {
        const SplicedInstance &instance = *edit.instance;
        const Art &display = *document_.FindArt(instance.display);
        currentSource_ = instance.source;
        parentInverse_ = InverseOf(*edit.parentCtm);
        std::string &text = *out;
        text += "<g";
        if (!edit.name.empty()) AppendAttribute(text, "id", edit.name);
        if (!options_.flatten) text += EffectAttribute(instance.effectName);
        text += '>';
        if (!options_.flatten) {
            WriteEntries(text, "parameters", instance.parameters, parametersText_);
            if (instance.instanceInfo) WriteEntries(text, "instance-info", instance.instanceInfo, instanceInfoText_);
            if (sourceStart_.empty()) {
                sourceStart_ = "<g";
                AppendAttribute(sourceStart_, prefix_ + "role", "source");
                sourceStart_ += " display=\"none\">";
            }
            text += sourceStart_;
            if (!edit.hidden.empty() && !instance.sourceChanged) {
                text.append(edit.hidden);
            } else if (edit.fromFile && !instance.sourceChanged) {
                AppendRenamingAttribute(text, std::string_view(source_.text.original).substr(edit.begin, edit.end - edit.begin),
                                        "id", prefixedId_);
            } else {
                WriteArt(text, instance.source, true, 0);
            }
            text += "</g>";
        }
        for (VxArtRef child : display.children) WriteArt(text, child, false, 0);
        text += "</g>";
    }

    // The user space a path painted with style is written in: the element
    // its paint came from when that paint carries what the model does not.
    const PaintFrame *FrameOf(VxArtStyleRef style) const {
        auto found = source_.paintFrames.find(style);
        if (found == source_.paintFrames.end() || found->second.ctm.isSingular()) return nullptr;
        return &found->second;
    }

    void WritePath(std::string &out, const std::vector<const Art *> &subpaths, VxArtStyleRef styleRef,
                   const std::string &id) {
        const PaintFrame *frame = FrameOf(styleRef);
        const Geom::Affine frameCtm = frame ? frame->ctm : Geom::identity();
        const Geom::Affine toFrame = Geom::Affine(1 / scale_, 0, 0, -1 / scale_, 0, 0) * InverseOf(frameCtm);
        out += "<path";
        if (!id.empty()) AppendAttribute(out, prefixedId_, id);
        const Geom::Affine placement = frameCtm * parentInverse_;
        if (!placement.isIdentity(1e-12)) {
            out += " transform=\"matrix(";
            for (int i = 0; i < 6; ++i) {
                if (i) out += ' ';
                AppendNumber(out, placement[i]);
            }
            out += ")\"";
        }
        out += " d=\"";
        bool first = true;
        for (const Art *path : subpaths) {
            if (!path->anchors.empty() && !first) out += ' ';
            first = false;
            AppendPathData(out, path->anchors, path->closed, toFrame);
        }
        out += '"';
        WritePaint(out, styleRef, frame, std::sqrt(std::fabs(frameCtm.det())) * scale_);
        out += "/>";
    }

    // Path data is written straight into room made for it at the end of the text: a segment
    // takes at most kSegmentChars (" C " and three points of two numbers).
    static constexpr size_t kSegmentChars = 3 + 3 * (2 * kShortestFloatChars + 2);

    static char *Put(char *at, const char *text, size_t size) {
        std::memcpy(at, text, size);
        return at + size;
    }

    static char *PutNumber(char *at, double value) {
        float f = float(value);
        if (f == 0.0f || !std::isfinite(f)) f = 0.0f;  // -0 reads as 0
        return WriteShortestFloat(at, f);
    }

    static char *PutPoint(char *at, VxPoint p, const Geom::Affine &m) {
        Geom::Point q = Geom::Point(p.x, p.y) * m;
        at = PutNumber(at, q.x());
        *at++ = ' ';
        return PutNumber(at, q.y());
    }

    static bool Same(VxPoint a, VxPoint b) { return a.x == b.x && a.y == b.y; }

    static char *PutSegment(char *at, const VxAnchor &from, const VxAnchor &to, const Geom::Affine &m) {
        if (Same(from.out, from.p) && Same(to.in, to.p)) return PutPoint(Put(at, " L ", 3), to.p, m);
        at = PutPoint(Put(at, " C ", 3), from.out, m);
        *at++ = ' ';
        at = PutPoint(at, to.in, m);
        *at++ = ' ';
        return PutPoint(at, to.p, m);
    }

    void AppendPathData(std::string &out, const ThinVector<VxAnchor> &anchors, bool closed, const Geom::Affine &m) {
        if (anchors.empty()) return;
        const size_t start = out.size();
        out.resize(start + (anchors.size() + 1) * kSegmentChars + 4);
        char *const begin = &out[0];
        char *at = Put(begin + start, "M ", 2);
        at = PutPoint(at, anchors[0].p, m);
        for (size_t i = 1; i < anchors.size(); ++i) at = PutSegment(at, anchors[i - 1], anchors[i], m);
        if (closed) {
            if (anchors.size() > 1 && !(Same(anchors.back().out, anchors.back().p) && Same(anchors[0].in, anchors[0].p)))
                at = PutSegment(at, anchors.back(), anchors[0], m);
            at = Put(at, " Z", 2);
        }
        out.resize(size_t(at - begin));
    }

    // The model's paint, with what the model cannot hold carried over as written. Paint of the
    // model alone (no frame) depends only on the style's values and the scale: the texts of the
    // last few such paints are kept, as most outlines are painted as one shortly before.
    void WritePaint(std::string &out, VxArtStyleRef styleRef, const PaintFrame *frame, double frameScale) {
        const ArtStyle *style = document_.FindStyle(styleRef);
        if (frame) return MakePaint(out, style, frame, frameScale);
        for (const PlainPaint &kept : plainPaints_)
            if (kept.made && kept.styled == (style != nullptr) && kept.frameScale == frameScale &&
                (!style || std::memcmp(&kept.style, style, sizeof *style) == 0)) {
                out += kept.text;
                return;
            }
        {
            PlainPaint &kept = plainPaints_[nextPlainPaint_];
            nextPlainPaint_ = (nextPlainPaint_ + 1) % kKeptPlainPaints;
            kept.text.clear();
            MakePaint(kept.text, style, nullptr, frameScale);
            kept.made = true;
            kept.styled = style != nullptr;
            if (style) std::memcpy(&kept.style, style, sizeof *style);
            kept.frameScale = frameScale;
            out += kept.text;
        }
    }

    void MakePaint(std::string &out, const ArtStyle *style, const PaintFrame *frame, double frameScale) {
        std::vector<std::pair<std::string, std::string>> &attributes = paintAttributes_;  // kept for the next path
        attributes.clear();
        auto set = [&](const std::string &name, std::string value) {
            for (auto &a : attributes)
                if (a.first == name) {
                    a.second = std::move(value);
                    return;
                }
            attributes.emplace_back(name, std::move(value));
        };
        if (!style) {
            set("fill", "none");  // art without a style draws nothing (the model's "no paint")
        } else {
            const VxPaint &paint = style->paint;
            const bool fills = paint.fillOn && paint.fill.kind != kVxColorNone;
            const bool strokes = paint.strokeOn && paint.stroke.kind != kVxColorNone;
            set("fill", fills ? ColorText(paint.fill) : "none");
            if (fills && style->fillOpacity != 1.0f) set("fill-opacity", NumberText(style->fillOpacity));
            if (fills && style->details.evenOddFill) set("fill-rule", "evenodd");
            if (strokes) {
                set("stroke", ColorText(paint.stroke));
                set("stroke-width", NumberText(frameScale > 0 ? paint.strokeWidth / frameScale : paint.strokeWidth));
                if (style->strokeOpacity != 1.0f) set("stroke-opacity", NumberText(style->strokeOpacity));
                static const char *const kCaps[] = {"butt", "round", "square"};
                static const char *const kJoins[] = {"miter", "round", "bevel"};
                if (style->details.lineCap > 0 && style->details.lineCap < 3) set("stroke-linecap", kCaps[style->details.lineCap]);
                if (style->details.lineJoin > 0 && style->details.lineJoin < 3)
                    set("stroke-linejoin", kJoins[style->details.lineJoin]);
                if (style->details.miterLimit != 4.0f && style->details.miterLimit >= 1.0f)
                    set("stroke-miterlimit", NumberText(style->details.miterLimit));
            }
            if (paint.opacity != 1.0f) set("opacity", NumberText(paint.opacity));
            if (frame) {
                const bool own = frame->leaf == currentSource_;
                for (const auto &[name, value] : frame->extras) {
                    if (name.rfind("marker", 0) == 0 && !frame->markers) continue;
                    static const char *const kOwn[] = {"filter", "clip-path", "mask", "mix-blend-mode", "isolation",
                                                       "vector-effect"};
                    // A structured binding is named through a reference: clang 14 captures no bindings.
                    const std::string &key = name;
                    if (!own && std::find_if(std::begin(kOwn), std::end(kOwn), [&](const char *o) { return key == o; }) !=
                                    std::end(kOwn))
                        continue;
                    if ((name == "fill" && !fills) || (name == "stroke" && !strokes)) continue;
                    set(name, value);
                }
            }
        }
        if (!source_.hasStyleSheet) {
            for (const auto &[name, value] : attributes) AppendAttribute(out, name, value);
            return;
        }
        // The file's style sheet would outrank presentation attributes (a rule
        // for path would repaint the outline); a style attribute outranks it.
        std::string declarations;
        for (const auto &[name, value] : attributes) {
            if (!declarations.empty()) declarations += ';';
            declarations += name + ':' + value;
        }
        AppendAttribute(out, "style", declarations);
    }

    // Art from the model, in the parent's user space; hidden originals write
    // their ids as the namespace's id.
    void WriteArt(std::string &out, VxArtRef ref, bool hidden, int depth) {
        const Art *art = document_.FindArt(ref);
        if (!art || depth > kMaxSvgNesting) return;
        const std::string id = hidden ? art->name.str() : std::string();
        switch (art->type) {
            case ArtType::Path:
                WritePath(out, {art}, art->style, id);
                return;
            case ArtType::Opaque:
                // Opaque art keeps its element, whose ids (it is a copy) do not count as ids.
                if (auto origin = source_.origins.find(ref); origin != source_.origins.end()) {
                    size_t end = ElementEnd(source_.text.original, origin->second.begin);
                    if (end != kNoOffset) {
                        std::string_view element =
                            std::string_view(source_.text.original).substr(origin->second.begin, end - origin->second.begin);
                        AppendRenamingAttribute(out, element, "id", prefixedId_);
                    }
                }
                return;
            case ArtType::Group:
                break;
        }
        if (art->compound) {
            std::vector<const Art *> subpaths;
            VxArtStyleRef style = 0;
            for (VxArtRef child : art->children)
                if (const Art *sub = document_.FindArt(child); sub && sub->type == ArtType::Path) {
                    subpaths.push_back(sub);
                    if (!style) style = sub->style;
                }
            WritePath(out, subpaths, style, id);
            return;
        }
        out += "<g";
        if (!id.empty()) AppendAttribute(out, prefixedId_, id);
        if (const ArtStyle *style = document_.FindStyle(art->style); style && style->paint.opacity != 1.0f)
            AppendAttribute(out, "opacity", NumberText(style->paint.opacity));
        out += '>';
        for (VxArtRef child : art->children) WriteArt(out, child, hidden, depth + 1);
        out += "</g>";
    }

    const Document &document_;
    const DictionaryStore &dictionaries_;
    const ImportedSvg &svg_;
    const SvgSource &source_;
    SpliceOptions options_;
    std::string prefix_;
    std::string prefixedId_;  // the namespace's id attribute
    std::vector<std::pair<std::string, std::string>> paintAttributes_;
    struct PlainPaint {
        ArtStyle style{};
        bool styled = false;
        double frameScale = 0;
        std::string text;
        bool made = false;
    };
    static constexpr size_t kKeptPlainPaints = 4;
    PlainPaint plainPaints_[kKeptPlainPaints];  // the last paints written without a frame, and their texts
    size_t nextPlainPaint_ = 0;
    EntriesText parametersText_, instanceInfoText_;
    std::string effectAttribute_, effectAttributeFor_;  // the effect attribute, and the name it was made for
    bool effectAttributeMade_ = false;
    std::string sourceStart_;  // the start tag of the hidden original's group
    double scale_;
    VxArtRef currentSource_ = 0;
    Geom::Affine parentInverse_ = Geom::identity();
    bool placing_ = false;
    std::unordered_map<VxArtRef, size_t> placedEdit_;  // display group -> its edit, while placing
    std::set<std::string> written_;                    // ids of the instance groups, while placing
    std::deque<std::string> madeNames_;                // ids made unique, which edits view
    std::vector<SpliceEdit> edits_;  // in the order of the file
};

PreparedSplice::PreparedSplice(const Document &document, const DictionaryStore &dictionaries, const ImportedSvg &svg,
                               const std::vector<SplicedInstance> &instances, const SpliceOptions &options)
    : splicer_(std::make_unique<SvgSplicer>(document, dictionaries, svg, options)) {
    splicer_->Prepare(instances);
}

PreparedSplice::~PreparedSplice() = default;

void PreparedSplice::Write(OutputSink &sink) const { splicer_->Write(sink); }

void SpliceSvg(const Document &document, const DictionaryStore &dictionaries, const ImportedSvg &svg,
               const std::vector<SplicedInstance> &instances, const SpliceOptions &options, std::string *out) {
    StringSink sink(*out);
    PreparedSplice(document, dictionaries, svg, instances, options).Write(sink);
}

}  // namespace vx
