// The dialog layout language: any text is read, evaluated and laid out, or
// refused with a LayoutError that says where; a laid-out dialog has finite
// frames inside its own.
#include <cmath>
#include <memory>
#include <string>

#include "dialog/dialog_template.h"
#include "dialog/layout_engine.h"
#include "dialog/layout_script.h"
#include "dialog/text_metrics.h"
#include "fuzz_support.h"

namespace {

using namespace vx::dialog;

// Checks a view before its children, down the whole tree; the first bad frame ends the process,
// since Broken does not return.
void CheckFrames(const LaidOutView &view) {
    const Rect &f = view.frame;
    for (double v : {f.x, f.y, f.width, f.height})
        if (!std::isfinite(v)) vx::fuzz::Broken("every laid-out frame is finite");
    // Needs the finite check first: a NaN compares false with 0 and would pass here. A size of
    // zero is accepted.
    if (f.width < 0 || f.height < 0) vx::fuzz::Broken("no laid-out frame has a negative size");
    for (const LaidOutView &child : view.children) CheckFrames(child);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // Built on the first input and kept for later ones; the context and the inputs below borrow it
    // as a raw pointer.
    static const std::unique_ptr<TextMetrics> metrics = MakeFixedTextMetrics();
    const std::string text = vx::fuzz::Text(data, size);
    LayoutScript script;
    LayoutError error;
    if (!ParseLayoutScript(text, "fuzz layout", &script, &error)) {
        // Refusal is a normal end for an input; only a refusal without a message is a finding.
        if (error.message.empty()) vx::fuzz::Broken("a refused script says why");
        return 0;
    }
    ViewSpec root;
    TemplateContext context{"fuzz layout", metrics.get(), nullptr};
    if (!BuildDialogTemplate(script, context, &root, &error)) {
        if (error.message.empty()) vx::fuzz::Broken("a refused template says why");
        return 0;
    }
    CollectItems(root);
    LayoutInputs inputs;
    inputs.metrics = metrics.get();
    // Answers the same text for any number, so popup text never varies between inputs.
    inputs.popupText = [](int32_t) { return std::string("Rounded Rectangle"); };
    CheckFrames(LayOutDialog(root, inputs));
    return 0;
}
