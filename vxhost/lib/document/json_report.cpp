#include "document/json_report.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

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

}  // namespace vx
