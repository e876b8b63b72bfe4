// vxhost studio: the effect in a browser window. vxhost stays the host: it
// starts the module, opens the drawing and serves a page on 127.0.0.1 in
// which a person selects objects, picks the module's own menu items, works
// in the module's own dialog with live preview, undoes and saves. The page
// talks to vxhost through one event channel; everything the module sees
// happens on this thread.
#include <CLI/CLI.hpp>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <iostream>
#include <string>
#include <thread>

#include "cli_options.h"
#include "core/host.h"
#include "core/host_codes.h"
#include "dialog/dialog_manager.h"
#include "loader/plugin_session.h"
#include "studio/message_queue.h"
#include "studio/secret_token.h"
#include "studio/studio_server.h"
#include "studio/studio_session.h"
#include "suites/preference_store.h"
#include "suites/suite_catalog.h"

extern char **environ;

namespace {

struct StudioOptions {
    std::string module;
    std::string drawing;
    std::string output;
    std::string prefs;
    std::string translations;
    int port = 0;
    bool noOpen = false;
};

int Fail(const std::string &message) {
    std::cerr << "vxhost studio: " << message << "\n";
    return 1;
}

// Starts the user's browser on url without a shell; it is not waited for here.
void OpenBrowser(const std::string &url) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string program = "xdg-open";
    char *argv[] = {program.data(), const_cast<char *>(url.c_str()), nullptr};
    pid_t pid = 0;
    int failed = posix_spawnp(&pid, "xdg-open", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) {
        std::cerr << "vxhost studio: cannot start xdg-open; open the address above in a browser\n";
        return;
    }
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            std::cerr << "vxhost studio: xdg-open found no browser; open the address above in one\n";
    }).detach();
}

int RunStudio(const StudioOptions &o) {
    vx::Host host;
    if (vxcli::Global().trace) host.journal().SetEcho(&std::cerr);
    vx::OfferAllSuites(host);
    vx::ModuleSession session(host);
    std::string error;
    if (!o.translations.empty()) {
        vx::dialog::TranslationTable table;
        if (!table.LoadFile(o.translations, &error)) return Fail(error);
        host.Get<vx::dialog::DialogManager>().SetTranslations(std::move(table));
    }
    vx::UsePreferencesFile(host, o.prefs);
    if (!session.Open(o.module, &error)) return Fail(error);
    VxErr code = session.Startup();
    if (code != 0) return Fail(o.module + ": Startup answered " + vx::CodeText(code));

    std::string token = vx::studio::NewSecretToken(&error);
    if (token.empty()) {
        session.Shutdown();
        return Fail(error);
    }
    vx::studio::MessageQueue queue;
    vx::studio::ServerOptions serverOptions;
    serverOptions.port = uint16_t(o.port);
    serverOptions.token = token;
    vx::studio::StudioServer server(
        serverOptions, [&queue](std::string message) { queue.Push(std::move(message)); },
        [&queue](int) { queue.Push(R"({"type": "quit"})"); });
    vx::studio::StudioSettings settings{o.drawing, o.output};
    vx::studio::StudioSession studio(host, session, settings, queue,
                                     [&server](std::string message) { server.Broadcast(std::move(message)); });
    if (!studio.Open(&error)) {
        session.Shutdown();
        return Fail(error);
    }
    // From here Ctrl-C reaches the server's signal set, which asks the session to quit.
    if (!server.Start(&error)) {
        session.Shutdown();
        return Fail(error);
    }
    const std::string url = "http://127.0.0.1:" + std::to_string(server.Port()) + "/?token=" + token;
    std::cout << "vxhost studio: " << url << std::endl;
    if (!o.noOpen) OpenBrowser(url);
    studio.Run();
    server.Stop();
    code = session.Shutdown();
    if (code != 0) return Fail(o.module + ": Shutdown answered " + vx::CodeText(code));
    return 0;
}

}  // namespace

void AddStudioCommand(CLI::App &app) {
    auto options = std::make_shared<StudioOptions>();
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
    command->add_option("module", options->module, "The module file (formix.vxp)")->required()->check(CLI::ExistingFile);
    command->add_option("drawing", options->drawing, "The SVG drawing to open")->check(CLI::ExistingFile);
    command->add_option("-o,--output", options->output, "Where Save writes (default: the opened drawing)");
    command->add_option("--port", options->port, "The port on 127.0.0.1 (default: any free one)")
        ->check(CLI::Range(0, 65535));
    command->add_flag("--no-open", options->noOpen, "Do not start a browser; only print the address");
    command->add_option("--prefs", options->prefs, "The preferences file (default: the user's vxhost preferences)");
    command->add_option("--translations", options->translations, "A table of translated texts by key (JSON)")
        ->check(CLI::ExistingFile);
    command->callback([options]() {
        int status = RunStudio(*options);
        if (status != 0) throw CLI::RuntimeError(status);
    });
}
