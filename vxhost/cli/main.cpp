// vxhost: the development host for Vellix modules. Each command's options are
// read in its own file of cli/ and its work is done in app/; a new command is
// one file here and one line in kCommands.
#include <CLI/CLI.hpp>

#include <iostream>

#include "cli_options.h"
#include "help_export.h"

#include "loader/property_list.h"

void AddInfoCommand(CLI::App &app);
void AddRunCommand(CLI::App &app);
void AddDialogCommand(CLI::App &app);
void AddValidateCommand(CLI::App &app);
#ifdef VXHOST_HAVE_GRAPHICS
void AddConvertCommand(CLI::App &app);
void AddBlendCommand(CLI::App &app);
void AddStudioCommand(CLI::App &app);
#endif

namespace vxcli {
GlobalOptions &Global() {
    static GlobalOptions options;
    return options;
}
}  // namespace vxcli

namespace {

// Every command, in the order --help lists them.
void (*const kCommands[])(CLI::App &) = {
    AddInfoCommand, AddRunCommand, AddDialogCommand, AddValidateCommand,
#ifdef VXHOST_HAVE_GRAPHICS
    AddConvertCommand, AddBlendCommand, AddStudioCommand,
#endif
};

const char *kDescription =
    "vxhost - a development host for Vellix modules.\n"
    "\n"
    "It loads a module (.vxp) the way the application does: it reads the\n"
    "plug-in property list and resources from the file before any code runs,\n"
    "maps the code, calls the module's entry point with caller/selector\n"
    "messages and serves every suite the module asks for from a real\n"
    "document model, dictionaries, dialog manager, preferences and strings.\n"
    "Every host call is journalled; any of them can be made to fail.\n";

const char *kFooter =
    "\nExamples:\n"
    "  vxhost info build/native/formix.vxp\n"
    "      property list, resources, and what the module registers at startup\n"
    "  vxhost run examples/scenarios/lifecycle.json --module build/native/formix.vxp\n"
    "      start, dispatch, unload, reload at a new address, lock, About, shut down\n"
    "  vxhost --trace run examples/scenarios/refused_suite.json --module build/native/formix.vxp\n"
    "      the same, printing every host call as it is made\n"
    "  vxhost run --help\n"
    "      the scenario format and every step\n"
    "\n"
    "Platform notes:\n"
#ifdef VXHOST_HAVE_GRAPHICS
    "  This build has SVG import/export and PNG rendering (convert, blend, dialog --png).\n"
    "  The Windows build (vxhost.exe) has no SVG and no PNG rendering: it runs info,\n"
    "  run and the scripted dialog manager only.\n";
#else
    "  This is the Windows build: no SVG import/export and no PNG rendering, so the\n"
    "  convert and blend commands and dialog rendering are absent. info, run and the\n"
    "  scripted dialog manager work as on Linux.\n";
#endif

// A command line that does not read, in the commands' error format.
void ReportUsageError(const CLI::App &app, const CLI::ParseError &e) {
    std::string command = "vxhost";
    for (const CLI::App *sub : app.get_subcommands()) command += " " + sub->get_name();
    std::cerr << command << ": " << e.what() << "\n(" << command << " --help explains every option)\n";
}

}  // namespace

int main(int argc, char **argv) {
    CLI::App app{kDescription, "vxhost"};
    app.footer(std::string(kFooter) + "\nFinding modules:\n  " + vx::ModuleSearchHelp() + "\n");
    app.require_subcommand(1);
    // Absolute paths start with "/" under wine too; they are paths, never options.
    app.allow_windows_style_options(false);
    app.add_flag("--trace", vxcli::Global().trace, "print every host call (suite, operation, arguments, result) as it happens");

    app.set_version_flag("--version",
                         std::string("vxhost ") + VXHOST_VERSION + "\nmodule interface version " +
                             std::to_string(vx::kHostInterfaceVersion) + " (the 'ivrs' a module's property list must give)",
                         "print vxhost's version and the module interface version it serves, and exit");
    for (auto add : kCommands) add(app);

    // Hidden: the build writes the man pages and completions from this tree.
    std::string docsFolder;
    CLI::App *docs = app.add_subcommand("__docs", "")->group("");
    docs->add_option("DIR", docsFolder)->required()->check(CLI::ExistingDirectory);
    docs->callback([&] {
        if (vxcli::ExportDocs(app, docsFolder) != 0) throw CLI::RuntimeError(1);
    });

    // A command ends with a nonzero status by throwing CLI::RuntimeError(status).
    try {
        app.parse(argc, argv);
    } catch (const CLI::RuntimeError &e) {
        return e.get_exit_code();
    } catch (const CLI::ParseError &e) {
        if (e.get_exit_code() == 0) return app.exit(e);  // --help, --version
        ReportUsageError(app, e);
        return e.get_exit_code();
    }
    return 0;
}
