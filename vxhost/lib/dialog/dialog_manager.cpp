/*
 * Builds dialogs from layout scripts, keeps them and their items, lists and entries in handle
 * tables, and carries user events to the module's callbacks or the standard handling. A modal run
 * creates the dialog, draws it, plays the script or asks the live user, closes what is still open,
 * takes a final snapshot and destroys it. DeliverTracker hands an event to a track handler, and
 * the flags left on the event decide which notifications follow. A callback may destroy the
 * dialog, so code that needs it afterwards looks its handle up again.
 */
#include "dialog/dialog_manager.h"

#include "core/host_codes.h"
#include "dialog/layout_script.h"
#include "loader/module_resources.h"

namespace vx::dialog {

const DialogSnapshot *ModalRun::Find(const std::string &name) const {
    for (const auto &snapshot : snapshots)
        if (snapshot.name == name) return &snapshot;
    return nullptr;
}

DialogManager::DialogManager() = default;

DialogManager::~DialogManager() = default;

// The default metrics are built on first use; setting null through SetTextMetrics brings them
// back. The reference returned dies when the metrics are replaced.
const TextMetrics &DialogManager::Metrics() {
    if (!metrics_) metrics_ = MakeDefaultTextMetrics();
    return *metrics_;
}

// Lines are kept only while a modal run is on, and in nested runs they go to the innermost.
void DialogManager::Log(std::string line) {
    if (currentRun_) currentRun_->events.push_back(std::move(line));
}

void DialogManager::Note(std::string line) {
    if (currentRun_) currentRun_->notes.push_back(std::move(line));
}

std::string DialogManager::ShownEntryText(const ListEntry &entry) const { return ResolveText(entry.text, &translations_).text; }

// An override from SetLayout wins over the module's resource, which is then not read. *view is
// written only on success; otherwise *code tells a missing layout from one that cannot be parsed
// or built.
bool DialogManager::BuildDialog(int32_t layoutId, std::shared_ptr<const ViewSpec> *view, VxErr *code,
                                std::string *problem) {
    std::string source = "layout " + std::to_string(layoutId);
    std::optional<std::string> text;
    auto overridden = layoutOverrides_.find(layoutId);
    if (overridden != layoutOverrides_.end()) {
        text = overridden->second;
    } else if (ModuleResources *resources = Host::Current().Find<ModuleResources>()) {
        text = resources->Layout(uint32_t(layoutId));
    }
    if (!text) {
        *code = kDialogErrNoLayout;
        *problem = "the module has no dialog layout ('EXVW') " + std::to_string(layoutId);
        return false;
    }
    LayoutScript script;
    LayoutError error;
    auto viewDef = std::make_shared<ViewSpec>();
    TemplateContext context{source, &Metrics(), &translations_};
    if (!ParseLayoutScript(*text, source, &script, &error) || !BuildDialogTemplate(script, context, viewDef.get(), &error)) {
        *code = kDialogErrBadLayout;
        *problem = error.Describe();
        return false;
    }
    *view = std::move(viewDef);
    return true;
}

// *out stays 0 unless everything succeeds. A nonzero answer from init is returned as it is, so
// *initRefused is what tells it from a host error with the same number.
VxErr DialogManager::CreateDialog(VxPluginRef plugin, const char *name, int32_t layoutId, int32_t style,
                                  KivaInitProc init, void *object, int32_t options, bool modal, KivaDialogRef *out,
                                  std::string *problem, bool *initRefused) {
    *out = 0;
    if (initRefused) *initRefused = false;
    std::shared_ptr<const ViewSpec> view;
    VxErr code = 0;
    if (!BuildDialog(layoutId, &view, &code, problem)) return code;

    auto fresh = std::make_unique<Dialog>();
    Dialog *dialog = fresh.get();
    dialog->plugin = plugin;
    dialog->name = name ? name : "";
    dialog->layoutId = layoutId;
    dialog->style = style;
    dialog->options = options;
    dialog->modal = modal;
    dialog->object = object;
    dialog->view = view;
    VxRef ref = dialogs.Add(std::move(fresh));
    if (!ref) {
        *problem = "no room for another dialog";
        return kHostErrNoMemory;
    }
    dialog->self = ref;
    AddItems(*dialog);
    if (init) {
        const VxErr initResult = RunInit(ref, init, problem);
        if (initResult != 0) {
            if (initRefused) *initRefused = true;
            return initResult;
        }
    }
    // An init that answers 0 may still have destroyed the dialog.
    if (!dialogs.Get(ref)) {
        *problem = "the dialog was destroyed by its init callback";
        return kHostErrBadState;
    }
    *out = ref;
    return 0;
}

// dialog.items keeps the order CollectItems gives, while byId serves lookups by item id; if an id
// came twice, byId would hold the later item. A popup and its list refer to each other by handle.
void DialogManager::AddItems(Dialog &dialog) {
    for (const TemplateItem &t : CollectItems(*dialog.view)) {
        auto made = std::make_unique<DialogItem>();
        made->dialog = dialog.self;
        made->id = t.itemId;
        made->kind = t.kind;
        made->view = t.view;
        VxRef itemRef = items.Add(std::move(made));
        DialogItem *item = items.Get(itemRef);
        if (!item) continue;
        item->self = itemRef;
        dialog.items.push_back(itemRef);
        dialog.byId[t.itemId] = itemRef;
        if (item->kind == ViewKind::Popup) {
            auto list = std::make_unique<ItemList>();
            list->item = itemRef;
            VxRef listRef = lists.Add(std::move(list));
            if (ItemList *added = lists.Get(listRef)) added->self = listRef;
            item->list = listRef;
        }
    }
}

// A nonzero answer ends the dialog through DestroyDialog, so a destroy callback that init had
// already set still runs. What DestroyDialog reports is put aside, so the caller reads init's
// answer.
VxErr DialogManager::RunInit(KivaDialogRef ref, KivaInitProc init, std::string *problem) {
    Log("init");
    const VxErr initResult = init(ref);
    if (currentRun_) currentRun_->initResult = initResult;
    if (initResult == 0) return 0;
    Log("init -> " + CodeText(initResult) + ": the dialog ends");
    std::string ignored;
    DestroyDialog(ref, &ignored);
    *problem = "the init callback answered " + CodeText(initResult);
    return initResult;
}

// Returns the dialog's closedBy (an item id from StandardNotify, 0 when the host closed it), 0
// when the dialog vanished during the run, or the error code of CreateDialog.
int32_t DialogManager::RunModal(VxPluginRef plugin, const char *name, int32_t layoutId, int32_t style, KivaInitProc init,
                                void *object, int32_t options, std::string *problem) {
    ModalRun run;
    run.dialogName = name ? name : "";
    run.layoutId = layoutId;
    ModalRun *outer = currentRun_;
    currentRun_ = &run;
    UserScript script;
    // The script is taken out of script_ before the dialog opens, so a dialog opened from a
    // callback does not replay it. The live user is asked only when no script was set.
    LiveUser *live = script_ ? nullptr : liveUser_;
    if (script_) {
        script = std::move(*script_);
        script_.reset();
    }

    // currentRun_ goes back to the outer run before run is moved away, so no later line lands in
    // the moved record. Inner runs finish first, so after nesting LastRun tells of the outermost.
    auto finish = [&](int32_t result) {
        run.result = result;
        currentRun_ = outer;
        lastRun_ = std::move(run);
        return result;
    };

    KivaDialogRef ref = 0;
    VxErr created = CreateDialog(plugin, name, layoutId, style, init, object, options, true, &ref, problem);
    if (created != 0) {
        run.openError = *problem;
        return finish(created);
    }
    Draw(ref);
    PlayScript(ref, script, run);
    if (live) PlayLiveUser(ref, *live);
    CloseLeftOpen(ref, run);
    int32_t result = 0;
    // closedBy is read before Capture, because the draw callback there may destroy the dialog. The
    // snapshot needs the items and so comes before DestroyDialog.
    if (Dialog *dialog = dialogs.Get(ref)) {
        result = dialog->closedBy;
        Capture(ref, "final");
        std::string ignored;
        DestroyDialog(ref, &ignored);
    }
    return finish(result);
}

// Nobody is there to close the dialog: do what Escape does.
void DialogManager::CloseLeftOpen(KivaDialogRef ref, ModalRun &run) {
    Dialog *dialog = dialogs.Get(ref);
    if (!dialog || dialog->closing) return;
    run.closedByHost = true;
    Log("the script ended with the dialog open: the host presses Cancel");
    auto cancel = dialog->byId.find(kKivaCancelItem);
    DialogItem *item = cancel != dialog->byId.end() ? items.Get(cancel->second) : nullptr;
    // Cancel is clicked only if it is a visible, enabled button. The click takes the full event
    // path, so the module's callbacks can react to it or ignore it.
    if (item && item->kind == ViewKind::Button && item->enabled && item->visible) {
        TrackerEvent event;
        event.dialog = ref;
        event.item = item->self;
        event.action = kTrackerActionClick;
        DeliverTracker(ref, event);
    }
    dialog = dialogs.Get(ref);
    if (dialog && !dialog->closing) {
        Log("the dialog ignored Cancel: the host closes it");
        dialog->closing = true;
        dialog->closedBy = 0;
    }
}

bool DialogManager::DestroyDialog(KivaDialogRef ref, std::string *problem) {
    Dialog *dialog = dialogs.Get(ref);
    if (!dialog) return true;
    if (dialog->state == Dialog::State::Destroying) {
        *problem = DescribeRef(ref) + " is already being destroyed (DestroyDialog from within its destroy callback); ignored";
        Log("destroy again while destroying: ignored");
        return false;
    }
    // The state is set before the callback, so a DestroyDialog call made from within it is refused
    // instead of running the callback again.
    dialog->state = Dialog::State::Destroying;
    if (dialog->destroy) {
        Log("destroy callback");
        dialog->destroy(ref);
    }
    dialog = dialogs.Get(ref);
    if (!dialog) return true;
    // Entries go before their list and the list before its item, since each is found through the
    // one that holds it.
    for (VxRef itemRef : dialog->items) {
        if (DialogItem *item = items.Get(itemRef)) {
            if (ItemList *list = lists.Get(item->list)) {
                for (VxRef entry : list->entries) entries.Remove(entry);
                lists.Remove(item->list);
            }
        }
        items.Remove(itemRef);
    }
    // Events still pointing at the dialog go stale with it.
    std::vector<VxRef> staleTrackers, staleNotifications;
    trackers.ForEach([&](VxRef r, const TrackerEvent &e) {
        if (e.dialog == ref) staleTrackers.push_back(r);
    });
    notifications.ForEach([&](VxRef r, const Notification &n) {
        if (n.dialog == ref) staleNotifications.push_back(r);
    });
    for (VxRef r : staleTrackers) trackers.Remove(r);
    for (VxRef r : staleNotifications) notifications.Remove(r);
    dialogs.Remove(ref);
    return true;
}

void DialogManager::Draw(VxRef ref) {
    Dialog *dialog = dialogs.Get(ref);
    if (!dialog || !dialog->draw) return;
    VxRef drawer = drawers.Add(std::make_unique<int>(0));
    Log("draw callback");
    dialog->draw(ref, drawer);
    drawers.Remove(drawer);
}

// The event is stored in the tracker table so that callbacks can refer to it by handle and the
// standard handling can set its flags. The handler's answer goes to the log alone;
// selectionChanged and changed decide on the notifications.
void DialogManager::DeliverTracker(VxRef dialogRef, TrackerEvent event) {
    Dialog *dialog = dialogs.Get(dialogRef);
    if (!dialog) return;
    DialogItem *item = items.Get(event.item);
    int32_t itemId = item ? item->id : 0;
    VxRef tracker = trackers.Add(std::make_unique<TrackerEvent>(event));
    trackers.Get(tracker)->self = tracker;
    bool handled;
    if (dialog->track) {
        handled = dialog->track(dialogRef, tracker) != 0;
    } else {
        handled = StandardTrack(*dialog, *trackers.Get(tracker));
    }
    std::string what = event.action == kTrackerActionKey      ? "key '" + event.character + "'"
                       : event.action == kTrackerActionCommit ? std::string("commit")
                       : event.action == kTrackerActionChoose ? "choose " + std::to_string(event.entryIndex)
                                                              : std::string("click");
    Log("track item " + std::to_string(itemId) + " " + what + " -> " + (handled ? "1" : "0"));
    TrackerEvent after;
    // If a callback destroyed the dialog, its tracker went with it, and there is nothing left to
    // copy.
    if (TrackerEvent *left = trackers.Get(tracker)) after = *left;
    trackers.Remove(tracker);
    if (after.selectionChanged) Notify(dialogRef, event.item, kKivaTextSelectionChangeNotifier);
    if (after.changed) Notify(dialogRef, event.item, kKivaUserChangedNotifier);
}

// When the dialog has its own notify callback, StandardNotify is not run from here, so ending the
// dialog on OK or Cancel is then up to that callback.
void DialogManager::Notify(VxRef dialogRef, VxRef itemRef, const char *type) {
    Dialog *dialog = dialogs.Get(dialogRef);
    if (!dialog) return;
    DialogItem *item = items.Get(itemRef);
    Log("notify item " + std::to_string(item ? item->id : 0) + " " + type);
    auto made = std::make_unique<Notification>();
    made->dialog = dialogRef;
    made->item = itemRef;
    made->type = type;
    VxRef notifier = notifications.Add(std::move(made));
    if (dialog->notify)
        dialog->notify(dialogRef, notifier);
    else
        StandardNotify(*dialog, *notifications.Get(notifier));
    notifications.Remove(notifier);
}

// An item of another dialog is refused. The event mask holds back typed characters alone: clicks,
// choices and commits reach the item's callback whatever the mask says.
bool DialogManager::StandardTrack(Dialog &dialog, TrackerEvent &event) {
    DialogItem *item = items.Get(event.item);
    if (!item || item->dialog != dialog.self) return false;
    bool keyboardOnly = event.action == kTrackerActionKey;
    if (item->track && (!keyboardOnly || (item->eventMask & kKivaEventMaskKeyboard))) {
        // The item's callback stands in for the standard tracking, which it may call.
        return item->track(item->self, event.self) != 0;
    }
    return StandardItemTrack(*item, event);
}

// True means the event was handled, while event.changed leads to the user-changed notification.
// Typed characters return true without setting it, so a field reports its change at the commit.
bool DialogManager::StandardItemTrack(DialogItem &item, TrackerEvent &event) {
    switch (item.kind) {
    case ViewKind::Button:
        if (event.action != kTrackerActionClick) return false;
        event.changed = true;  // a press is the button's one change
        return true;
    case ViewKind::CheckBox:
        if (event.action != kTrackerActionClick) return false;
        item.checked = !item.checked;
        item.known = true;
        event.changed = true;
        return true;
    case ViewKind::RadioButton:
        if (event.action != kTrackerActionClick) return false;
        // On stays on; the manager groups no radio buttons, so no other turns off.
        item.checked = true;
        item.known = true;
        event.changed = true;
        return true;
    case ViewKind::Popup: return TrackPopup(item, event);
    case ViewKind::EditText:
        if (event.action == kTrackerActionClick) return TrackFieldClick(item, event);
        if (event.action == kTrackerActionKey) {
            // After a click the first character replaces the text: a field showing 100 that gets
            // '2' and '5' goes through "2" to "25".
            if (item.replaceOnType) item.editText.clear();
            item.replaceOnType = false;
            item.editText += event.character;
            item.editing = true;
            return true;
        }
        if (event.action == kTrackerActionCommit) return TrackFieldCommit(item, event);
        return false;
    default: return false;
    }
}

// The index counts the list's entries from 0, so an empty list takes none. Choosing the entry
// already selected still counts as a change.
bool DialogManager::TrackPopup(DialogItem &item, TrackerEvent &event) {
    if (event.action != kTrackerActionChoose) return false;
    ItemList *list = lists.Get(item.list);
    if (!list || event.entryIndex < 0 || size_t(event.entryIndex) >= list->entries.size()) return false;
    ListEntry *entry = entries.Get(list->entries[size_t(event.entryIndex)]);
    if (!entry) return false;
    SelectEntry(*entry, true);
    item.known = true;
    event.changed = true;
    return true;
}

// The edit in the field being left is committed before the focus moves. Its callbacks may destroy
// this dialog and item with it, so the handles are copied beforehand and looked up again before
// item is touched.
bool DialogManager::TrackFieldClick(DialogItem &item, TrackerEvent &event) {
    VxRef self = item.self, dialogRef = item.dialog;
    Dialog *dialog = dialogs.Get(dialogRef);
    if (dialog && dialog->focused != self) {
        CommitPendingEdit(*dialog);  // may run module callbacks
        dialog = dialogs.Get(dialogRef);
        if (!dialog || !items.Get(self)) return false;
        dialog->focused = self;
    }
    // A click into a field selects its whole text.
    item.editText = item.known ? item.field.Text() : std::string();
    item.replaceOnType = true;
    event.selectionChanged = true;
    return true;
}

// A commit with nothing typed is handled but changes nothing. A text that Parse refuses leaves the
// old value and reports no change; an accepted one counts as a change even if the value is the
// same.
bool DialogManager::TrackFieldCommit(DialogItem &item, TrackerEvent &event) {
    if (!item.editing) return true;
    item.editing = false;
    item.replaceOnType = true;
    float value = 0;
    std::string problem;
    if (!item.field.Parse(item.editText, &value, &problem)) {
        Note("field " + std::to_string(item.id) + ": " + problem + "; it keeps " + item.field.Text());
        item.editText = item.field.Text();
        return true;
    }
    item.field.Set(value);
    if (item.field.Value() != value)
        Note("field " + std::to_string(item.id) + ": " + FormatDecimal(value, item.field.Precision()) +
             " is outside its limits; it holds " + item.field.Text());
    item.known = true;
    item.editText = item.field.Text();
    event.changed = true;
    return true;
}

// Only marks the dialog as closing; destroying it is left to whoever runs it, as RunModal does. A
// further press while closing overwrites closedBy without another log line.
void DialogManager::StandardNotify(Dialog &dialog, const Notification &notification) {
    if (notification.type != kKivaUserChangedNotifier) return;
    DialogItem *item = items.Get(notification.item);
    if (!item || item->kind != ViewKind::Button) return;
    if (item->id == kKivaOKItem || item->id == kKivaCancelItem) {
        if (!dialog.closing) Log("standard notify: item " + std::to_string(item->id) + " ends the dialog");
        dialog.closing = true;
        dialog.closedBy = item->id;
    }
}

// The menu is looked up before the old entries are dropped, so a missing menu, or an id outside 0
// to 65535, leaves the list as it was.
VxErr DialogManager::LoadEntriesFromMenu(ItemList &list, int32_t menuId, std::string *problem) {
    ModuleResources *resources = Host::Current().Find<ModuleResources>();
    std::optional<MenuResource> menu;
    if (resources && menuId >= 0 && menuId <= 0xFFFF) menu = resources->Menu(uint32_t(menuId));
    if (!menu) {
        *problem = "the module has no menu " + std::to_string(menuId);
        return kDialogErrNoMenu;
    }
    for (VxRef entry : list.entries) entries.Remove(entry);
    list.entries.clear();
    for (const MenuEntry &menuItem : menu->Items()) {
        if (menuItem.IsPopup()) continue;  // a submenu is no entry of a popup control
        if (menuItem.id == 0 && menuItem.text.empty()) continue;  // separator
        auto entry = std::make_unique<ListEntry>();
        entry->list = list.self;
        // The index counts the entries kept so far, not the place in the menu: for Red, a
        // separator and Blue the indexes are 0 and 1, matching the places in list.entries that
        // TrackPopup uses.
        entry->index = int32_t(list.entries.size());
        entry->menuItemId = menuItem.id;
        entry->text = menuItem.text;
        VxRef entryRef = entries.Add(std::move(entry));
        if (ListEntry *added = entries.Get(entryRef)) {
            added->self = entryRef;
            list.entries.push_back(entryRef);
        }
    }
    return 0;
}

// Selecting an entry clears the others and makes the item known. Deselecting touches neither, so a
// list may be left with nothing selected.
void DialogManager::SelectEntry(ListEntry &entry, bool select) {
    ItemList *list = lists.Get(entry.list);
    if (select && list) {
        for (VxRef other : list->entries)
            if (ListEntry *e = entries.Get(other)) e->selected = false;
    }
    entry.selected = select;
    if (select && list) {
        if (DialogItem *item = items.Get(list->item)) item->known = true;
    }
}

// Moves the focus without a tracker event or notification, unlike a user's click. Taking the focus
// from an item that does not have it changes nothing.
void DialogManager::FocusItem(DialogItem &item, bool focus) {
    Dialog *dialog = dialogs.Get(item.dialog);
    if (!dialog) return;
    if (focus) {
        if (dialog->focused && dialog->focused != item.self) {
            // Focus moved by the module, not by the user: an unfinished edit is dropped.
            if (DialogItem *old = items.Get(dialog->focused)) {
                old->editing = false;
                old->replaceOnType = false;
            }
        }
        dialog->focused = item.self;
        if (item.kind == ViewKind::EditText) {
            item.replaceOnType = true;
            item.editText = item.known ? item.field.Text() : std::string();
        }
    } else if (dialog->focused == item.self) {
        dialog->focused = 0;
    }
}

// Goes through DeliverTracker, so callbacks run and may destroy the dialog; the caller must look
// its handles up again.
void DialogManager::CommitPendingEdit(Dialog &dialog) {
    DialogItem *focused = items.Get(dialog.focused);
    if (!focused || !focused->editing) return;
    TrackerEvent event;
    event.dialog = dialog.self;
    event.item = focused->self;
    event.action = kTrackerActionCommit;
    event.modifiers = 0;  // focus left the field by a click
    DeliverTracker(dialog.self, event);
}

// After a click the answer tells whether the dialog is still there, not whether the item took the
// focus.
bool DialogManager::UserFocus(VxRef dialogRef, DialogItem &item) {
    Dialog *dialog = dialogs.Get(dialogRef);
    if (!dialog) return false;
    if (dialog->focused == item.self) return true;
    TrackerEvent click;
    click.dialog = dialogRef;
    click.item = item.self;
    click.action = kTrackerActionClick;
    DeliverTracker(dialogRef, click);
    return dialogs.Get(dialogRef) != nullptr;
}

// An item that is not known shows nothing. A field in the middle of an edit shows the raw typed
// text, otherwise its formatted value; a popup shows its selected entry, translated.
std::string ShownItemText(const DialogManager &manager, const DialogItem &item) {
    if (!item.known) return {};
    if (item.kind == ViewKind::EditText) return item.editing ? item.editText : item.field.Text();
    if (item.kind == ViewKind::Popup) {
        if (const ItemList *list = manager.lists.Get(item.list)) {
            for (VxRef ref : list->entries) {
                const ListEntry *entry = manager.entries.Get(ref);
                if (entry && entry->selected) return ResolveText(entry->text, &manager.Translations()).text;
            }
        }
    }
    return {};
}

// Item states are copied and the view is shared, so the snapshot stays usable after the dialog is
// destroyed.
std::optional<DialogSnapshot> DialogManager::Snapshot(KivaDialogRef ref, const std::string &name) {
    Dialog *dialog = dialogs.Get(ref);
    if (!dialog) return std::nullopt;
    DialogSnapshot snapshot;
    snapshot.name = name;
    snapshot.view = dialog->view;
    for (VxRef itemRef : dialog->items) {
        const DialogItem *item = items.Get(itemRef);
        if (!item) continue;
        ItemSnapshot state;
        state.kind = item->kind;
        state.visible = item->visible;
        state.enabled = item->enabled;
        state.known = item->known;
        state.checked = item->checked;
        state.focused = dialog->focused == itemRef;
        state.shown = ShownItemText(*this, *item);
        snapshot.items[item->id] = state;
        if (const ItemList *list = lists.Get(item->list)) {
            auto &texts = snapshot.popupEntries[item->id];
            for (VxRef entryRef : list->entries)
                if (const ListEntry *entry = entries.Get(entryRef)) texts.push_back(ShownEntryText(*entry));
        }
    }
    return snapshot;
}

// Drawing first lets changes made by the draw callback enter the snapshot; if that callback
// destroys the dialog, nothing is stored.
void DialogManager::Capture(VxRef ref, const std::string &name) {
    Draw(ref);
    std::optional<DialogSnapshot> snapshot = Snapshot(ref, name);
    if (!snapshot) return;
    if (currentRun_) currentRun_->snapshots.push_back(std::move(*snapshot));
}

LaidOutView DialogManager::LayOut(const DialogSnapshot &snapshot) {
    LayoutInputs inputs;
    inputs.metrics = &Metrics();
    inputs.translations = &translations_;
    inputs.popupText = [&snapshot, this](int32_t id) {
        std::string widest;
        // Starting at -1 lets even an entry of width 0 be chosen, and the strict comparison keeps
        // the first of equals: widths 30, 52 and 52 give the second entry.
        double best = -1;
        auto it = snapshot.popupEntries.find(id);
        if (it == snapshot.popupEntries.end()) return widest;
        for (const auto &text : it->second) {
            double width = Metrics().Width(text);
            if (width > best) {
                best = width;
                widest = text;
            }
        }
        return widest;
    };
    return LayOutDialog(*snapshot.view, inputs);
}

}  // namespace vx::dialog
