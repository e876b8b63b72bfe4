/*
 * Runs one module dialog without a user and reports what happened. A run checks the picture's
 * path, reads the translations and script, starts the module, attaches the effect chosen by its
 * shape word to a fresh rectangle, and calls Edit Parameters on it while the dialog manager plays
 * the script. The manager's record of that run then supplies the events, notes and closing item,
 * and the snapshot for an optional PNG. Checks and file loading come before the module starts, so
 * a bad path or script costs nothing. Once the module has started, success and failure both pass
 * through the session's shutdown.
 */
#include "app/dialog_command.h"

#include <cstdio>
#include <iostream>
#include <string>

#include "app/command_host.h"
#include "app/shape_words.h"
#include "core/host.h"
#include "core/host_codes.h"
#include "core/plugin_records.h"
#include "dialog/dialog_manager.h"
#include "document/dictionary_store.h"
#include "document/document.h"
#include "document/json_report.h"
#include "document/live_effect_instances.h"
#include "loader/plugin_session.h"
#include "suites/preference_store.h"
#ifdef VXHOST_HAVE_GRAPHICS
#include "core/output_set.h"
#include "render/dialog_png.h"
#endif

namespace vx {
namespace {

// The menu item of the registered effect that the --shape word names; *names lists them all.
VxRef MenuItemFor(PluginRecords &records, const std::string &shape, std::string *names) {
    // Null for an unknown word; the loop still runs, because the caller needs the names for its
    // refusal.
    const ShapeWord *word = FindShapeWord(shape);
    VxRef found = 0;
    for (VxRef ref : records.menuItemOrder) {
        const MenuItemRecord *item = records.menuItems.Get(ref);
        if (!item) continue;
        *names += (names->empty() ? "" : ", ") + item->itemName;
        // The first item in menu order wins and later duplicates are only listed. There is no
        // break, so that the list stays complete.
        if (!found && word && item->itemName == word->menuItemName) found = ref;
    }
    return found;
}

// A 100 x 60 pt rectangle to carry the effect.
VxArtRef AddRectangle(Document &doc) {
    std::vector<VxAnchor> corners;
    // The y values go negative to draw the 60 pt height. Both handles sit on the anchor itself,
    // which makes every side straight.
    for (auto [x, y] : {std::pair{0.f, 0.f}, {100.f, 0.f}, {100.f, -60.f}, {0.f, -60.f}}) {
        VxAnchor anchor{};
        anchor.p = anchor.in = anchor.out = VxPoint{x, y};
        anchor.corner = 1;
        corners.push_back(anchor);
    }
    return doc.AddPath(doc.Root(), corners, true, doc.NewStyle(Document::NoPaint()));
}

// Holds the state of a single run. It keeps references to the options and streams, so they must
// outlive it.
class DialogRun {
public:
    DialogRun(const DialogOptions &o, std::ostream &out, std::ostream &err)
        : o_(o), out_(out), err_(err), app_(Setup(o), err), manager_(app_.host.Get<dialog::DialogManager>()) {}

    // Returns 0 on success and 1 when loading or attaching fails; later failures carry the status
    // that Fail gives.
    int Run() {
#ifndef VXHOST_HAVE_GRAPHICS
        if (!o_.png.empty()) return app_.Fail("this build has no PNG rendering (cairo is Linux-only here); leave out --png");
#endif
        std::string problem;
        if (!CheckPicture(&problem)) return app_.Fail(problem);
        dialog::UserScript script;
        if (!LoadInputs(&script) || !app_.OpenAndStart(o_.module)) return 1;
        uint32_t instance = 0;
        VxRef menuItem = 0;
        // The script is moved into Edit, so it can't be used again after this line. Edit also
        // draws the picture, which means the session is still up while the snapshot is rendered.
        const int status = Attach(&instance, &menuItem) ? Edit(instance, menuItem, std::move(script)) : 1;
        app_.session.Shutdown();
        return status;
    }

private:
    // Static because it runs while app_ is being constructed, before the object is complete.
    static CommandSetup Setup(const DialogOptions &o) {
        CommandSetup setup;
        setup.command = "dialog";
        setup.trace = o.trace;
        setup.faults = o.faults;
        setup.preferences = o.prefs;
        return setup;
    }

    // Lets steps that answer with a bool report and fail in one statement; Run turns the false
    // into status 1.
    bool Refuse(const std::string &message) {
        app_.Fail(message);
        return false;
    }

    // The picture is checked against what the run reads before anything runs, and written at the end.
    bool CheckPicture(std::string *problem) {
#ifdef VXHOST_HAVE_GRAPHICS
        if (o_.png.empty()) return true;
        outputs_.AddOutput(o_.png, "picture");
        outputs_.AddInput(o_.module, "module");
        if (!o_.script.empty()) outputs_.AddInput(o_.script, "dialog script");
        if (!o_.translations.empty()) outputs_.AddInput(o_.translations, "translation table");
        // An empty option means the default preferences file gets read, so that path has to take
        // part in the check too.
        const std::string prefs = o_.prefs.empty() ? DefaultPreferencesPath() : o_.prefs;
        if (!prefs.empty()) outputs_.AddInput(prefs, "preferences file");
        return outputs_.Check(problem);
#else
        (void)problem;
        return true;
#endif
    }
    // With the picture on standard output, the report goes with the messages.
    std::ostream &Out() {
#ifdef VXHOST_HAVE_GRAPHICS
        if (outputs_.WritesStandardOutput()) return err_;
#endif
        return out_;
    }

    // The translations and the script, each read whole before the module starts.
    bool LoadInputs(dialog::UserScript *script) {
        std::string error;
        if (!o_.translations.empty()) {
            dialog::TranslationTable table;
            if (!table.LoadFile(o_.translations, &error)) return Refuse(error);
            manager_.SetTranslations(std::move(table));
        }
        // Without a script file the script stays default-constructed, and Edit hands it to the
        // manager all the same.
        if (!o_.script.empty() && !dialog::LoadUserScript(o_.script, script, &error)) return Refuse(error);
        return true;
    }

    // The effect attached to a new rectangle through the menu item --shape names.
    bool Attach(uint32_t *instance, VxRef *menuItem) {
        PluginRecords &records = app_.host.Get<PluginRecords>();
        std::string names;
        *menuItem = MenuItemFor(records, o_.shape, &names);
        // MenuItemFor answers 0 when nothing matched, and the lookup of that ref is what leads to
        // the refusal below.
        const MenuItemRecord *item = records.menuItems.Get(*menuItem);
        if (!item)
            return Refuse("the module added no menu item for --shape " + o_.shape + " (its items: " +
                          (names.empty() ? "none" : names) + ")");
        const VxArtRef art = AddRectangle(app_.host.Get<Document>());
        const Status attached = app_.host.Get<LiveEffectInstances>().Attach(art, item->effect, instance);
        if (!attached.ok()) return Refuse("cannot attach the effect: " + attached.problem);
        return true;
    }

    // The code from Edit Parameters is printed but doesn't decide the status: a run that ends with
    // an error code still returns 0 if the script played through and any picture was written.
    int Edit(uint32_t instance, VxRef menuItem, dialog::UserScript script) {
        LiveEffectInstances &instances = app_.host.Get<LiveEffectInstances>();
        // Must precede EditParameters, which is where the dialog opens and the script is consumed.
        manager_.SetScript(std::move(script));
        const VxErr code = instances.EditParameters(app_.session, instance, menuItem, !o_.noPreview);
        const dialog::ModalRun *run = manager_.LastRun();
        if (!run) return app_.Fail("the module opened no dialog (Edit Parameters answered " + CodeText(code) + ")");
        int status = Report(*run, code);
        // Read after the dialog has closed, so this shows the values the module left behind, even
        // when the script failed.
        if (const Dictionary *params = app_.host.Get<DictionaryStore>().Find(instances.Find(instance)->parameters))
            Out() << "parameters: " << DictionaryJson(*params).dump() << "\n";
        // A failed script suppresses the picture, so its status is never overwritten by Draw's.
        if (!o_.png.empty() && status == 0) status = Draw(*run);
        return status;
    }

    // What the run showed a user, and whether the script could be played to its end.
    int Report(const dialog::ModalRun &run, VxErr code) {
        if (o_.events)
            for (const auto &event : run.events) Out() << "  " << event << "\n";
        for (const auto &note : run.notes) Out() << "note: " << note << "\n";
        if (!run.openError.empty()) app_.Warn(run.openError);
        // The failure is kept rather than returned at once, so the closing lines below are still
        // printed.
        const int status = run.scriptError.empty() ? 0 : app_.Fail(run.scriptError);
        if (run.closedByHost) Out() << "the script left the dialog open; vxhost pressed Cancel\n";
        Out() << "dialog closed with item " << run.result << "; Edit Parameters answered " << CodeText(code) << "\n";
        return status;
    }

    int Draw(const dialog::ModalRun &run) {
#ifdef VXHOST_HAVE_GRAPHICS
        // Snapshots are looked up by step name. With no step given, "final" selects the state at
        // closing, which is absent if the module destroyed the dialog itself.
        const std::string step = o_.at.empty() ? "final" : o_.at;
        const dialog::DialogSnapshot *snapshot = run.Find(step);
        if (!snapshot)
            return app_.Fail(o_.at.empty() ? "the module destroyed the dialog itself; there is no state at its close"
                                           : "the script has no step named '" + step + "'");
        render::DialogPictureOptions picture;
        picture.scale = o_.scale;
        std::string png, error;
        if (!render::RenderDialogPicture(manager_, *snapshot, picture, &png, &error)) return app_.Fail(o_.png + ": " + error);
        // The list holds one PNG because CheckPicture registered one output; Given()[0] below
        // refers to that same entry.
        if (!outputs_.Commit({png}, &error)) return app_.Fail(error);
        Out() << "wrote " << outputs_.Given()[0] << " (the dialog " << (o_.at.empty() ? "as it closed" : "at step " + step)
              << ")\n";
#else
        (void)run;
#endif
        return 0;
    }

    const DialogOptions &o_;
    std::ostream &out_;
    std::ostream &err_;
#ifdef VXHOST_HAVE_GRAPHICS
    OutputSet outputs_;  // the picture
#endif
    // Declared before manager_, which is bound to an object inside app_.host; members initialize
    // in declaration order, so swapping the two would read app_ before it exists.
    CommandHost app_;
    dialog::DialogManager &manager_;
};

}  // namespace

int RunDialog(const DialogOptions &options, std::ostream &out, std::ostream &err) {
    return DialogRun(options, out, err).Run();
}

}  // namespace vx
