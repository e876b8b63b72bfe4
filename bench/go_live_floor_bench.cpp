// Go Live of one object per kind through the module's main, against a floor
// that makes the same host calls directly, without the module: the ratio is
// what dispatch, the parameter record and the builders add to the host's own
// cost. Each iteration builds a fresh input path and disposes of the result
// in both variants, so that part cancels out.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "core/host.h"
#include "document/dictionary_store.h"
#include "document/document.h"
#include "host/all_suites.h"
#include "host/message.h"
#include "loader/plugin_session.h"
#include "suites/suite_catalog.h"

namespace {

struct Bench {
    vx::Host host;
    vx::ModuleSession session{host};
    Bench() { vx::OfferAllSuites(host); }
    VxRef parameters = 0, instanceInfo = 0;
    VxArtRef holder = 0;
    VxArtStyleRef style = 0;
    const VxArtSuite *art = nullptr;
    const VxArtStyleSuite *styles = nullptr;
    const VxPathSuite *paths = nullptr;
    const VxDictionarySuite *dict = nullptr;
    std::string error;

    bool Start(int kind) {
        if (!session.Open(FORMIX_MODULE_PATH, &error) || session.Startup() != 0) return false;
        auto &store = host.Get<vx::DictionaryStore>();
        parameters = store.NewDictionary("bench parameters");
        instanceInfo = store.NewDictionary("bench instance info");
        store.Write(parameters, store.KeyForName("Shape"), int32_t(kind));
        auto &doc = host.Get<vx::Document>();
        holder = doc.NewDetachedGroup();
        VxPaint paint = vx::Document::NoPaint();
        paint.fillOn = 1;
        paint.fill.kind = kVxColorRGB;
        style = doc.NewStyle(paint);
        art = static_cast<const VxArtSuite *>(host.suites().Table(kVxArtSuite, kVxArtSuiteVersion));
        styles = static_cast<const VxArtStyleSuite *>(host.suites().Table(kVxArtStyleSuite, kVxArtStyleSuiteVersion));
        paths = static_cast<const VxPathSuite *>(host.suites().Table(kVxPathSuite, kVxPathSuiteVersion));
        dict = static_cast<const VxDictionarySuite *>(host.suites().Table(kVxDictionarySuite, kVxDictionarySuiteVersion));
        return art && styles && paths && dict;
    }
    VxArtRef NewInput() {
        auto corner = [](float x, float y) { return VxAnchor{{x, y}, {x, y}, {x, y}, 1}; };
        return host.Get<vx::Document>().AddPath(holder, {corner(0, 0), corner(100, 0), corner(100, 50), corner(0, 50)},
                                               true, style);
    }
    void Tidy(VxArtRef result, int64_t iteration) {
        host.Get<vx::Document>().Dispose(result);
        if (iteration % 256 == 0) host.journal().Clear();  // the journal would otherwise grow without end
    }
};

// The module's calls for one Go Live, in its order, with the same arithmetic weight.
VxErr FloorGoLive(Bench &b, int kind, VxArtRef *io) {
    static const char *const kReals[] = {"Absolute", "AbsWidth", "AbsHeight", "RelWidth", "RelHeight", "CornerRadius"};
    int32_t shape = 0;
    const VxErr shapeRead = b.dict->ReadInteger(b.parameters, b.dict->KeyForName("Shape"), &shape);
    float values[6] = {0, 36, 36, 18, 18, 9};
    for (int i = 0; i < 6; ++i) b.dict->ReadReal(b.parameters, b.dict->KeyForName(kReals[i]), &values[i]);
    if (shapeRead != 0) return 0;
    float scale = 1;
    b.dict->ReadReal(b.instanceInfo, b.dict->KeyForName("ScaleFactorString"), &scale);
    VxRect bounds;
    int16_t type = 0;
    if (VxErr e = b.art->GetArtBounds(*io, 0, 0, &bounds)) return e;
    if (VxErr e = b.art->GetArtType(*io, &type)) return e;
    const float cx = float((bounds.left + bounds.right) * 0.5), cy = float((bounds.bottom + bounds.top) * 0.5);
    const float w = float(bounds.right - bounds.left + 2 * values[3]), h = float(bounds.top - bounds.bottom + 2 * values[4]);
    VxArtRef path = 0;
    if (VxErr e = b.art->NewArt(kVxArtTypePath, kVxPlaceBelow, *io, &path)) return e;
    VxArtStyleRef found = 0;
    VxPaint paint;
    b.styles->GetArtStyle(*io, &found);
    b.styles->GetStylePaint(found, &paint, nullptr);
    b.styles->SetArtStyle(path, found);
    VxAnchor anchors[8];
    const int count = kind == 1 ? 8 : 4;
    for (int i = 0; i < count; ++i) {
        const double angle = i * 2 * M_PI / count;
        const VxPoint p{float(cx + w * 0.5 * std::cos(angle)), float(cy + h * 0.5 * std::sin(angle))};
        anchors[i] = VxAnchor{p, p, p, kind == 0};
    }
    if (VxErr e = b.paths->SetPathSegments(path, 0, int16_t(count), anchors)) return e;
    if (VxErr e = b.paths->SetPathClosed(path, 1)) return e;
    if (VxErr e = b.art->DisposeArt(*io)) return e;
    *io = path;
    return 0;
}

void BM_GoLiveThroughMain(benchmark::State &state) {
    const int kind = int(state.range(0));
    Bench b;
    if (!b.Start(kind)) return state.SkipWithError(("cannot start the module: " + b.error).c_str());
    int64_t i = 0;
    for (auto _ : state) {
        VxArtRef art = b.NewInput();
        VxErr code = b.session.GoLive(0, b.parameters, b.instanceInfo, &art);
        if (code != 0) return state.SkipWithError("Go Live failed");
        b.Tidy(art, ++i);
    }
    b.session.Shutdown();
}

void BM_GoLiveFloor(benchmark::State &state) {
    const int kind = int(state.range(0));
    Bench b;
    if (!b.Start(kind)) return state.SkipWithError(("cannot start the module: " + b.error).c_str());
    int64_t i = 0;
    for (auto _ : state) {
        VxArtRef art = b.NewInput();
        if (FloorGoLive(b, kind, &art) != 0) return state.SkipWithError("floor failed");
        b.Tidy(art, ++i);
    }
    b.session.Shutdown();
}

// Kinds: 0 rectangle, 1 rounded rectangle, 2 ellipse.
BENCHMARK(BM_GoLiveThroughMain)->ArgName("kind")->DenseRange(0, 2);
BENCHMARK(BM_GoLiveFloor)->ArgName("kind")->DenseRange(0, 2);

}  // namespace

BENCHMARK_MAIN();
