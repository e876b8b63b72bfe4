// Go Live through the loaded module, on fuzzed art and fuzzed dictionaries.
//
// An input is an SVG drawing, optionally followed by a NUL byte and the bytes
// that make the dictionaries: entries of the effect's own keys (and some
// others) with any type and any value, for the parameters and the instance
// info. Every top-level object of the drawing gets the effect and Go Live.
// Whatever the module answers, the host's ledgers hold: every context it
// entered is left, and the document holds only finite coordinates.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/host.h"
#include "core/journal.h"
#include "core/plugin_records.h"
#include "document/dictionary_store.h"
#include "document/document.h"
#include "document/live_effect_instances.h"
#include "fuzz_support.h"
#include "loader/plugin_session.h"
#include "suites/suite_catalog.h"
#include "svg/svg_error.h"
#include "svg/svg_import.h"

namespace {

constexpr const char *kKeys[] = {"Shape",    "Absolute",     "AbsWidth", "AbsHeight", "RelWidth",
                                 "RelHeight", "CornerRadius", "ScaleFactorString", "", "Other"};
constexpr size_t kMaxObjects = 8;

void FillDictionary(FuzzedDataProvider &bytes, vx::DictionaryStore &store, VxRef dictionary) {
    const int count = bytes.ConsumeIntegralInRange(0, 12);
    for (int i = 0; i < count && bytes.remaining_bytes() > 0; ++i) {
        const VxRef key = store.KeyForName(kKeys[bytes.ConsumeIntegralInRange<size_t>(0, std::size(kKeys) - 1)]);
        if (!key) continue;
        vx::DictionaryValue value;
        switch (bytes.ConsumeIntegralInRange(0, 3)) {
        case 0: value = bytes.ConsumeIntegral<int32_t>(); break;
        case 1: value = bytes.ConsumeFloatingPoint<float>(); break;
        case 2: value = bytes.ConsumeBool(); break;
        default: value = bytes.ConsumeRandomLengthString(16); break;
        }
        store.Write(dictionary, key, value);
    }
}

void CheckFinite(const vx::Document &doc, VxArtRef art) {
    doc.Walk(art, [&](VxArtRef, const vx::Art &object) {
        for (const VxAnchor &a : object.anchors)
            for (float v : {a.p.x, a.p.y, a.in.x, a.in.y, a.out.x, a.out.y})
                if (!std::isfinite(v)) vx::fuzz::Broken("the document holds only finite coordinates after Go Live");
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const uint8_t *nul = static_cast<const uint8_t *>(std::memchr(data, 0, size));
    const size_t svgSize = nul ? size_t(nul - data) : size;
    FuzzedDataProvider bytes(nul ? nul + 1 : data + size, nul ? size - svgSize - 1 : 0);

    vx::Host host;
    vx::OfferAllSuites(host);
    vx::Document &doc = host.Get<vx::Document>();
    vx::ImportedSvg svg;
    try {
        svg = vx::ImportSvgText(vx::fuzz::Text(data, svgSize), "fuzz.svg", doc);
    } catch (const vx::SvgError &) {
        return 0;
    }
    vx::ModuleSession session(host);
    std::string error;
    if (!session.Open(FORMIX_MODULE_PATH, &error)) vx::fuzz::Broken("the built module opens", error);
    if (session.Startup() != 0) vx::fuzz::Broken("the built module starts");
    const vx::PluginRecords &records = host.Get<vx::PluginRecords>();
    if (records.menuItemOrder.empty()) vx::fuzz::Broken("the module registers its menu items");
    const VxLiveEffectRef effect = records.menuItems.Get(records.menuItemOrder.front())->effect;

    vx::LiveEffectInstances &instances = host.Get<vx::LiveEffectInstances>();
    vx::DictionaryStore &store = host.Get<vx::DictionaryStore>();
    for (size_t i = 0; i < svg.topLevel.size() && i < kMaxObjects; ++i) {
        uint32_t id = 0;
        if (!instances.Attach(svg.topLevel[i], effect, &id).ok()) continue;
        const vx::LiveEffectInstance *instance = instances.Find(id);
        FillDictionary(bytes, store, instance->parameters);
        if (instance->instanceInfo) FillDictionary(bytes, store, instance->instanceInfo);
        instances.GoLive(session, id);
    }
    CheckFinite(doc, doc.Root());
    for (const vx::JournalEntry &entry : host.journal().Problems())
        vx::fuzz::Broken("the module never misuses the host", entry.problem);
    if (session.Shutdown() != 0) vx::fuzz::Broken("the module shuts down after any Go Live");
    return 0;
}
