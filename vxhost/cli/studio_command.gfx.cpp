// vxhost studio: the command line of the studio command (app/studio_command.h does the work).
#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>

#include "app/studio_command.h"
#include "cli_options.h"

void AddStudioCommand(CLI::App &app) {
    auto options = std::make_shared<vx::StudioOptions>();
    CLI::App *command = app.add_subcommand("studio", "use the effect in a browser: open, select, apply, preview, undo, save");
    command->footer(
        "The command starts MODULE, opens DRAWING (or an empty 480 x 320 pt document) and\n"
        "serves a page on 127.0.0.1, printing its address on stdout as\n"
        "  vxhost studio: http://127.0.0.1:PORT/?token=TOKEN\n"
        "and opening it in the default browser (xdg-open) unless --no-open. In the page:\n"
        "click, Shift+click or drag a rubber band to select, Ctrl+A selects all, Esc clears;\n"
        "Ctrl+wheel zooms, Ctrl+0 fits, drag with the middle button or Space to pan. The Effect\n"
        "menu holds the module's own menu items; the dialog is the module's, laid out by\n"
        "vxhost's dialog manager, and with Preview on the drawing follows every change.\n"
        "Double-click an object that carries the effect to edit it again. Save writes what\n"
        "`vxhost convert` writes, to -o or else the opened file.\n"
        "\n"
        "The token in the address is made afresh for every run: every request and the event\n"
        "channel must carry it, so other web pages and other programs cannot use the host.\n"
        "\n"
        "It serves until File > Quit or Ctrl-C, then shuts the module down (exit status 0).\n"
        "Exit status 1: the module, the drawing or the port could not be opened.\n"
        "\n"
        "Examples:\n"
        "  vxhost studio build/native/formix.vxp examples/drawing.svg -o /tmp/edited.svg\n"
        "  vxhost studio build/native/formix.vxp --port 8040 --no-open");
    command->add_option("module", options->module, "The module file (formix.vxp)")->required()->transform(vxcli::ModuleFile());
    command->add_option("drawing", options->drawing, "The SVG drawing to open")->check(CLI::ExistingFile);
    command->add_option("-o,--output", options->output, "Where Save writes (default: the opened drawing)");
    command->add_option("--port", options->port, "The port on 127.0.0.1 (default: any free one)")
        ->check(CLI::Range(0, 65535));
    command->add_flag("--no-open", options->noOpen, "Do not start a browser; only print the address");
    command->add_option("--prefs", options->prefs, "The preferences file (default: the user's vxhost preferences)");
    command->add_option("--translations", options->translations, "A table of translated texts by key (JSON)")
        ->check(CLI::ExistingFile);
    vxcli::AddCommonOptions(*command);
    command->callback([options]() {
        vxcli::TakeCommonOptions(*options);
        int status = vx::RunStudio(*options, std::cout, std::cerr);
        if (status != 0) throw CLI::RuntimeError(status);
    });
}
