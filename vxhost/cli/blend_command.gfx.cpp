// vxhost blend: intermediate steps between two objects carrying the effect,
// as a user blends artwork; the module blends their parameters.
#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>

#include "app/convert_job.h"
#include "cli_options.h"
#include "convert_options.gfx.h"

// Registers the command and returns; nothing runs until the command line is parsed. CLI11 keeps
// references into options and texts, so both are shared pointers that the callback captures by
// value, which keeps them alive after this function has returned.
void AddBlendCommand(CLI::App &app) {
    auto options = std::make_shared<vx::ConvertOptions>();
    auto texts = std::make_shared<vxcli::ParameterTexts>();
    CLI::App *c = app.add_subcommand("blend", "make blend steps between two objects carrying the live effect (Interpolate Parameters)");
    c->footer(R"(What it does:
  Imports IN.svg, attaches the module's live effect to the objects --from and --to
  (objects from an earlier vxhost output keep their stored parameters; the
  parameter options apply to both), runs Go Live, then makes N steps between
  them: their source artwork blends anchor by anchor where the structures match
  (else their bounds), and the module blends their parameters (Interpolate
  Parameters). The steps are drawn above --from.

Examples:
  vxhost convert formix.vxp examples/drawing.svg -o shapes.svg --select sun,pond --shape ellipse
  vxhost blend formix.vxp shapes.svg --from sun --to pond --steps 4 -o blend.svg --png blend.png)");
    c->add_option("MODULE", options->module, "The module file (formix.vxp)")->required()->transform(vxcli::ModuleFile());
    c->add_option("IN", options->input, "The SVG drawing (- reads standard input)")->required();
    c->add_option("--from", options->blendFrom, "Id of the first object")->required();
    c->add_option("--to", options->blendTo, "Id of the last object")->required();
    // The range includes both ends, so 0 and 10001 are refused while the command line is read.
    c->add_option("--steps", options->blendSteps, "How many steps between them")->required()->check(CLI::Range(1, 10000));
    // The shared groups leave out --select, --scale and --via-dialog, so for a blend those fields
    // keep the values ConvertOptions starts with.
    vxcli::AddOutputOptions(*c, *options);
    vxcli::AddParameterOptions(*c, *options, *texts);
    vxcli::AddInputOptions(*c, *texts);
    c->callback([options, texts] {
        // Has to come before RunConvert: until then --absolute, --relative and --radius exist only
        // as text.
        vxcli::FinishParameterOptions(*options, *texts);
        options->exitWhenDone = true;  // vxhost runs one command per process
        int status = vx::RunConvert(*options, std::cout, std::cerr);
        if (status != 0) throw CLI::RuntimeError(status);
    });
}
