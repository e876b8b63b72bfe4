// vxhost convert on generated drawings of 1 000, 10 000 and 100 000 objects
// (rects, circles and paths in transformed groups): import, attach, Go Live
// through the module, export, JSON report. The time per object must stay
// flat as the drawing grows.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/convert_job.h"

namespace {

namespace fs = std::filesystem;

// Object i takes column i % 400 and row i / 400 of a grid with a pitch of 10, and i % 4 picks its
// kind. Object 401, for example, is a circle centred on 14, 14. At 100 000 objects the grid has
// 250 rows, so the page height of 4000 is enough.
std::string Drawing(int objects) {
    std::ostringstream svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4000\" height=\"4000\">\n";
    for (int i = 0; i < objects; ++i) {
        const int x = (i % 400) * 10, y = (i / 400) * 10;
        switch (i % 4) {
            case 0: svg << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"8\" height=\"6\" fill=\"#336699\"/>\n"; break;
            case 1: svg << "<circle cx=\"" << x + 4 << "\" cy=\"" << y + 4 << "\" r=\"3\" stroke=\"red\"/>\n"; break;
            case 2:
                svg << "<path d=\"M" << x << ' ' << y << " c 2 -3 6 -3 8 0 l -4 6 z\" fill=\"green\" opacity=\"0.5\"/>\n";
                break;
            case 3:
                // The group counts as one object though it holds two shapes: 1000 objects make
                // 1250 shapes.
                svg << "<g transform=\"translate(" << x << ' ' << y << ") rotate(15)\"><rect width=\"5\" height=\"5\"/>"
                    << "<ellipse cx=\"4\" cy=\"4\" rx=\"3\" ry=\"1\"/></g>\n";
                break;
        }
    }
    svg << "</svg>\n";
    return svg.str();
}

void BM_Convert(benchmark::State &state) {
    const int objects = int(state.range(0));
    const fs::path dir = fs::temp_directory_path() / ("formix_convert_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string input = (dir / "in.svg").string();
    // The unnamed stream is destroyed at the end of this statement, which closes the file before
    // RunConvert reads it.
    std::ofstream(input) << Drawing(objects);
    vx::ConvertOptions options;
    options.module = FORMIX_MODULE_PATH;
    options.input = input;
    options.output = (dir / "out.svg").string();
    options.json = (dir / "out.json").string();
    options.shape = 1;
    for (auto _ : state) {
        std::ostringstream out, err;
        if (vx::RunConvert(options, out, err) != 0) {
            state.SkipWithError(err.str().c_str());
            // Leaves the loop instead of returning, so that the directory is still removed below.
            break;
        }
    }
    // Inverting the rate gives seconds per object: 10 000 objects in 2 s show as 0.0002.
    state.counters["per_object"] =
        benchmark::Counter(double(objects), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    fs::remove_all(dir);
}

BENCHMARK(BM_Convert)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
