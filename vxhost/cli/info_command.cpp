// vxhost info MODULE: the command line of the info command (app/info_command.h does the work).
#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>

#include "app/info_command.h"
#include "cli_options.h"

void AddInfoCommand(CLI::App &app) {
    auto options = std::make_shared<vx::InfoOptions>();
    CLI::App *cmd = app.add_subcommand(
        "info", "show a module's property list and resources, start it, show what it registers, shut it down");
    cmd->add_option("module", options->module, "the module file (.vxp)")->required()->transform(vxcli::ModuleFile());
    vxcli::AddCommonOptions(*cmd);
    cmd->footer("\nThe module is started and shut down once; what it still holds at shutdown\n"
                "(suites it never released, blocks it never freed) is listed as retained.\n"
                "Exit status: 0, or 1 when the module cannot be opened or its startup fails.");
    cmd->callback([options] {
        vxcli::TakeCommonOptions(*options);
        const int status = vx::RunInfo(*options, std::cout, std::cerr);
        if (status != 0) throw CLI::RuntimeError(status);
    });
}
