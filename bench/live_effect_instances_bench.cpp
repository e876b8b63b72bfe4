// Attaching the effect to N objects of one drawing and running Go Live on
// each, through the real module: the time per object must not grow with N.
#include <benchmark/benchmark.h>

#include <string>

#include "core/host.h"
#include "core/plugin_records.h"
#include "document/document.h"
#include "document/live_effect_instances.h"
#include "loader/plugin_session.h"
#include "suites/suite_catalog.h"

namespace {

// Each iteration builds a new host, session and drawing with the timer paused, so no instance or
// journal entry carries over from the one before.
void BM_AttachAndGoLive(benchmark::State &state) {
    const int objects = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        vx::Host host;
        vx::OfferAllSuites(host);
        vx::ModuleSession session(host);
        std::string error;
        if (!session.Open(FORMIX_MODULE_PATH, &error) || session.Startup() != 0) {
            state.SkipWithError(("cannot start the module: " + error).c_str());
            return;
        }
        // Keeps the last effect visited; it stays 0 if the module registered none.
        VxRef effect = 0;
        host.Get<vx::PluginRecords>().liveEffects.ForEach([&](VxRef ref, const vx::LiveEffectRecord &) { effect = ref; });
        vx::Document &doc = host.Get<vx::Document>();
        auto &instances = host.Get<vx::LiveEffectInstances>();
        auto &store = host.Get<vx::DictionaryStore>();
        std::vector<VxArtRef> arts;
        for (int i = 0; i < objects; ++i) {
            // Squares of side 8 stand 10 apart, 1000 to a row, so none overlap: object 2345 starts
            // at 3450, 20.
            const float x = float(i % 1000) * 10, y = float(i / 1000) * 10;
            auto corner = [](float px, float py) { return VxAnchor{{px, py}, {px, py}, {px, py}, 1}; };
            arts.push_back(doc.AddPath(0, {corner(x, y), corner(x + 8, y), corner(x + 8, y + 8), corner(x, y + 8)}, true));
        }
        // Drops what the setup recorded, so the timed part starts with an empty journal.
        host.journal().Clear();
        state.ResumeTiming();

        for (VxArtRef art : arts) {
            uint32_t id = 0;
            instances.Attach(art, effect, &id);
            // Written before GoLive so that the run finds it; id % 3 spreads the objects over
            // shapes 0, 1 and 2.
            store.Write(instances.Find(id)->parameters, store.KeyForName("Shape"), int32_t(id % 3));
            instances.GoLive(session, id);
        }

        state.PauseTiming();
        session.Shutdown();
        // The timer must be running again when the loop comes round, because the next pass begins
        // by pausing it.
        state.ResumeTiming();
    }
    state.counters["per_object"] =
        benchmark::Counter(double(objects), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_AttachAndGoLive)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
