#include "document/json_report.h"

#include <algorithm>
#include <cstring>

#include <rapidjson/prettywriter.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/shortest_float.h"
#include "core/utf8.h"

namespace vx {

nlohmann::json FloatJson(float value) {
    if (!std::isfinite(value)) return nullptr;  // JSON has no NaN or infinity
    // Nine significant digits identify any float; the double read from them prints no longer.
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", double(value));
    return std::strtod(text, nullptr);
}

static nlohmann::json PointJson(VxPoint p) { return nlohmann::json::array({FloatJson(p.x), FloatJson(p.y)}); }

bool StylePaints(const Document &doc, VxArtStyleRef style) {
    const ArtStyle *found = style ? doc.FindStyle(style) : nullptr;
    if (!found) return false;
    const VxPaint &paint = found->paint;
    return (paint.fillOn && paint.fill.kind != kVxColorNone) || (paint.strokeOn && paint.stroke.kind != kVxColorNone);
}

nlohmann::json ArtJson(const Document &doc, VxArtRef art) {
    const Art *object = doc.FindArt(art);
    if (!object) return nullptr;
    switch (object->type) {
        case ArtType::Path: {
            nlohmann::json anchors = nlohmann::json::array();
            for (const VxAnchor &a : object->anchors)
                anchors.push_back({{"p", PointJson(a.p)}, {"in", PointJson(a.in)}, {"out", PointJson(a.out)},
                                   {"corner", a.corner != 0}});
            return {{"type", "path"},
                    {"closed", object->closed},
                    {"painted", StylePaints(doc, object->style)},
                    {"anchors", std::move(anchors)}};
        }
        case ArtType::Group: {
            nlohmann::json children = nlohmann::json::array();
            for (VxArtRef child : object->children) children.push_back(ArtJson(doc, child));
            return {{"type", "group"}, {"children", std::move(children)}};
        }
        case ArtType::Opaque:
            return {{"type", "opaque"}};
    }
    return nullptr;
}

nlohmann::json DictionaryJson(const Dictionary &dictionary) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto &[key, value] : dictionary.entries) {
        switch (TypeOf(value)) {
            case EntryType::Integer: out[key] = std::get<int32_t>(value); break;
            case EntryType::Real: out[key] = FloatJson(std::get<float>(value)); break;
            case EntryType::Boolean: out[key] = std::get<bool>(value); break;
            case EntryType::String: out[key] = std::get<std::string>(value); break;
        }
    }
    return out;
}

nlohmann::json InstanceJson(const Document &doc, const DictionaryStore &store, const LiveEffectInstance &instance) {
    VxRect input{1, 0, -1, 0};
    doc.Bounds(instance.source, &input);
    const Dictionary *parameters = store.Find(instance.parameters);
    return {{"id", instance.name},
            {"code", instance.lastCode},
            {"input",
             {{"left", FloatJson(input.left)},
              {"top", FloatJson(input.top)},
              {"right", FloatJson(input.right)},
              {"bottom", FloatJson(input.bottom)}}},
            {"params", parameters ? DictionaryJson(*parameters) : nlohmann::json::object()},
            {"result", instance.result ? ArtJson(doc, instance.result) : nlohmann::json(nullptr)}};
}

nlohmann::json BuildReport(const Document &doc, const DictionaryStore &store, const LiveEffectInstances &instances) {
    nlohmann::json objects = nlohmann::json::array();
    for (const LiveEffectInstance *instance : instances.All()) objects.push_back(InstanceJson(doc, store, *instance));
    return {{"objects", std::move(objects)}};
}

// Names and string entries may come from the module, which can write any bytes: a sequence that
// is not UTF-8 is written as U+FFFD rather than ending the run.
std::string ReportText(const nlohmann::json &report) {
    return report.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

namespace {

// RapidJSON's output stream over a sink, gathering characters in blocks.
class SinkOutput {
public:
    using Ch = char;
    explicit SinkOutput(OutputSink &sink) : sink_(sink) {}
    ~SinkOutput() { Flush(); }
    void Put(char c) {
        if (used_ == sizeof block_) Flush();
        block_[used_++] = c;
    }
    void PutN(char c, size_t n) {
        while (n > 0) {
            if (used_ == sizeof block_) Flush();
            const size_t run = std::min(n, sizeof block_ - used_);
            std::memset(block_ + used_, c, run);
            used_ += run;
            n -= run;
        }
    }
    void Flush() {
        if (used_) sink_.Write(std::string_view(block_, used_));
        used_ = 0;
    }
    // Text laid out already, in one piece.
    void Write(std::string_view text) {
        if (text.size() > sizeof block_ - used_) {
            Flush();
            if (text.size() > sizeof block_) {
                sink_.Write(text);
                return;
            }
        }
        std::memcpy(block_ + used_, text.data(), text.size());
        used_ += text.size();
    }

private:
    OutputSink &sink_;
    char block_[65536];
    size_t used_ = 0;
};

// The writer indents with runs of spaces: a run goes into the block at once (found by
// argument-dependent look-up in place of RapidJSON's one character at a time).
inline void PutN(SinkOutput &out, char c, size_t n) { out.PutN(c, n); }

using ReportWriter = rapidjson::PrettyWriter<SinkOutput>;

// Keys in the order the nlohmann tree kept them (sorted), so both writers agree; the
// layout is ReportText's but for points, which stand on one line.
class StreamedReport {
public:
    StreamedReport(const Document &doc, const DictionaryStore &store, OutputSink &sink,
                   const std::map<uint32_t, VxErr> &codes)
        : doc_(doc), store_(store), codes_(codes), out_(sink), writer_(out_) {
        writer_.SetIndent(' ', 2);
    }

    void Write(const LiveEffectInstances &instances) {
        const std::vector<const LiveEffectInstance *> all = instances.All();
        writer_.StartObject();
        Key("objects");
        writer_.StartArray();
        for (const LiveEffectInstance *instance : all) Instance(*instance);
        writer_.EndArray();
        writer_.EndObject();
        out_.Put('\n');
        out_.Flush();
    }

private:
    void Key(const char *key) { writer_.Key(key); }

    // Text that is not UTF-8 is written with U+FFFD in place of each bad byte, as ReportText does.
    void Text(std::string_view text) {
        size_t bad = FirstInvalidUtf8(text);
        if (bad == std::string_view::npos) {
            writer_.String(text.data(), rapidjson::SizeType(text.size()));
            return;
        }
        std::string clean;
        while (bad != std::string_view::npos) {
            clean.append(text.substr(0, bad));
            clean.append("\xEF\xBF\xBD");
            text.remove_prefix(bad + 1);
            bad = FirstInvalidUtf8(text);
        }
        clean.append(text);
        writer_.String(clean.data(), rapidjson::SizeType(clean.size()));
    }

    // The shortest text that reads back to value, as a JSON real ("100.0", not "100"); "null"
    // when not finite. Returns one past its end.
    static char *FloatText(char *text, float value) {
        if (!std::isfinite(value)) {
            std::memcpy(text, "null", 4);
            return text + 4;
        }
        char *end = WriteShortestFloat(text, value);
        bool real = false;
        for (const char *c = text; c < end && !real; ++c) real = *c == '.' || *c == 'e';
        if (!real) {
            *end++ = '.';
            *end++ = '0';
        }
        return end;
    }
    static constexpr size_t kFloatTextChars = kShortestFloatChars + 2;

    void Float(float value) {
        if (!std::isfinite(value)) {
            writer_.Null();
            return;
        }
        char text[kFloatTextChars];
        writer_.RawValue(text, size_t(FloatText(text, value) - text), rapidjson::kNumberType);
    }

    // A point on one line, "[x, y]": a report of a million objects stays a file one can read.
    // The same point again (a corner's handles) reuses the text.
    static constexpr size_t kPointChars = 2 * kFloatTextChars + 4;
    char *PutPoint(char *at, VxPoint p) {
        if (std::memcmp(&p, &lastPoint_, sizeof p) != 0 || lastPointSize_ == 0) {
            char *point = lastPointText_;
            *point++ = '[';
            point = FloatText(point, p.x);
            *point++ = ',';
            *point++ = ' ';
            point = FloatText(point, p.y);
            *point++ = ']';
            lastPoint_ = p;
            lastPointSize_ = size_t(point - lastPointText_);
        }
        std::memcpy(at, lastPointText_, lastPointSize_);
        return at + lastPointSize_;
    }

    static char *Put(char *at, std::string_view text) {
        std::memcpy(at, text.data(), text.size());
        return at + text.size();
    }
    // Two spaces a level, as the writer indents.
    static char *PutIndent(char *at, int levels) {
        std::memset(at, ' ', 2 * size_t(levels));
        return at + 2 * size_t(levels);
    }

    // A path's anchors laid out as the writer lays out an array of objects (the largest part of
    // the report, so made here in one piece, in room made for it); levels: the containers open
    // around the array. The writer places the array (what goes before it and its '['), the rest
    // goes to the stream.
    void Anchors(const ThinVector<VxAnchor> &anchors, int levels) {
        if (anchors.empty()) {
            writer_.RawValue("[]", 2, rapidjson::kArrayType);
            return;
        }
        // An anchor takes six indented lines, its keys and punctuation, and three points.
        const size_t anchorChars = 6 * 2 * size_t(levels + 2) + 64 + 3 * kPointChars;
        std::string &out = anchorsText_;
        out.resize(anchors.size() * anchorChars + 2 * size_t(levels) + 2);
        char *const begin = &out[0];
        char *at = begin;
        for (size_t i = 0; i < anchors.size(); ++i) {
            const VxAnchor &a = anchors[i];
            at = Put(at, i ? std::string_view(",\n") : std::string_view("\n"));
            at = Put(PutIndent(at, levels + 1), "{\n");
            at = PutIndent(at, levels + 2);
            at = Put(at, a.corner != 0 ? std::string_view("\"corner\": true,\n") : std::string_view("\"corner\": false,\n"));
            at = PutPoint(Put(PutIndent(at, levels + 2), "\"in\": "), a.in);
            at = Put(at, ",\n");
            at = PutPoint(Put(PutIndent(at, levels + 2), "\"out\": "), a.out);
            at = Put(at, ",\n");
            at = PutPoint(Put(PutIndent(at, levels + 2), "\"p\": "), a.p);
            at = Put(PutIndent(Put(at, "\n"), levels + 1), "}");
        }
        at = Put(PutIndent(Put(at, "\n"), levels), "]");
        writer_.RawValue("[", 1, rapidjson::kArrayType);
        out_.Write(std::string_view(begin, size_t(at - begin)));
    }

    // levels: the containers open inside the art's own object (4 for an instance's result).
    void Art(VxArtRef art, int levels) {
        const vx::Art *object = doc_.FindArt(art);
        if (!object) {
            writer_.Null();
            return;
        }
        writer_.StartObject();
        switch (object->type) {
            case ArtType::Path:
                Key("anchors");
                Anchors(object->anchors, levels);
                Key("closed");
                writer_.Bool(object->closed);
                Key("painted");
                writer_.Bool(StylePaints(doc_, object->style));
                Key("type");
                writer_.String("path");
                break;
            case ArtType::Group:
                Key("children");
                writer_.StartArray();
                for (VxArtRef child : object->children) Art(child, levels + 2);
                writer_.EndArray();
                Key("type");
                writer_.String("group");
                break;
            case ArtType::Opaque:
                Key("type");
                writer_.String("opaque");
                break;
        }
        writer_.EndObject();
    }

    void Parameters(const Dictionary *dictionary) {
        writer_.StartObject();
        if (dictionary)
            for (const auto &[key, value] : dictionary->entries) {
                Text(key);
                switch (TypeOf(value)) {
                    case EntryType::Integer: writer_.Int(std::get<int32_t>(value)); break;
                    case EntryType::Real: Float(std::get<float>(value)); break;
                    case EntryType::Boolean: writer_.Bool(std::get<bool>(value)); break;
                    case EntryType::String: Text(std::get<std::string>(value)); break;
                }
            }
        writer_.EndObject();
    }

    void Instance(const LiveEffectInstance &instance) {
        VxRect input{1, 0, -1, 0};
        doc_.Bounds(instance.source, &input);
        writer_.StartObject();
        Key("code");
        const auto code = codes_.find(instance.id);
        writer_.Int(code != codes_.end() ? code->second : instance.lastCode);
        Key("id");
        Text(instance.name);
        Key("input");
        writer_.StartObject();
        Key("bottom");
        Float(input.bottom);
        Key("left");
        Float(input.left);
        Key("right");
        Float(input.right);
        Key("top");
        Float(input.top);
        writer_.EndObject();
        Key("params");
        Parameters(store_.Find(instance.parameters));
        Key("result");
        if (instance.result)
            Art(instance.result, 4);
        else
            writer_.Null();
        writer_.EndObject();
    }

    const Document &doc_;
    const DictionaryStore &store_;
    const std::map<uint32_t, VxErr> &codes_;
    SinkOutput out_;
    ReportWriter writer_;
    std::string anchorsText_;  // kept for the next path
    VxPoint lastPoint_{};
    char lastPointText_[kPointChars];
    size_t lastPointSize_ = 0;
};

}  // namespace

void WriteReport(const Document &doc, const DictionaryStore &store, const LiveEffectInstances &instances,
                 std::string *text, const std::map<uint32_t, VxErr> &codes) {
    text->reserve(text->size() + instances.All().size() * 1024);
    StringSink sink(*text);
    WriteReport(doc, store, instances, sink, codes);
}

void WriteReport(const Document &doc, const DictionaryStore &store, const LiveEffectInstances &instances,
                 OutputSink &sink, const std::map<uint32_t, VxErr> &codes) {
    StreamedReport(doc, store, sink, codes).Write(instances);
}

}  // namespace vx
