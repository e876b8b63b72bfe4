// What opening the Shape Options dialog costs the host: reading its layout
// script, evaluating it (text widths included) and placing its views, with
// the pango measures and with the fixed table the Windows build uses.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "dialog/dialog_template.h"
#include "dialog/layout_engine.h"
#include "dialog/layout_script.h"

namespace {

std::string ShapeOptionsScript() {
    std::ifstream in(std::string(FORMIX_EXAMPLES_DIR) + "/../resources/shape_options.exvw", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void OpenShapeOptions(benchmark::State &state, bool fixedMetrics) {
    const std::string text = ShapeOptionsScript();
    auto metrics = fixedMetrics ? vx::dialog::MakeFixedTextMetrics() : vx::dialog::MakeDefaultTextMetrics();
    for (auto _ : state) {
        vx::dialog::LayoutScript script;
        vx::dialog::LayoutError error;
        vx::dialog::ViewSpec root;
        vx::dialog::TemplateContext context{"layout 16000", metrics.get(), nullptr};
        if (!vx::dialog::ParseLayoutScript(text, "layout 16000", &script, &error) ||
            !vx::dialog::BuildDialogTemplate(script, context, &root, &error)) {
            state.SkipWithError(error.Describe().c_str());
            return;
        }
        vx::dialog::LayoutInputs inputs;
        inputs.metrics = metrics.get();
        vx::dialog::LaidOutView laid = vx::dialog::LayOutDialog(root, inputs);
        benchmark::DoNotOptimize(laid.frame.width);
    }
}

void BM_OpenShapeOptionsDefaultMetrics(benchmark::State &state) { OpenShapeOptions(state, false); }
void BM_OpenShapeOptionsFixedMetrics(benchmark::State &state) { OpenShapeOptions(state, true); }
BENCHMARK(BM_OpenShapeOptionsDefaultMetrics);
BENCHMARK(BM_OpenShapeOptionsFixedMetrics);

}  // namespace

BENCHMARK_MAIN();
