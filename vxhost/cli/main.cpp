// vxhost: the development host for Vellix modules.
#include <CLI/CLI.hpp>

void AddDialogCommand(CLI::App &app);

int main(int argc, char **argv) {
    CLI::App app{"vxhost: loads a Vellix module the way the application does"};
    app.require_subcommand(0, 1);
    AddDialogCommand(app);
    CLI11_PARSE(app, argc, argv);
    return 0;
}
