// The work behind `vxhost convert` and `vxhost blend`, as a library so that
// tests and benchmarks run it in-process: load and start the module, import
// the SVG, attach the module's live effect to the chosen objects, write
// their parameters, run Go Live through the module's main, optionally scale
// or blend, and export SVG, the JSON report and a PNG.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/fault_injector.h"
#include "core/input_file.h"

namespace vx {

struct ConvertOptions {
    std::string module;
    std::string input;                                 // "-": standard input
    uint64_t inputLimit = kDefaultInputLimit;          // larger inputs are refused
    std::string output;
    std::optional<int> shape;                          // "Shape"
    std::optional<std::pair<float, float>> absolute;   // "AbsWidth", "AbsHeight"; "Absolute" 1
    std::optional<std::pair<float, float>> relative;   // "RelWidth", "RelHeight"; "Absolute" 0
    std::optional<float> mix;                          // "Absolute"
    std::optional<float> radius;                       // "CornerRadius"
    std::vector<std::string> select;                   // ids; empty: every drawn top-level object
    std::optional<float> scale;
    std::string json;
    std::string png;
    // Take each chosen object through Edit Parameters and the Shape Options
    // dialog driven by this user script, instead of writing its parameters.
    std::string viaDialog;
    std::string prefs;  // preferences file for the dialog; empty: the user's own
    bool flatten = false;
    bool trace = false;
    bool progress = false;  // report progress on long runs
    // The process ends with the run: once the outputs are in place and the messages written,
    // exit with the status at once and leave the model (millions of small objects in a large
    // drawing) to the system instead of taking it apart piece by piece.
    bool exitWhenDone = false;
    size_t artCapacity = 0;  // most arts the document may hold (0: as many as references address); for tests
    std::vector<FaultRule> faults;  // host operations made to fail, from the module's start on
    // blend: steps between two objects instead of a conversion of the selection.
    std::string blendFrom, blendTo;
    int blendSteps = 0;
};

// Runs the job; messages go to err, the summary to out. 0 on success, 1 for
// bad input or a module that cannot run (nothing is written), 2 when outputs
// were written but some Go Live failed (those objects are named).
int RunConvert(const ConvertOptions &options, std::ostream &out, std::ostream &err);

}  // namespace vx
