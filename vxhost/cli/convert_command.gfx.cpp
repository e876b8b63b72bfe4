// vxhost convert: the module's live effect applied to the objects of an SVG
// drawing, the way a user applies "Convert to Shape" to a selection.
#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>

#include "app/convert_job.h"
#include "cli_options.h"
#include "convert_options.gfx.h"

// Declares the convert command on app, which owns the subcommand behind the raw pointer c. The
// options and texts outlive this call through the copies held by the callback, since CLI11 writes
// into them later, during parsing.
void AddConvertCommand(CLI::App &app) {
    auto options = std::make_shared<vx::ConvertOptions>();
    auto texts = std::make_shared<vxcli::ParameterTexts>();
    CLI::App *c = app.add_subcommand("convert", "apply the module's live effect to the objects of an SVG drawing and write SVG, JSON and PNG");
    // A raw string, so quotes, backslashes and line breaks appear in the help as typed. A closing
    // parenthesis directly followed by a double quote would end it early, so the text must not
    // contain that pair.
    c->footer(R"(What it does:
  Loads MODULE, starts it, reads IN.svg or IN.svgz (rect, circle, ellipse, line,
  polyline, polygon, path, g, text boxes; transforms; paint from attributes, the
  style attribute and <style> sheets), attaches the module's live effect to each
  chosen object, writes "Shape" and what the options set into the instance's
  parameters (the module's defaults stand for the rest), runs Go Live through
  the module's main and writes the result. Elements the host does not model
  (image, use, ...) are kept unchanged and listed on stderr with their line; a
  bad value keeps its element unchanged with a warning; only malformed XML (or
  nesting deeper than 256) refuses the file.

Which objects:
  Without --select, every drawn object directly inside the root <svg> (objects
  without an id get a stable generated one, such as rect-1). Objects that carry
  the effect from an earlier vxhost output keep it: they start again from their
  ORIGINAL artwork with their stored parameters, changed by the options given.

Lengths (--absolute, --relative, --radius):
  In points, the document's unit (72 per inch), when a number stands alone; or
  with a unit: 5mm, 2cm, 0.25in, 12pt, 1pc, 16px (one px counts as one point):
  --radius 5mm, --absolute 2cm,1.5cm.

The output:
  The drawing edited in place: each converted element is replaced, where it
  stood, by a <g> with its result, its parameters (formix:parameters) and the
  original element hidden (its ids renamed formix:id), so any SVG viewer shows
  the shapes and a later convert can recompute them; every other byte stays as
  it was, but for the xmlns:formix declaration on the root. The result takes
  the object's paint, gradients, dashes, markers, filter and clip included.
  An output named *.svgz is compressed. --flatten keeps only the results.

Outputs (-o, --json, --png):
  Checked before the module runs: each must be a file of its own (compared by
  identity, so two spellings of one file collide), neither the drawing nor the
  module. - is standard output (for one output; the summary then goes to
  stderr). A symbolic link is followed and its target replaced; a device or
  FIFO is written as it is; a folder, a file you may not write and a read-only
  file are refused. All outputs are made first and put in place together:
  after a failure, Ctrl-C or SIGTERM every output is either as it was or new,
  and no temporary file stays (the exit status is then 130 or 143). An
  existing file keeps its mode (and its owner where the system permits).

Exit status: 0 done; 1 bad input or a module that cannot run (nothing written);
  2 written, but Go Live failed, or the paint of an object (an image, a
  <use>) could not be carried over to its outline, for the objects named on stderr.

Examples:
  vxhost convert build/native/formix.vxp examples/drawing.svg -o rounded.svg \
      --shape rounded --radius 12 --png rounded.png --json rounded.json
  vxhost convert formix.vxp rounded.svg -o ellipses.svg --shape ellipse --select house,sun
  vxhost convert formix.vxp drawing.svg -o fixed.svg --absolute 40,40 --scale 2
  vxhost convert formix.vxp drawing.svg -o edited.svg --shape rounded --via-dialog examples/dialog/rounded.json)");
    // The transform replaces the typed text, so options->module holds the path that was found: a
    // bare formix.vxp may become a path in one of the module folders. A name found nowhere is
    // refused with the list of folders searched.
    c->add_option("MODULE", options->module, "The module file (formix.vxp)")->required()->transform(vxcli::ModuleFile());
    // No existence check is attached, because "-" is a valid value that names no file.
    c->add_option("IN", options->input, "The SVG drawing to convert (- reads standard input)")->required();
    vxcli::AddOutputOptions(*c, *options);
    vxcli::AddParameterOptions(*c, *options, *texts);
    vxcli::AddInputOptions(*c, *texts);
    // The delimiter splits one argument into several ids, so "house,sun" gives two entries.
    c->add_option("--select", options->select, "Ids of the objects to convert, comma-separated")->delimiter(',');
    // FitsFloat looks at the text before CLI11 converts it, so 1e39 is refused here. A factor of 0
    // fits a float and passes; FinishParameterOptions refuses it later.
    c->add_option("--scale", options->scale,
                  "Scale each object carrying the effect by F about its centre; the module scales its sizes "
                  "(Scale Parameters)")
        ->check(vxcli::FitsFloat);
    // The script must exist when the command line is read, so a mistyped path is reported before
    // the module is loaded.
    c->add_option("--via-dialog", options->viaDialog,
                  "Take each chosen object through the module's Edit Parameters and the Shape Options dialog, "
                  "driven by this user script (see vxhost dialog --help), instead of writing its parameters; "
                  "--shape picks the menu item the effect is invoked through")
        ->check(CLI::ExistingFile);
    // Unlike the script, the preferences file is not required to exist at this point.
    c->add_option("--prefs", options->prefs, "Preferences file for --via-dialog (default: the user's own)");
    c->callback([options, texts] {
        // Turns the collected texts into values and checks how options combine. It throws
        // CLI::ValidationError on a bad one, so RunConvert is reached only with options that
        // passed.
        vxcli::FinishParameterOptions(*options, *texts);
        options->exitWhenDone = true;  // vxhost runs one command per process
        int status = vx::RunConvert(*options, std::cout, std::cerr);
        // A callback returns nothing, so a status other than 0 leaves as an exception: a 2 for a
        // failed Go Live passes through CLI11's parse call as RuntimeError(2). A status of 0
        // simply returns.
        if (status != 0) throw CLI::RuntimeError(status);
    });
}
