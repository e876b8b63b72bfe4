/*
 * Serves the page's JSON requests in one blocking loop: Run pops a message, Handle picks the
 * method for it, and that method works on the drawing and answers through Send. Undo, redo,
 * cancelled and failed edits share one mechanism: Current exports the drawing as text and Restore
 * loads such a text again, so an edit takes its text before it changes anything. Apply and
 * EditInstance meet in RunEdit, which stays inside Edit Parameters while the module's dialog is
 * open; NextAction then reads the queue in place of Run. State looks at edit_ and openDialog_ to
 * show an edit in progress. Open has to succeed before Run, as it loads the drawing and sets the
 * saved text that later states are compared with.
 */
#include "studio/studio_session.h"

#include "core/atomic_file.h"
#include "core/host_codes.h"
#include "core/input_file.h"
#include "document/dictionary_store.h"
#include "document/json_report.h"
#include "render/document_renderer.h"
#include "studio/dialog_view.h"
#include "core/plugin_records.h"
#include "svg/svg_text.h"

namespace vx::studio {

namespace {

using nlohmann::json;

// The journal is emptied past this many entries, as a long session would otherwise keep them all.
constexpr size_t kJournalKept = 100000;
// At most this many journal lines go to the page at once; it shows the newest.
constexpr size_t kJournalBurst = 2000;

// Splits at '/' only: "art/logo.svg" gives "logo.svg", a path without a slash comes back whole,
// and one that ends in a slash gives an empty name.
std::string BaseName(const std::string &path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A missing field and one that is not a string both read as "", so the handlers have a single case
// to refuse, such as an empty path in Save or OpenFile.
std::string Text(const json &request, const char *field) {
    auto it = request.find(field);
    return it != request.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Lists a dictionary for the page as key, type name and value, in the order of its entries. A null
// dictionary gives an empty array, so State can pass the result of a failed lookup straight in.
json Entries(const Dictionary *dictionary) {
    json out = json::array();
    if (!dictionary) return out;
    json values = DictionaryJson(*dictionary);
    for (const auto &[key, value] : dictionary->entries)
        out.push_back({{"key", key}, {"type", EntryTypeName(TypeOf(value))}, {"value", values[key]}});
    return out;
}

}  // namespace

// Keeps references to the host, the module session and the queue, which must therefore outlive
// this object.
StudioSession::StudioSession(Host &host, ModuleSession &session, StudioSettings settings, MessageQueue &queue,
                             Sender send)
    : host_(host), session_(session), settings_(std::move(settings)), queue_(queue), send_(std::move(send)),
      document_(host, session) {
    // From here on the dialog manager holds a pointer to this object and reaches NextAction
    // through it; the destructor has to take it back.
    host_.Get<dialog::DialogManager>().SetLiveUser(this);
}

StudioSession::~StudioSession() { host_.Get<dialog::DialogManager>().SetLiveUser(nullptr); }

// Loads the first drawing and settles where Save writes. With no drawing and no output path,
// saveTarget_ stays empty and Save asks for a path.
bool StudioSession::Open(std::string *error) {
    if (!document_.FindEffect(error)) return false;
    if (settings_.drawing.empty()) {
        if (!document_.LoadText(kEmptyDrawing, "untitled.svg", error)) return false;
        title_ = "untitled.svg";
        saveTarget_ = settings_.output;
    } else {
        if (!document_.LoadFile(settings_.drawing, error)) return false;
        title_ = BaseName(settings_.drawing);
        // An output path wins over the opened file, which then stays untouched by a plain save.
        // OpenFile does not look at settings_.output, so this holds for the first drawing only.
        saveTarget_ = settings_.output.empty() ? settings_.drawing : settings_.output;
    }
    // The baseline is the exported text and not the bytes of the file, as State compares exports.
    // This also finds out at the start whether the drawing can be exported at all, which saving
    // and undo depend on.
    if (!Current(&savedText_)) {
        *error = "the drawing cannot be written back as SVG";
        return false;
    }
    return true;
}

// The loop ends after the request that set quit_, whether Handle set it or NextAction did during a
// dialog; in the second case RunEdit finishes first. The bye message comes last.
void StudioSession::Run() {
    Publish();
    for (const std::string &note : document_.KeptNotes()) Notice(note);
    while (!quit_) {
        // With exceptions turned off, malformed JSON parses to a discarded value, which is not an
        // object, so the check below catches it and the loop goes on.
        json request = json::parse(queue_.Pop(), nullptr, false);
        if (!request.is_object() || !request.contains("type") || !request["type"].is_string()) {
            Error("the page sent a request that is not a JSON object with a type");
            continue;
        }
        Handle(request);
    }
    Send({{"type", "bye"}});
}

// Returns true when it has dealt with the request. Handle and NextAction both come through here,
// after their loops have checked that "type" is a string; that check is needed because operator[]
// on a const json does not handle a missing key.
bool StudioSession::HandleAnywhere(const json &request) {
    const std::string type = request["type"];
    if (type == "hello") {
        journalSent_ = 0;  // a new page gets the journal again; alerts it has missed stay shown once
        Publish();
        return true;
    }
    return false;
}

void StudioSession::Handle(const json &request) {
    if (HandleAnywhere(request)) return;
    const std::string type = request["type"];
    if (type == "quit") quit_ = true;
    else if (type == "apply") Apply(request);
    else if (type == "edit") EditInstance(Text(request, "object"));
    else if (type == "remove") Remove(request);
    else if (type == "undo") Undo(false);
    else if (type == "redo") Undo(true);
    else if (type == "save") Save(saveTarget_);
    else if (type == "save_as") Save(Text(request, "path"));
    else if (type == "export_png") ExportPng(Text(request, "path"));
    else if (type == "open") OpenFile(Text(request, "path"));
    else if (type == "upload") OpenUpload(Text(request, "name"), Text(request, "text"));
    else if (type == "dialog") Error("no dialog is open");
    else Error("unknown request \"" + type + "\"");
}

// Called once for each action the dialog wants, and blocks on the queue until a usable one
// arrives. Requests that do not fit an open dialog are answered with an error and the wait goes
// on. An empty optional means the person is quitting.
std::optional<dialog::UserAction> StudioSession::NextAction(KivaDialogRef dialog, const std::string &refused) {
    openDialog_ = dialog;
    // Followers are brought up to date before the state goes out, so the page sees the last change
    // on the whole selection and not just on the lead.
    SyncFollowers();
    Publish(refused);
    for (;;) {
        json request = json::parse(queue_.Pop(), nullptr, false);
        if (!request.is_object() || !request.contains("type") || !request["type"].is_string()) {
            Error("the page sent a request that is not a JSON object with a type");
            continue;
        }
        const std::string type = request["type"];
        if (type == "quit") {
            quit_ = true;
            return std::nullopt;
        }
        if (type == "dialog" && request.contains("action")) {
            dialog::UserScript one;
            std::string error;
            // The action is wrapped in brackets to make a script of one step, so the script parser
            // does the checking. A snapshot step parses too, but is refused here because it is not
            // something a person does in a dialog.
            if (!dialog::ParseUserScript("[" + request["action"].dump() + "]", "the page", &one, &error) ||
                one.actions.size() != 1 || one.actions[0].kind == dialog::UserAction::Kind::Snapshot) {
                Error(error.empty() ? "the page sent a dialog action a person cannot take" : error);
                continue;
            }
            dialog::UserAction action = one.actions[0];
            action.name.clear();  // the page keeps no pictures of named steps
            return action;
        }
        if (HandleAnywhere(request)) continue;
        Error("the dialog is open: press OK or Cancel first");
    }
}

// Attaches the effect to the selected objects and then opens a single dialog for them. Objects
// that already carry the effect or cannot take it are skipped with a notice, while an unknown name
// stops the request before anything is attached.
void StudioSession::Apply(const json &request) {
    PluginRecords &records = host_.Get<PluginRecords>();
    VxMenuItemRef menuItem = 0;
    const MenuItemRecord *item = nullptr;
    if (request.contains("menu") && request["menu"].is_number_integer()) {
        int wanted = request["menu"], index = 0;
        // The page's number counts only the items of this document's effect, in the same order as
        // State numbers them. If the registered items belong to effects A, B, A and the document
        // uses A, number 1 is the third item.
        for (VxRef ref : records.menuItemOrder) {
            const MenuItemRecord *record = records.menuItems.Get(ref);
            if (!record || record->effect != document_.Effect()) continue;
            if (index++ == wanted) {
                menuItem = ref;
                item = record;
            }
        }
    }
    if (!item) return Error("the module registered no such menu item");
    std::vector<std::string> names;
    if (request.contains("objects") && request["objects"].is_array())
        for (const json &name : request["objects"])
            if (name.is_string()) names.push_back(name);
    if (names.empty()) return Error("select the objects to convert first");
    // Taken before the first Attach, so that cancelling, or a failure halfway through the targets,
    // brings back a drawing without any of the new instances.
    std::string before;
    if (!Current(&before)) return;
    std::vector<TopLevelObject> targets;
    for (const std::string &name : names) {
        TopLevelObject object;
        if (!document_.FindObject(name, &object)) return Error("the drawing has no object \"" + name + "\"");
        if (object.instance) {
            Notice("\"" + name + "\" carries the effect already; double-click it to edit its parameters");
            continue;
        }
        if (!object.takesEffect) {
            Notice("\"" + name + "\" has no bounds the effect could take; it is left as it is");
            continue;
        }
        targets.push_back(object);
    }
    if (targets.empty()) return Publish();
    LiveEffectInstances &instances = host_.Get<LiveEffectInstances>();
    std::vector<uint32_t> ids;
    for (const TopLevelObject &target : targets) {
        uint32_t id = 0;
        Status attached = instances.Attach(target.art, document_.Effect(), &id);
        if (!attached.ok()) {
            Restore(before);
            return Error("cannot attach the effect to \"" + target.name + "\": " + attached.problem);
        }
        ids.push_back(id);
    }
    // The first instance is the one the dialog edits and the rest copy it: ids 4, 5, 6 become lead
    // 4 with followers 5 and 6.
    uint32_t lead = ids.front();
    ids.erase(ids.begin());
    RunEdit(lead, ids, menuItem, dialog::StripAccessKey(item->itemText).text, before);
}

void StudioSession::EditInstance(const std::string &name) {
    TopLevelObject object;
    if (!document_.FindObject(name, &object)) return Error("the drawing has no object \"" + name + "\"");
    if (!object.instance) return Error("\"" + name + "\" carries no effect to edit");
    std::string before;
    if (!Current(&before)) return;
    // No menu item: the instance's stored parameters decide everything.
    RunEdit(object.instance, {}, 0, "Edit " + document_.EffectName(), before);
}

// Does not return until the dialog is finished. Code 0 keeps the edit and records an undo step;
// any other code restores before, which must be the drawing from before the effect was attached,
// or from before the edit for an existing instance.
void StudioSession::RunEdit(uint32_t lead, std::vector<uint32_t> followers, VxMenuItemRef menuItem,
                            const std::string &label, const std::string &before) {
    LiveEffectInstances &instances = host_.Get<LiveEffectInstances>();
    dialog::DialogManager &manager = host_.Get<dialog::DialogManager>();
    // Has to be set before EditParameters, as NextAction runs inside that call and both
    // SyncFollowers and State read it there.
    edit_ = Edit{std::move(followers), lead, before};
    VxErr code = instances.EditParameters(session_, lead, menuItem, true);
    openDialog_ = 0;
    // The last action can change parameters after the final NextAction, so the followers are
    // synced once more. This must come before edit_ is reset, since SyncFollowers does nothing
    // without it.
    if (code == 0) SyncFollowers();
    edit_.reset();
    if (code != 0) {
        // Cancel (or a failed edit): the drawing and every dictionary as they were before.
        Restore(before);
        if (code != kVxErrUserCancelled) {
            const dialog::ModalRun *run = manager.LastRun();
            Error("Edit Parameters answered " + CodeText(code) +
                  (run && !run->openError.empty() ? ": " + run->openError : std::string()));
        }
    } else {
        std::string after;
        // An accepted dialog that left the drawing the same adds no undo step and keeps the redo
        // steps.
        if (Current(&after) && after != before) {
            undo_.push_back({before, label});
            redo_.clear();
        }
    }
    if (!quit_) Publish();
}

// Gives each follower the lead's parameter entries and has it redrawn through Go Live. Outside an
// edit, or when the lead has no parameters to read, it does nothing.
void StudioSession::SyncFollowers() {
    if (!edit_) return;
    LiveEffectInstances &instances = host_.Get<LiveEffectInstances>();
    DictionaryStore &store = host_.Get<DictionaryStore>();
    const LiveEffectInstance *lead = instances.Find(edit_->lead);
    const Dictionary *source = lead ? store.Find(lead->parameters) : nullptr;
    if (!source) return;
    for (uint32_t id : edit_->followers) {
        const LiveEffectInstance *follower = instances.Find(id);
        Dictionary *target = follower ? store.Find(follower->parameters) : nullptr;
        // Followers that already match are passed over, which spares a run of the module for each
        // one when an action changed no parameter.
        if (!target || target->entries == source->entries) continue;
        target->entries = source->entries;
        instances.GoLive(session_, id);
    }
}

// Removes the effect from the whole selection as one undo step. Names that are unknown or carry no
// effect are passed over: of three names with one plain object, two are removed and one step is
// recorded. A failure partway restores the drawing, so no partial removal remains.
void StudioSession::Remove(const json &request) {
    std::string before;
    if (!Current(&before)) return;
    int removed = 0;
    if (request.contains("objects") && request["objects"].is_array())
        for (const json &name : request["objects"]) {
            TopLevelObject object;
            if (!name.is_string() || !document_.FindObject(name, &object) || !object.instance) continue;
            Status status = document_.RemoveEffect(object.instance);
            if (!status.ok()) {
                Restore(before);
                return Error("cannot remove the effect of \"" + object.name + "\": " + status.problem);
            }
            ++removed;
        }
    if (!removed) return Error("no selected object carries the effect");
    undo_.push_back({before, "Remove Effect"});
    redo_.clear();
    Publish();
}

// A snapshot holds the drawing to go back to, so the current text is swapped in when the step
// changes stacks. With drawing B and {A, "Remove Effect"} on undo_, undo loads A and puts {B,
// "Remove Effect"} on redo_; redo then does the reverse.
void StudioSession::Undo(bool redo) {
    std::vector<Snapshot> &from = redo ? redo_ : undo_;
    std::vector<Snapshot> &to = redo ? undo_ : redo_;
    if (from.empty()) return Error(redo ? "nothing to redo" : "nothing to undo");
    std::string now;
    if (!Current(&now)) return;
    Snapshot step = std::move(from.back());
    from.pop_back();
    to.push_back({now, step.label});
    Restore(step.text);
    Publish();
}

// Leaves title_, saveTarget_ and savedText_ alone, so undoing back to the saved text makes the
// drawing count as unchanged again.
void StudioSession::Restore(const std::string &text) {
    std::string error;
    if (!document_.LoadText(text, title_, &error)) Error("the drawing could not be restored: " + error);
}

// The title, the target and the saved text change only after the write has succeeded; a failed
// save leaves the drawing marked as it was. The undo steps are kept.
void StudioSession::Save(const std::string &path) {
    if (path.empty()) return Error("the drawing has no file yet: use Save As and give a path");
    std::string text, error;
    if (!Current(&text)) return;
    // As convert writes it: a .svgz path gets the same text compressed.
    if (!WriteFileAtomically(path, IsGzipPath(path) ? GzipCompress(text) : text, &error, "drawing")) return Error(error);
    // The plain text is remembered even for a .svgz path, because State compares it with an
    // uncompressed export.
    savedText_ = text;
    saveTarget_ = path;
    title_ = BaseName(path);
    Notice("saved " + path);
    Publish();
}

// Renders the host's current document. It does not count as saving: the save target and the
// changed mark stay the same.
void StudioSession::ExportPng(const std::string &path) {
    if (path.empty()) return Error("give the path of the PNG to write");
    RenderResult picture = RenderDrawing(host_.Get<Document>(), document_.Canvas());
    std::string error;
    if (!picture.surface) return Error(path + ": " + picture.error);
    if (!WritePngAtomically(picture.surface.get(), path, &error)) return Error(error);
    Notice("wrote " + path + (picture.opaqueSkipped ? " (kept text and images are not drawn in the PNG)" : ""));
}

void StudioSession::OpenFile(const std::string &path) {
    if (path.empty()) return Error("give the path of the drawing to open");
    // "-" is standard input to convert; here it would be the terminal vxhost was started from.
    if (path == "-") return Error("\"-\" is standard input, which the studio does not read; give a file's path");
    std::string error;
    if (!document_.LoadFile(path, &error)) return Error(error);
    title_ = BaseName(path);
    saveTarget_ = path;
    AfterLoad(path, true);
}

// The page sends the contents instead of a path, so the size limit is checked here; a text of
// exactly the limit is accepted.
void StudioSession::OpenUpload(const std::string &name, const std::string &text) {
    const std::string shown = name.empty() ? std::string("uploaded.svg") : BaseName(name);
    if (text.size() > kDefaultInputLimit)
        return Error(shown + ": cannot be read: larger than the input limit of " + SizeText(kDefaultInputLimit) +
                     " (it has " + SizeText(text.size()) + ")");
    std::string error;
    if (!document_.LoadText(text, shown, &error)) return Error(error);
    title_ = shown;
    saveTarget_.clear();  // the browser does not tell where the file lives
    AfterLoad(shown, false);
}

// The old undo and redo steps hold texts of the previous drawing and must go. The saved text is
// taken from a fresh export, so a file that is written back differently from how it was read does
// not look changed right after opening. The notes follow the state they belong to.
void StudioSession::AfterLoad(const std::string &, bool) {
    undo_.clear();
    redo_.clear();
    Current(&savedText_);
    Publish();
    for (const std::string &note : document_.KeptNotes()) Notice(note);
}

// Reports a failure to the page itself, so callers simply return on false without a message of
// their own.
bool StudioSession::Current(std::string *text) {
    std::string error;
    if (document_.Export(text, &error)) return true;
    Error(error);
    return false;
}

void StudioSession::Publish(const std::string &refused) {
    Send(State(refused));
    PublishJournal();
    PublishAlerts();
}

// Builds the complete picture the page shows, from scratch on each call, so the page needs no
// earlier state to make sense of it.
json StudioSession::State(const std::string &refused) {
    std::string text;
    Current(&text);
    PluginRecords &records = host_.Get<PluginRecords>();
    json menu = json::array();
    std::string group;
    for (VxRef ref : records.menuItemOrder) {
        const MenuItemRecord *item = records.menuItems.Get(ref);
        if (!item || item->effect != document_.Effect()) continue;
        // The first non-empty group title among the effect's items names the group.
        if (group.empty()) group = item->groupTitle;
        menu.push_back({{"index", menu.size()}, {"text", item->itemText}, {"name", item->itemName}});
    }
    LiveEffectInstances &instances = host_.Get<LiveEffectInstances>();
    DictionaryStore &store = host_.Get<DictionaryStore>();
    json objects = json::array(), dictionaries = json::object();
    for (const TopLevelObject &object : document_.Objects()) {
        if (object.name.empty()) continue;  // not drawn (a <title>), nothing to select
        objects.push_back({{"name", object.name}, {"effect", object.instance != 0}, {"takesEffect", object.takesEffect}});
        if (const LiveEffectInstance *instance = object.instance ? instances.Find(object.instance) : nullptr)
            dictionaries[object.name] = {{"parameters", Entries(store.Find(instance->parameters))},
                                         {"instanceInfo", Entries(store.Find(instance->instanceInfo))},
                                         {"lastCode", CodeText(instance->lastCode)}};
    }
    // A new instance has no result until its first preview: until then the page shows the artwork as it was.
    const LiveEffectInstance *lead = edit_ ? instances.Find(edit_->lead) : nullptr;
    // Only the picture is swapped. The changed mark below still compares the real export, in which
    // the new instance is already attached.
    const std::string &shown = lead && !lead->result ? edit_->before : text;
    json dialog = openDialog_ ? DialogView(host_.Get<dialog::DialogManager>(), openDialog_) : json(nullptr);
    return {
        {"type", "state"},
        {"title", title_},
        {"saveTarget", saveTarget_},
        {"dirty", text != savedText_},
        {"undo", undo_.empty() ? json(nullptr) : json(undo_.back().label)},
        {"redo", redo_.empty() ? json(nullptr) : json(redo_.back().label)},
        {"svg", shown},
        {"objects", objects},
        {"dictionaries", dictionaries},
        {"effect", {{"name", document_.EffectName()}, {"group", group}, {"items", menu}}},
        {"dialog", dialog},
        {"refused", refused},
    };
}

// Sends what was added since the last call. With 5000 entries of which 1000 were sent, 4000 are
// waiting, so the newest 2000 go out from index 3000 and "skipped" is 2000.
void StudioSession::PublishJournal() {
    Journal &journal = host_.journal();
    const auto &entries = journal.Entries();
    // The journal is shorter than what was sent, so it was emptied in between and counting starts
    // over.
    if (journalSent_ > entries.size()) journalSent_ = 0;
    if (journalSent_ == entries.size()) return;
    size_t from = entries.size() - journalSent_ > kJournalBurst ? entries.size() - kJournalBurst : journalSent_;
    json lines = json::array();
    for (size_t i = from; i < entries.size(); ++i) lines.push_back(FormatEntry(entries[i]));
    Send({{"type", "journal"}, {"lines", lines}, {"skipped", from - journalSent_}});
    journalSent_ = entries.size();
    // Emptied only after its lines were sent and while no dialog is open; both counters then start
    // from zero together.
    if (entries.size() > kJournalKept && !openDialog_) {
        journal.Clear();
        journalSent_ = 0;
    }
}

// The two counters are positions in lists that are read from where the last call stopped, so an
// entry is sent once. The live effect reports go out as notices.
void StudioSession::PublishAlerts() {
    const auto &alerts = host_.Get<PluginRecords>().alerts;
    for (; alertsSent_ < alerts.size(); ++alertsSent_) Send({{"type", "alert"}, {"text", alerts[alertsSent_].text}});
    const auto &reports = host_.Get<LiveEffectInstances>().Reports();
    for (; reportsSent_ < reports.size(); ++reportsSent_) Notice(reports[reportsSent_]);
}

// Invalid UTF-8 in a name or path is replaced by the replacement character; with the default
// handler, dump would throw instead.
void StudioSession::Send(const json &message) { send_(message.dump(-1, ' ', false, json::error_handler_t::replace)); }

// Only sends the message. Handlers write "return Error(...)" to report and stop in one statement;
// without the return they would carry on.
void StudioSession::Error(const std::string &text) { Send({{"type", "error"}, {"text", text}}); }

void StudioSession::Notice(const std::string &text) { Send({{"type", "notice"}, {"text", text}}); }

}  // namespace vx::studio
