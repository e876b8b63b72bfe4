/*
 * Starts a module and serves it to a local browser page until told to quit. The server's callbacks
 * push incoming messages into a queue, the session works through that queue on the calling thread,
 * and its replies go back through the server's broadcast. Setup runs in a fixed order:
 * translations, module, token, session, server, and only then the address is printed and a browser
 * started.
 */
#include "app/studio_command.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <thread>

#include "app/command_host.h"
#include "core/host_codes.h"
#include "dialog/dialog_manager.h"
#include "studio/message_queue.h"
#include "studio/secret_token.h"
#include "studio/studio_server.h"
#include "studio/studio_session.h"

extern char **environ;

namespace vx {

namespace {

// Starts the user's browser on url without a shell; it is not waited for here.
void OpenBrowser(const std::string &url, CommandHost &app) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's output and errors go to /dev/null, so that browser chatter does not mix with
    // this command's own output.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string program = "xdg-open";
    char *argv[] = {program.data(), const_cast<char *>(url.c_str()), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error number itself, so nonzero means that no child exists and
    // there is nothing to wait for.
    int failed = posix_spawnp(&pid, "xdg-open", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) {
        app.Note("cannot start xdg-open; open the address above in a browser");
        return;
    }
    std::ostream *err = &app.err();
    // A separate thread waits for the child, so it is reaped without holding up the session. The
    // pid and the stream pointer are captured by value because this function's locals are gone by
    // then.
    std::thread([pid, err] {
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            *err << CommandMessage("studio", "note: xdg-open found no browser; open the address above in one") << "\n";
    }).detach();
}

CommandSetup Setup(const StudioOptions &o) {
    CommandSetup setup;
    setup.command = "studio";
    setup.trace = o.trace;
    setup.faults = o.faults;
    setup.preferences = o.prefs;
    return setup;
}

}  // namespace

int RunStudio(const StudioOptions &o, std::ostream &out, std::ostream &err) {
    CommandHost app(Setup(o), err);
    std::string error;
    // The replacement texts are set before the module starts, so they are already there for a
    // dialog it opens.
    if (!o.translations.empty()) {
        dialog::TranslationTable table;
        if (!table.LoadFile(o.translations, &error)) return app.Fail(error);
        app.host.Get<dialog::DialogManager>().SetTranslations(std::move(table));
    }
    if (!app.OpenAndStart(o.module)) return 1;
    // From here on the module is running, so each failure has to stop it before reporting.
    auto fail = [&](const std::string &message) {
        app.Stop();
        return app.Fail(message);
    };
    const std::string token = studio::NewSecretToken(&error);
    if (token.empty()) return fail(error);
    // The queue is declared before the server and the server before the session, because each
    // later object's callbacks refer to the earlier one. Destruction runs in reverse and keeps
    // those references valid.
    studio::MessageQueue queue;
    studio::ServerOptions serverOptions;
    serverOptions.port = uint16_t(o.port);
    serverOptions.token = token;
    studio::StudioServer server(
        serverOptions, [&queue](std::string message) { queue.Push(std::move(message)); },
        [&queue](int) { queue.Push(R"({"type": "quit"})"); });
    studio::StudioSession session(app.host, app.session, studio::StudioSettings{o.drawing, o.output}, queue,
                                  [&server](std::string message) { server.Broadcast(std::move(message)); });
    if (!session.Open(&error)) return fail(error);
    // From here Ctrl-C reaches the server's signal set, which asks the session to quit.
    if (!server.Start(&error)) return fail(error);
    // The port is asked of the server after Start, since o.port may be 0 for any free one.
    const std::string url = "http://127.0.0.1:" + std::to_string(server.Port()) + "/?token=" + token;
    out << "vxhost studio: " << url << std::endl;
    if (!o.noOpen) OpenBrowser(url, app);
    session.Run();
    // The server is stopped before the module is shut down, and a nonzero Shutdown code turns the
    // result into a failure.
    server.Stop();
    VxErr code = app.Stop();
    if (code != 0) return app.Fail(o.module + ": Shutdown answered " + CodeText(code));
    return 0;
}

}  // namespace vx
