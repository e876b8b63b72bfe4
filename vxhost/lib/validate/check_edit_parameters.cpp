// Check "edit_parameters": the module's dialog for each menu item, driven by
// user actions generated from the seed from the items the dialog shows
// (typing good and bad text, choosing popup entries, clicking radio buttons,
// toggling check boxes, Preview among them), ending with OK or Cancel.
// Cancel must answer nonzero and leave the dictionary as it was (or as the
// last preview the host was asked to apply left it); OK must store what the
// fields show; every preview must leave a whole result; a preference is
// written at most once per edit.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>

#include "core/host_codes.h"
#include "dialog/dialog_manager.h"
#include "document/live_effect_instances.h"
#include "host/message.h"
#include "validate/check.h"
#include "validate/module_harness.h"
#include "validate/started_module.h"

namespace vx::validate {
namespace {

using dialog::UserAction;
using dialog::ViewKind;

// Holds copies of what one edit left behind, since Edit removes the instance before it returns and
// JudgeEdit works from this record.
struct EditRun {
    VxErr code = 0;
    Entries before, after;
    std::optional<Entries> lastPreview;  // the dictionary at the last Go Live the host ran for it
    int previews = 0;
    std::map<std::string, int> preferenceWrites;
    std::vector<std::string> reports;  // the host's reports of refused Go Live runs
    std::optional<dialog::ModalRun> modal;
    size_t displayChildren = 0;
    // Where the edit begins in the host's journal; misuse and the first wrong call are looked up
    // from here.
    size_t mark = 0;
};

// Runs one edit on a new instance. The order matters: starting values, snapshot, script, mark,
// edit, readings, removal. The dialog runs inside EditParameters, so the script must be in place
// before that call.
EditRun Edit(ModuleHarness &h, const MenuChoice &choice, const Entries &start, bool allowPreview,
             const std::vector<UserAction> &actions) {
    EditRun run;
    Document &document = h.host().Get<Document>();
    LiveEffectInstances &instances = h.host().Get<LiveEffectInstances>();
    std::vector<VxAnchor> corners;
    // A closed-looking outline of four corners, 120 by 80, as the art the effect runs on.
    for (auto [x, y] : {std::pair{0.f, 0.f}, {120.f, 0.f}, {120.f, 80.f}, {0.f, 80.f}})
        corners.push_back(VxAnchor{{x, y}, {x, y}, {x, y}, 1});
    uint32_t id = 0;
    instances.Attach(document.AddPath(document.Root(), corners, true), choice.effect, &id);
    LiveEffectInstance *instance = instances.Find(id);
    DictionaryStore &store = h.host().Get<DictionaryStore>();
    // Written before the snapshot below, so run.before is exactly what the module finds when the
    // dialog opens.
    for (const auto &[key, value] : start) store.Write(instance->parameters, store.KeyForName(key), value);
    run.before = h.EntriesOf(instance->parameters);
    dialog::UserScript script;
    script.source = "generated actions";
    script.actions = actions;
    h.host().Get<dialog::DialogManager>().SetScript(script);
    // The host's counters and reports pile up over all edits on this harness, so their state is
    // kept here and only the growth is credited to this edit: 7 changes before and 9 after make 2
    // previews.
    const int applied = instances.AppliedChanges();
    const size_t reports = instances.Reports().size();
    run.mark = h.Mark();
    const VxParameterContext context = instances.NewParameterContext(h.session(), id, choice.item);
    run.code = h.session().EditParameters(choice.effect, instance->parameters, context, allowPreview);
    instances.DisposeParameterContext(context);
    // Looked up again, so that no pointer from before the module ran is relied on.
    instance = instances.Find(id);
    run.after = h.EntriesOf(instance->parameters);
    run.previews = instances.AppliedChanges() - applied;
    // Stays empty when no Go Live ran or no dictionary was recorded for it; JudgeEdit then accepts
    // nothing but the original dictionary after Cancel.
    if (instance->ran && instance->parametersAtLastGoLive) run.lastPreview = instance->parametersAtLastGoLive->ToMap();
    for (size_t i = reports; i < instances.Reports().size(); ++i) run.reports.push_back(instances.Reports()[i]);
    // Without display art the count stays 0, which JudgeEdit does not object to.
    if (const Art *display = document.FindArt(instance->display)) run.displayChildren = display->children.size();
    const auto &entries = h.host().journal().Entries();
    // Counts writes by preference: an operation starting with "Put" is filed under its arguments
    // up to " value=", so "key=a value=1" and "key=a value=2" are two writes of "key=a". Without "
    // value=" the whole argument text is the key.
    for (size_t i = run.mark; i < entries.size(); ++i)
        if (entries[i].suite == "VX Preference Suite" && entries[i].operation.rfind("Put", 0) == 0)
            ++run.preferenceWrites[entries[i].arguments.substr(0, entries[i].arguments.find(" value="))];
    if (const dialog::ModalRun *modal = h.host().Get<dialog::DialogManager>().LastRun()) run.modal = *modal;
    // Last, once everything is copied, so the next edit meets no leftover instance.
    instances.Remove(id);
    return run;
}

std::string ShownNumber(std::mt19937_64 &random) {
    // Mixes text std::strtod rejects, such as "abc", "" and "-", with text it accepts in an
    // unusual form, such as "  7  ", "-0" and "1e999".
    static const char *bad[] = {"abc", "", "1e999", "-", "12,5", "  7  ", "-0", "NaN", "inf", "99999999999"};
    // About one text in three is a bad one; the rest are numbers from 0.01 to 500 with four
    // significant digits, so 123.456 is typed as "123.5".
    if (random() % 3 == 0) return bad[random() % (sizeof bad / sizeof *bad)];
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", std::uniform_real_distribution<double>(0.01, 500)(random));
    return text;
}

// Draws from random alone, so the same generator state and snapshot give the same actions. They
// are planned from the dialog as it opened; an item disabled by an earlier action makes the script
// fail, which JudgeEdit treats as a note.
std::vector<UserAction> Generate(const dialog::DialogSnapshot &shown, std::mt19937_64 &random, bool *endsWithOk) {
    std::vector<int32_t> usable;
    // Keeps the items a user can operate at opening. Items 1 and 2 are left out; the action that
    // closes the dialog is appended separately below.
    for (const auto &[id, item] : shown.items)
        if (item.visible && item.enabled && id != 1 && id != 2 &&
            (item.kind == ViewKind::EditText || item.kind == ViewKind::Popup || item.kind == ViewKind::RadioButton ||
             item.kind == ViewKind::CheckBox))
            usable.push_back(id);
    std::vector<UserAction> actions;
    // One to six actions, or none when nothing is usable, which also keeps the modulo in the loop
    // from dividing by zero.
    const int count = usable.empty() ? 0 : 1 + int(random() % 6);
    for (int i = 0; i < count; ++i) {
        const int32_t id = usable[random() % usable.size()];
        const dialog::ItemSnapshot &item = shown.items.at(id);
        UserAction action;
        action.item = id;
        switch (item.kind) {
        case ViewKind::EditText:
            action.kind = UserAction::Kind::SetText;
            action.text = ShownNumber(random);
            break;
        case ViewKind::Popup: {
            action.kind = UserAction::Kind::Select;
            auto entries = shown.popupEntries.find(id);
            // A popup with no known entries counts as having one, so the index is 0; with three
            // entries it runs from 0 to 2.
            const size_t n = entries == shown.popupEntries.end() ? 1 : std::max<size_t>(1, entries->second.size());
            action.index = int32_t(random() % n);
            break;
        }
        case ViewKind::CheckBox: action.kind = UserAction::Kind::Toggle; break;
        // Of the four kinds let into usable, only radio buttons get here.
        default: action.kind = UserAction::Kind::Click; break;
        }
        actions.push_back(action);
    }
    *endsWithOk = random() % 2 == 0;
    actions.push_back(PlainAction(*endsWithOk ? UserAction::Kind::Ok : UserAction::Kind::Cancel));
    // JudgeEdit looks up the snapshot taken under this name to learn what the fields showed at OK.
    actions.back().name = "closing";
    return actions;
}

// Looks through all entries, because the check does not know which key a field feeds. Integers
// must match exactly; floats may differ by a thousandth of the shown value, or by 0.001 for values
// below 1, because fields show rounded text: 12.3456 shown as "12.35" is off by 0.0044, within the
// 0.01235 allowed.
bool Holds(const Entries &entries, double shown) {
    for (const auto &[key, value] : entries) {
        if (auto *real = std::get_if<float>(&value))
            if (std::fabs(double(*real) - shown) <= 1e-3 * std::max(1.0, std::fabs(shown))) return true;
        if (auto *integer = std::get_if<int32_t>(&value))
            if (double(*integer) == shown) return true;
    }
    return false;
}

std::string ScriptText(const std::vector<UserAction> &actions) {
    std::string text;
    for (const UserAction &a : actions) {
        text += text.empty() ? "" : ", ";
        text += dialog::UserActionName(a.kind);
        // Item 0 stands for no item and is left out.
        if (a.item) text += " " + std::to_string(a.item);
        if (a.kind == UserAction::Kind::SetText) text += " \"" + a.text + "\"";
        if (a.kind == UserAction::Kind::Select) text += " entry " + std::to_string(a.index);
    }
    return text;
}

// What the dialog shows without and with preview ([0], [1]), from a user who cancels at once;
// false, reported, when it does not open.
bool ShownAtOpening(ModuleHarness &h, const MenuChoice &choice, const Entries &learnt, CheckLog &log,
                    std::optional<dialog::DialogSnapshot> (&shownIn)[2]) {
    for (int preview = 0; preview < 2; ++preview) {
        const EditRun probe = Edit(h, choice, learnt, preview == 1, {PlainAction(UserAction::Kind::Cancel)});
        // Points into probe, which ends with this pass of the loop, so the snapshot is copied
        // below.
        const dialog::DialogSnapshot *shown = probe.modal ? probe.modal->Find("final") : nullptr;
        if (!probe.modal || !probe.modal->openError.empty() || !shown) {
            log.Report({"Edit Parameters through \"" + choice.name + "\"", "",
                        probe.modal ? "the dialog did not open: " + probe.modal->openError : "the module opened no dialog",
                        h.FirstWrongCall(probe.mark)});
            return false;
        }
        shownIn[preview] = *shown;
    }
    return true;
}

// The findings of one generated edit: misuse, previews, preferences, and what OK or Cancel left.
void JudgeEdit(ModuleHarness &h, CheckLog &log, const std::string &request, long long caseNumber, const EditRun &run,
               bool confirmed) {
    auto report = [&](std::string problem) {
        log.Report({request, "", std::move(problem), h.FirstWrongCall(run.mark), caseNumber});
    };
    // Comes before the early returns, so misuse is reported even when no dialog opened or the
    // script failed.
    for (const std::string &misuse : h.MisuseSince(run.mark)) report("misused the host: " + misuse);
    if (!run.modal) {
        report("the module opened no dialog");
        return;
    }
    if (!run.modal->scriptError.empty()) {
        // The dialog refused an action a user could not take there (an item it disabled meanwhile).
        log.Note(request + ": " + run.modal->scriptError);
        return;
    }
    for (const std::string &r : run.reports) report("a preview left the effect without a whole result: " + r);
    if (run.displayChildren > 1) report("the document shows " + std::to_string(run.displayChildren) + " results for one instance");
    for (const auto &[preference, writes] : run.preferenceWrites)
        if (writes > 1) report("wrote the preference " + preference + " " + std::to_string(writes) + " times in one edit");
    if (!confirmed) {
        if (run.code == 0) report("Cancel answered 0, so the host keeps what the dialog changed");
        const bool asBefore = run.after == run.before;
        // With 5 in the dictionary at first and a last preview run at 7, Cancel may leave 5 or 7,
        // but not a 6 that was never applied.
        const bool asPreviewed = run.previews > 0 && run.lastPreview && run.after == *run.lastPreview;
        if (!asBefore && !asPreviewed)
            report("after Cancel the dictionary holds " + EntriesText(run.after) + ", not " + EntriesText(run.before));
        return;
    }
    if (run.code != 0) {
        report("OK answered " + CodeText(run.code));
        return;
    }
    const dialog::DialogSnapshot *closing = run.modal->Find("closing");
    // Falls back to the last state of the dialog when no snapshot carries the closing name.
    if (!closing) closing = run.modal->Find("final");
    // Without any snapshot the loop walks an empty map and checks nothing.
    for (const auto &[id, item] : closing ? closing->items : std::map<int32_t, dialog::ItemSnapshot>{}) {
        if (item.kind != ViewKind::EditText || !item.visible || !item.enabled || item.shown.empty()) continue;
        char *end = nullptr;
        const double value = std::strtod(item.shown.c_str(), &end);
        // Text that does not begin with a number promises no value, so it is skipped. Text after
        // the number is ignored: "12 pt" is looked for as 12.
        if (end == item.shown.c_str()) continue;
        if (!Holds(run.after, value))
            report("field " + std::to_string(id) + " shows \"" + item.shown + "\" at OK, but no entry of the dictionary holds it: " +
                   EntriesText(run.after));
    }
}

}  // namespace

void RunEditParametersCheck(const CheckSettings &settings, CheckLog &log) {
    ModuleHarness h;
    std::vector<MenuChoice> choices;
    if (!StartForMenuChoices(h, settings, log, "edit", &choices)) return;
    // One generator serves all menu items, so the edits of a later item depend on the draws made
    // for the earlier ones.
    std::mt19937_64 random(settings.seed ^ 0x5EEDED17ull);
    // From 6 edits per menu item at strictness 1 to 24 at strictness 10.
    const int scripts = 4 + 2 * settings.strictness;
    long long number = 0;
    for (const MenuChoice &choice : choices) {
        const Entries learnt = h.LearnParameters(choice);
        std::optional<dialog::DialogSnapshot> shownIn[2];
        // An item whose dialog does not open is already reported; it uses up no case numbers and
        // no random draws.
        if (!ShownAtOpening(h, choice, learnt, log, shownIn)) continue;
        for (int s = 0; s < scripts; ++s) {
            const long long caseNumber = number++;
            bool ok = false;
            // Every third edit, s = 2, 5, 8 and so on, runs without preview, and its actions come
            // from the snapshot taken that way.
            const bool allowPreview = s % 3 != 2;
            const std::vector<UserAction> actions = Generate(*shownIn[allowPreview ? 1 : 0], random, &ok);
            // Skips only after the number is taken and the actions are drawn. Skipping earlier
            // would shift the random sequence, and a case run alone would not be the one the full
            // run reported under that number.
            if (settings.onlyCase >= 0 && caseNumber != settings.onlyCase) continue;
            const std::string request = "Edit Parameters through \"" + choice.name + "\"" +
                                        (allowPreview ? "" : " without preview") + ": " + ScriptText(actions);
            log.Case(caseNumber, request);
            // The edit runs as an argument here, after its case line has gone out, so a crash
            // inside it can be traced to the case.
            JudgeEdit(h, log, request, caseNumber, Edit(h, choice, learnt, allowPreview, actions), ok);
        }
    }
    // Counts the edits generated, including those skipped when a single case is asked for.
    log.Note(std::to_string(number) + " generated edits");
    h.session().Shutdown();
}

}  // namespace vx::validate
