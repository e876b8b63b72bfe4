// vxhost dialog: the command line of the dialog command (app/dialog_command.h does the work).
#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>

#include "app/dialog_command.h"
#include "app/shape_words.h"
#include "cli_options.h"

// Declares the dialog command and leaves the work to its callback. One shared DialogOptions
// receives the parsed values, and the callback's copy of the pointer keeps it alive until they are
// used.
void AddDialogCommand(CLI::App &app) {
    auto options = std::make_shared<vx::DialogOptions>();
    CLI::App *command = app.add_subcommand(
        "dialog",
        "open the effect's options dialog as a user does, drive it with a script, draw it");
    command->footer(
        "The command starts MODULE, attaches the effect to a 100 x 60 pt rectangle through the\n"
        "menu item chosen by --shape, and sends Edit Parameters. The module opens its dialog;\n"
        "vxhost plays the script's actions in it (each one the events a user's would make)\n"
        "and, with --png, draws the dialog as it was just before it closed (or at --at STEP).\n"
        "A script that ends with the dialog open is finished with Cancel.\n"
        "\n"
        "Script (JSON):\n"
        "  {\"actions\": [\n"
        "    {\"action\": \"select\",   \"item\": 4, \"entry\": \"Rounded Rectangle\"},\n"
        "    {\"action\": \"set_text\", \"item\": 18, \"text\": \"12\"},\n"
        "    {\"action\": \"click\",    \"item\": 11},\n"
        "    {\"action\": \"toggle\",   \"item\": 20},\n"
        "    {\"action\": \"snapshot\", \"name\": \"before-ok\"},\n"
        "    {\"action\": \"ok\"}]}\n"
        "  set_text types the text and commits it (\"commit\": false leaves it being typed);\n"
        "  select takes \"entry\" (its text) or \"index\" (from 0); ok and cancel press 1 and 2.\n"
        "Translations (JSON): {\"Formix/Dlg/ShapeOptions/3\": \"&Forme :\", ...} replaces keyed texts.\n"
        "\n"
        "Exit status: 0, or 1 when the module does not start, opens no dialog, the script has an\n"
        "action a user could not take, or the picture cannot be written. --trace (before the\n"
        "command) prints every host call, the dialog suites' included, on stderr.\n"
        "\n"
        "Examples:\n"
        "  vxhost dialog build/native/formix.vxp --png dialog.png\n"
        "  vxhost dialog build/native/formix.vxp --script examples/dialog/rounded.json --png rounded.png\n"
        "  vxhost dialog build/native/formix.vxp --translations examples/dialog/long_labels.json --png long.png");
    command->add_option("module", options->module, "The module file (formix.vxp)")->required()->transform(vxcli::ModuleFile());
    command->add_option("--png", options->png, "Draw the dialog into this PNG file");
    // Checked while the command line is read, so a missing script is reported before the module
    // starts. The preferences path below has no such check.
    command->add_option("--script", options->script, "A script of user actions (JSON)")->check(CLI::ExistingFile);
    command->add_option("--prefs", options->prefs, "The preferences file (default: the user's vxhost preferences)");
    command->add_option("--translations", options->translations, "A table of translated texts by key (JSON)")
        ->check(CLI::ExistingFile);
    // The word stays text in options->shape; this file does not convert it. The list is requested
    // with true here and with false for --shape of convert and blend, so the two options need not
    // accept the same words.
    command->add_option("--shape", options->shape, "The menu item the effect is chosen through: " + vx::ListedShapeWords())
        ->check(CLI::IsMember(vx::ShapeWordList(true)))
        ->capture_default_str();
    command->add_option("--at", options->at, "Draw the dialog at this named step of the script instead of at its close");
    // Accepts 0.25 to 8 with both ends included; at 2, each dialog pixel covers 2 x 2 device
    // pixels. capture_default_str copies the field's present value into the help, so the default
    // must be set before this line.
    command->add_option("--scale", options->scale, "Device pixels per dialog pixel")
        ->check(CLI::Range(0.25, 8.0))
        ->capture_default_str();
    command->add_flag("--no-preview", options->noPreview, "Edit as a host that cannot preview (Preview is hidden)");
    command->add_flag("--events", options->events, "Print the events delivered to the module's callbacks");
    // Declares --fault, and belongs together with TakeCommonOptions in the callback.
    vxcli::AddCommonOptions(*command);
    command->callback([options]() {
        // Must run before RunDialog: it copies the fault rules and the global --trace into the
        // options. Without it both would be accepted on the command line and have no effect on the
        // dialog run.
        vxcli::TakeCommonOptions(*options);
        int status = vx::RunDialog(*options, std::cout, std::cerr);
        // Hands a failure status to the code that called parse, as an exception; on 0 the callback
        // just returns.
        if (status != 0) throw CLI::RuntimeError(status);
    });
}
