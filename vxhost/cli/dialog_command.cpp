// vxhost dialog: a user's walk to the effect's options dialog. Starts the
// module, attaches the effect to a rectangle through one of its menu items,
// asks the module to edit the instance's parameters, plays a script of user
// actions in the dialog it opens, and draws the dialog as it then looked.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>
#include <string>

#include "cli_options.h"
#include "core/fault_spec.h"
#include "core/host.h"
#include "core/host_codes.h"
#include "core/output_set.h"
#include "core/plugin_records.h"
#include "dialog/dialog_manager.h"
#include "document/dictionary_store.h"
#include "document/document.h"
#include "document/json_report.h"
#include "document/live_effect_instances.h"
#include "loader/plugin_session.h"
#include "suites/preference_store.h"
#include "suites/suite_catalog.h"
#ifdef VXHOST_HAVE_GRAPHICS
#include "render/dialog_png.h"
#endif

namespace {

struct DialogOptions {
    std::string module;
    std::string png;
    std::string script;
    std::string prefs;
    std::string translations;
    std::string shape = "rectangle";
    std::string at;
    double scale = 1.0;
    bool noPreview = false;
    bool events = false;
};

int Fail(const std::string &message) {
    std::cerr << "vxhost dialog: " << message << "\n";
    return 1;
}

// The menu item of the registered effect whose name matches the --shape choice.
VxRef MenuItemFor(vx::PluginRecords &records, const std::string &shape, std::string *names) {
    const char *wanted = shape == "rectangle" ? "Rectangle" : (shape == "rounded" || shape == "rounded-rectangle") ? "Rounded Rectangle"
                                                          : shape == "ellipse"             ? "Ellipse"
                                                                                           : nullptr;
    for (VxRef ref : records.menuItemOrder) {
        const vx::MenuItemRecord *item = records.menuItems.Get(ref);
        if (!item) continue;
        *names += (names->empty() ? "" : ", ") + item->itemName;
        if (wanted && item->itemName == wanted) return ref;
    }
    return 0;
}

int RunDialog(const DialogOptions &o) {
#ifndef VXHOST_HAVE_GRAPHICS
    if (!o.png.empty()) return Fail("this build has no PNG rendering (cairo is Linux-only here); leave out --png");
    std::ostream &out = out;
#else
    // The picture is checked against what the run reads before anything runs, and written at the end.
    vx::OutputSet outputs;
    if (!o.png.empty()) {
        outputs.AddOutput(o.png, "picture");
        outputs.AddInput(o.module, "module");
        if (!o.script.empty()) outputs.AddInput(o.script, "dialog script");
        if (!o.translations.empty()) outputs.AddInput(o.translations, "translation table");
        const std::string prefs = o.prefs.empty() ? vx::DefaultPreferencesPath() : o.prefs;
        if (!prefs.empty()) outputs.AddInput(prefs, "preferences file");
        std::string problem;
        if (!outputs.Check(&problem)) return Fail(problem);
    }
    // With the picture on standard output, the report goes with the messages.
    std::ostream &out = outputs.WritesStandardOutput() ? std::cerr : out;
#endif
    vx::Host host;
    if (vxcli::Global().trace) host.journal().SetEcho(&std::cerr);
    const std::vector<vx::FaultRule> faults = vxcli::FaultRules();
    for (const vx::FaultRule &rule : faults) host.faults().AddRule(rule);
    // Reported however the run ends, so a user learns that a fault named no call that was made.
    struct UnfiredReport {
        const vx::Host &host;
        bool any;
        ~UnfiredReport() {
            if (any)
                for (const std::string &line : vx::UnfiredFaults(host.faults())) std::cerr << "vxhost dialog: note: " << line << "\n";
        }
    } unfired{host, !faults.empty()};
    vx::OfferAllSuites(host);
    vx::ModuleSession session(host);
    vx::dialog::DialogManager &manager = host.Get<vx::dialog::DialogManager>();
    std::string error;
    if (!o.translations.empty()) {
        vx::dialog::TranslationTable table;
        if (!table.LoadFile(o.translations, &error)) return Fail(error);
        manager.SetTranslations(std::move(table));
    }
    vx::dialog::UserScript script;
    if (!o.script.empty() && !vx::dialog::LoadUserScript(o.script, &script, &error)) return Fail(error);
    vx::UsePreferencesFile(host, o.prefs);
    if (!session.Open(o.module, &error)) return Fail(error);

    VxErr code = session.Startup();
    if (code != 0) return Fail(o.module + ": Startup answered " + vx::CodeText(code));

    vx::PluginRecords &records = host.Get<vx::PluginRecords>();
    std::string names;
    VxRef menuItem = MenuItemFor(records, o.shape, &names);
    const vx::MenuItemRecord *item = records.menuItems.Get(menuItem);
    if (!item) {
        session.Shutdown();
        return Fail("the module added no menu item for --shape " + o.shape + " (its items: " +
                    (names.empty() ? "none" : names) + ")");
    }

    // A 100 x 60 pt rectangle to carry the effect.
    vx::Document &doc = host.Get<vx::Document>();
    VxPaint fill = vx::Document::NoPaint();
    std::vector<VxAnchor> corners;
    for (auto [x, y] : {std::pair{0.f, 0.f}, {100.f, 0.f}, {100.f, -60.f}, {0.f, -60.f}}) {
        VxAnchor anchor{};
        anchor.p = anchor.in = anchor.out = VxPoint{x, y};
        anchor.corner = 1;
        corners.push_back(anchor);
    }
    VxArtRef art = doc.AddPath(doc.Root(), corners, true, doc.NewStyle(fill));
    vx::LiveEffectInstances &instances = host.Get<vx::LiveEffectInstances>();
    uint32_t id = 0;
    vx::Status attached = instances.Attach(art, item->effect, &id);
    if (!attached.ok()) {
        session.Shutdown();
        return Fail("cannot attach the effect: " + attached.problem);
    }

    manager.SetScript(std::move(script));
    code = instances.EditParameters(session, id, menuItem, !o.noPreview);
    const vx::dialog::ModalRun *run = manager.LastRun();

    int status = 0;
    if (!run) {
        std::cerr << "vxhost dialog: the module opened no dialog (Edit Parameters answered " << vx::CodeText(code) << ")\n";
        status = 1;
    } else {
        if (o.events)
            for (const auto &event : run->events) out << "  " << event << "\n";
        for (const auto &note : run->notes) out << "note: " << note << "\n";
        if (!run->openError.empty()) std::cerr << "vxhost dialog: " << run->openError << "\n";
        if (!run->scriptError.empty()) {
            std::cerr << "vxhost dialog: " << run->scriptError << "\n";
            status = 1;
        }
        if (run->closedByHost) out << "the script left the dialog open; vxhost pressed Cancel\n";
        out << "dialog closed with item " << run->result << "; Edit Parameters answered " << vx::CodeText(code)
                  << "\n";
        if (const vx::Dictionary *params = host.Get<vx::DictionaryStore>().Find(instances.Find(id)->parameters))
            out << "parameters: " << vx::DictionaryJson(*params).dump() << "\n";
#ifdef VXHOST_HAVE_GRAPHICS
        if (!o.png.empty() && status == 0) {
            std::string step = o.at.empty() ? "final" : o.at;
            const vx::dialog::DialogSnapshot *snapshot = run->Find(step);
            if (!snapshot) {
                if (o.at.empty())
                    std::cerr << "vxhost dialog: the module destroyed the dialog itself; there is no state at its close\n";
                else
                    std::cerr << "vxhost dialog: the script has no step named '" << step << "'\n";
                status = 1;
            } else {
                vx::render::DialogPictureOptions picture;
                picture.scale = o.scale;
                std::string png, problem;
                if (!vx::render::RenderDialogPicture(manager, *snapshot, picture, &png, &problem)) {
                    std::cerr << "vxhost dialog: " << o.png << ": " << problem << "\n";
                    status = 1;
                } else if (!outputs.Commit({png}, &error)) {
                    std::cerr << "vxhost dialog: " << error << "\n";
                    status = 1;
                } else {
                    out << "wrote " << outputs.Given()[0] << " (the dialog " << (o.at.empty() ? "as it closed" : "at step " + step)
                              << ")\n";
                }
            }
        }
#endif
    }
    session.Shutdown();
    return status;
}

}  // namespace

void AddDialogCommand(CLI::App &app) {
    auto options = std::make_shared<DialogOptions>();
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
    command->add_option("--png", options->png, "Draw the dialog into this PNG file (- is standard output; the report then goes to stderr)");
    command->add_option("--script", options->script, "A script of user actions (JSON)")->check(CLI::ExistingFile);
    command->add_option("--prefs", options->prefs, "The preferences file (default: the user's vxhost preferences)");
    command->add_option("--translations", options->translations, "A table of translated texts by key (JSON)")
        ->check(CLI::ExistingFile);
    command->add_option("--shape", options->shape, "The menu item the effect is chosen through")
        ->check(CLI::IsMember({"rectangle", "rounded", "rounded-rectangle", "ellipse"}))
        ->capture_default_str();
    command->add_option("--at", options->at, "Draw the dialog at this named step of the script instead of at its close");
    command->add_option("--scale", options->scale, "Device pixels per dialog pixel")
        ->check(CLI::Range(0.25, 8.0))
        ->capture_default_str();
    command->add_flag("--no-preview", options->noPreview, "Edit as a host that cannot preview (Preview is hidden)");
    command->add_flag("--events", options->events, "Print the events delivered to the module's callbacks");
    vxcli::AddFaultOption(*command);
    command->callback([options]() {
        int status = RunDialog(*options);
        if (status != 0) throw CLI::RuntimeError(status);
    });
}
