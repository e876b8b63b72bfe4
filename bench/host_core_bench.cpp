// What the host core adds to every module call: the HostCall choke point with
// its journal entry, a reference lookup, and a guarded block.
#include <benchmark/benchmark.h>

#include "core/handle_table.h"
#include "core/host.h"
#include "core/host_call.h"
#include "loader/plugin_session.h"
#include "suites/suite_catalog.h"

namespace {

struct Thing {
    int value = 0;
};

void BM_HandleTableFind(benchmark::State &state) {
    vx::HandleTable<Thing> things(vx::RefKind::Art);
    std::vector<VxRef> refs;
    for (int i = 0; i < 1024; ++i) refs.push_back(things.Add(std::make_unique<Thing>()));
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(things.Find(refs[i++ & 1023]).object);
}
BENCHMARK(BM_HandleTableFind);

void BM_HostCallWithJournal(benchmark::State &state) {
    vx::Host host;
    for (auto _ : state) {
        vx::HostCall call("VX Art Suite", "GetArtType", "art", vx::RefArg{0x50200001u});
        benchmark::DoNotOptimize(call.Faulted() ? call.Result() : call.Finish(0));
        if (host.journal().Size() >= 100000) {
            state.PauseTiming();
            host.journal().Clear();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_HostCallWithJournal);

void BM_BlockAllocateFree(benchmark::State &state) {
    vx::BlockAllocator blocks;
    const uint32_t size = uint32_t(state.range(0));
    for (auto _ : state) {
        void *block = nullptr;
        blocks.Allocate(size, &block);
        blocks.Free(block, nullptr);
    }
    state.counters["high_water_bytes"] = double(blocks.Stats().highWaterBytes);
}
BENCHMARK(BM_BlockAllocateFree)->Arg(40)->Arg(4096);

// A whole start and shutdown of the built module: every suite acquisition,
// registration and block it makes.
void BM_ModuleStartupShutdown(benchmark::State &state) {
    for (auto _ : state) {
        vx::Host host;
        vx::OfferAllSuites(host);
        vx::ModuleSession session(host);
        std::string error;
        if (!session.Open(FORMIX_MODULE_PATH, &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(session.Startup());
        benchmark::DoNotOptimize(session.Shutdown());
    }
}
BENCHMARK(BM_ModuleStartupShutdown)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
