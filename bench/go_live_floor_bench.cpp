// Go Live of one object per kind through the module's main, against two floors:
// - the same host calls made directly to vxhost, without the module: the ratio
//   is what dispatch, the parameter record and the builders add to the host's
//   own cost;
// - the same calls made to a stub host of plain functions that only answer:
//   the least any host can cost, so Go Live through main over this floor is
//   what vxhost's checks, journal and document add (goal: at most 8 times).
// BM_GoLiveThroughMain and BM_GoLiveFloor time the Go Lives alone: a batch of
// input paths is built with the timer paused, its Go Lives are timed, and the
// results are disposed of and the journal cleared with the timer paused again.
// BM_GoLiveThroughMainWithTidy times one Go Live together with building its
// input, disposing of its result and clearing the journal, as convert does
// for each object.
#include <benchmark/benchmark.h>

#include <chrono>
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

constexpr VxErr kVxErrNoSuchKeyStub = VX_FOURCC('N', 'O', 'K', 'Y');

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
    VxErr GoLive(VxArtRef *art) { return session.GoLive(0, parameters, instanceInfo, art); }
    void Tidy(VxArtRef result, int64_t iteration) {
        host.Get<vx::Document>().Dispose(result);
        // As convert does after each object: the journal would otherwise grow without end.
        host.journal().Clear();
        (void)iteration;
    }
};

// The suites and dictionaries one Go Live reads, from vxhost or from the stub host.
struct GoLiveSuites {
    const VxArtSuite *art = nullptr;
    const VxArtStyleSuite *styles = nullptr;
    const VxPathSuite *paths = nullptr;
    const VxDictionarySuite *dict = nullptr;
    VxRef parameters = 0, instanceInfo = 0;
};

// The module's calls for one Go Live, in its order, with the same arithmetic weight.
VxErr FloorGoLive(const GoLiveSuites &b, int kind, VxArtRef *io) {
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

GoLiveSuites SuitesOf(const Bench &b) {
    return GoLiveSuites{b.art, b.styles, b.paths, b.dict, b.parameters, b.instanceInfo};
}

// A host of plain functions that answer without checking or recording anything.
namespace stub {
VxDictKey VXAPI KeyForName(const char *name) { return VxDictKey(uint8_t(name[0])); }
VxErr VXAPI ReadInteger(VxDictionaryRef, VxDictKey key, int32_t *value) {
    if (key != 'S') return kVxErrNoSuchKeyStub;
    *value = 0;
    return 0;
}
VxErr VXAPI ReadReal(VxDictionaryRef, VxDictKey key, float *value) {
    if (key == 'S') return kVxErrNoSuchKeyStub;
    *value = 12;
    return 0;
}
VxErr VXAPI GetArtBounds(VxArtRef, int32_t, int32_t, VxRect *bounds) {
    *bounds = VxRect{0, 50, 100, 0};
    return 0;
}
VxErr VXAPI GetArtType(VxArtRef, int16_t *type) {
    *type = kVxArtTypePath;
    return 0;
}
VxArtRef gNext = 1;
VxErr VXAPI NewArt(int16_t, int16_t, VxArtRef, VxArtRef *art) {
    *art = ++gNext;
    return 0;
}
VxErr VXAPI DisposeArt(VxArtRef) { return 0; }
VxErr VXAPI GetArtStyle(VxArtRef, VxArtStyleRef *style) {
    *style = 7;
    return 0;
}
VxErr VXAPI GetStylePaint(VxArtStyleRef, VxPaint *paint, VxStrokeDetails *) {
    *paint = VxPaint{};
    return 0;
}
VxErr VXAPI SetArtStyle(VxArtRef, VxArtStyleRef) { return 0; }
VxErr VXAPI SetPathSegments(VxArtRef, int16_t, int16_t count, const VxAnchor *anchors) {
    benchmark::DoNotOptimize(anchors[count - 1]);
    return 0;
}
VxErr VXAPI SetPathClosed(VxArtRef, VxBool) { return 0; }

VxArtSuite art{NewArt, DisposeArt, nullptr, nullptr, nullptr, nullptr, GetArtType, GetArtBounds};
VxArtStyleSuite styles{GetArtStyle, GetStylePaint, SetArtStyle};
VxPathSuite paths{SetPathSegments, nullptr, nullptr, SetPathClosed, nullptr};
VxDictionarySuite dict{KeyForName, ReadInteger, ReadReal};
}  // namespace stub

GoLiveSuites StubSuites() { return GoLiveSuites{&stub::art, &stub::styles, &stub::paths, &stub::dict, 1, 2}; }

// One Go Live against the stub host.
bool StubGoLive(GoLiveSuites &suites, int kind) {
    // Opaque to the optimiser, as a module's suite pointers are.
    benchmark::DoNotOptimize(suites);
    VxArtRef art = 1;
    if (FloorGoLive(suites, kind, &art) != 0) return false;
    benchmark::DoNotOptimize(art);
    return true;
}

void BM_GoLiveStubHostFloor(benchmark::State &state) {
    const int kind = int(state.range(0));
    GoLiveSuites suites = StubSuites();
    for (auto _ : state)
        if (!StubGoLive(suites, kind)) return state.SkipWithError("stub floor failed");
}

// Go Lives timed per batch; a batch's journal stays small enough for the cache, as convert's
// journal of one object does.
constexpr int kBatch = 64;
using Clock = std::chrono::steady_clock;

// betweenBatches(seconds) runs untimed after each timed batch, given the batch's time on Clock;
// false from it ends the benchmark.
template <class GoLive, class BetweenBatches>
void TimeBatches(benchmark::State &state, Bench &b, GoLive goLive, BetweenBatches betweenBatches) {
    VxArtRef arts[kBatch];
    auto tidy = [&] {
        for (VxArtRef art : arts) b.host.Get<vx::Document>().Dispose(art);
        b.host.journal().Clear();
    };
    // One batch untimed first: the journal and the document make their room once, as on
    // convert's first object, and the timed batches find it made.
    for (VxArtRef &art : arts) art = b.NewInput();
    for (VxArtRef &art : arts)
        if (goLive(&art) != 0) return state.SkipWithError("Go Live failed");
    tidy();
    while (state.KeepRunningBatch(kBatch)) {
        state.PauseTiming();
        for (VxArtRef &art : arts) art = b.NewInput();
        state.ResumeTiming();
        const Clock::time_point start = Clock::now();
        for (VxArtRef &art : arts)
            if (goLive(&art) != 0) return state.SkipWithError("Go Live failed");
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.PauseTiming();
        tidy();
        if (!betweenBatches(seconds)) return;
        state.ResumeTiming();
    }
}

template <class GoLive>
void TimeBatches(benchmark::State &state, Bench &b, GoLive goLive) {
    TimeBatches(state, b, goLive, [](double) { return true; });
}

void BM_GoLiveThroughMain(benchmark::State &state) {
    const int kind = int(state.range(0));
    Bench b;
    if (!b.Start(kind)) return state.SkipWithError(("cannot start the module: " + b.error).c_str());
    TimeBatches(state, b, [&](VxArtRef *art) { return b.GoLive(art); });
    b.session.Shutdown();
}

void BM_GoLiveThroughMainWithTidy(benchmark::State &state) {
    const int kind = int(state.range(0));
    Bench b;
    if (!b.Start(kind)) return state.SkipWithError(("cannot start the module: " + b.error).c_str());
    int64_t i = 0;
    for (auto _ : state) {
        VxArtRef art = b.NewInput();
        if (b.GoLive(&art) != 0) return state.SkipWithError("Go Live failed");
        b.Tidy(art, ++i);
    }
    b.session.Shutdown();
}

// The ratio to the stub host with both timed side by side: each batch of Go Lives through main
// (timed as in BM_GoLiveThroughMain) is followed by stub host Go Lives, both read off one clock,
// so a machine whose speed drifts during the run (a shared one) moves both alike, where two
// benchmarks run seconds apart can each catch a different speed. The benchmark's own time is
// the Go Lives through main; the counters are both per Go Live and their ratio.
void BM_GoLivePairedWithStub(benchmark::State &state) {
    constexpr int kStubRounds = 4;  // stub Go Lives per Go Live through main, so they run warm
    const int kind = int(state.range(0));
    Bench b;
    if (!b.Start(kind)) return state.SkipWithError(("cannot start the module: " + b.error).c_str());
    GoLiveSuites stubSuites = StubSuites();
    auto stubBatch = [&] {
        for (int i = 0; i < kBatch * kStubRounds; ++i)
            if (!StubGoLive(stubSuites, kind)) return false;
        return true;
    };
    if (!stubBatch()) return state.SkipWithError("stub floor failed");
    double mainSeconds = 0, stubSeconds = 0;
    TimeBatches(state, b, [&](VxArtRef *art) { return b.GoLive(art); }, [&](double batchSeconds) {
        const Clock::time_point start = Clock::now();
        if (!stubBatch()) {
            state.SkipWithError("stub floor failed");
            return false;
        }
        stubSeconds += std::chrono::duration<double>(Clock::now() - start).count() / kStubRounds;
        mainSeconds += batchSeconds;
        return true;
    });
    b.session.Shutdown();
    state.counters["main_ns"] = benchmark::Counter(mainSeconds * 1e9, benchmark::Counter::kAvgIterations);
    state.counters["stub_ns"] = benchmark::Counter(stubSeconds * 1e9, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = stubSeconds > 0 ? mainSeconds / stubSeconds : 0;
}

void BM_GoLiveFloor(benchmark::State &state) {
    const int kind = int(state.range(0));
    Bench b;
    if (!b.Start(kind)) return state.SkipWithError(("cannot start the module: " + b.error).c_str());
    const GoLiveSuites suites = SuitesOf(b);
    TimeBatches(state, b, [&](VxArtRef *art) { return FloorGoLive(suites, kind, art); });
    b.session.Shutdown();
}

// Kinds: 0 rectangle, 1 rounded rectangle, 2 ellipse.
BENCHMARK(BM_GoLiveThroughMain)->ArgName("kind")->DenseRange(0, 2);
BENCHMARK(BM_GoLiveThroughMainWithTidy)->ArgName("kind")->DenseRange(0, 2);
BENCHMARK(BM_GoLiveFloor)->ArgName("kind")->DenseRange(0, 2);
BENCHMARK(BM_GoLiveStubHostFloor)->ArgName("kind")->DenseRange(0, 2);
BENCHMARK(BM_GoLivePairedWithStub)->ArgName("kind")->DenseRange(0, 2);

}  // namespace

BENCHMARK_MAIN();
