// "Kiva Dialog Suite" 10, "Kiva Item Suite" 7, "Kiva List Suite" 1, "Kiva Entry
// Suite" 2, "Kiva Notifier Suite" 1 and "Kiva Tracker Suite" 2. Each operation
// checks its references (stale, foreign, wrong kind) and answers misuse with a
// code or a null value and a journal problem; the work is DialogManager's.
#include <cmath>
#include <string>

#include "core/host.h"
#include "core/host_call.h"
#include "core/host_call_answers.h"
#include "core/host_codes.h"
#include "core/plugin_records.h"
#include "dialog/dialog_manager.h"
#include "host/kiva_dialog_suite.h"
#include "host/kiva_entry_suite.h"
#include "host/kiva_item_suite.h"
#include "host/kiva_list_suite.h"
#include "host/kiva_notifier_suite.h"
#include "host/kiva_tracker_suite.h"
#include "suites/suite_catalog.h"

namespace vx {
namespace {

using dialog::Dialog;
using dialog::DialogItem;
using dialog::DialogManager;
using dialog::ViewKind;

// Looks the manager up in the current Host at each use instead of keeping a pointer, so the tables
// of dialogs, items, lists, entries, notifications and trackers that references are resolved in
// are those of the host running now.
DialogManager &Manager() { return Host::Current().Get<DialogManager>(); }

// Names an item in misuse messages by its kind and id, so an item with id 12 reads as its kind
// name, a space and "12".
std::string Describe(const DialogItem &item) {
    return std::string(dialog::ViewKindName(item.kind)) + " " + std::to_string(item.id);
}

// ---- Kiva Dialog Suite ----

KivaDialogRef VXAPI CreateDialog(VxPluginRef plugin, const char *name, int32_t layoutId, int32_t style,
                                 KivaInitProc init, void *object, int32_t options) {
    // The HostCall is built before any check, so a refused call is still described with its
    // arguments. They are given as pairs of label and value and must stay paired. A function
    // pointer does not convert to const void * by itself, hence the cast of init.
    HostCall call(kKivaDialogSuite, "CreateDialog", "plugin", RefArg{plugin}, "name", TextArg{name}, "layout", layoutId,
                  "style", style, "init", PtrArg{reinterpret_cast<const void *>(init)}, "object", PtrArg{object},
                  "options", options);
    // The return type is a reference, so no error code can go back to the module. Every failure
    // path here answers 0 and leaves the code to the HostCall.
    if (!Proceeds(call)) return 0;
    auto module = PluginRecords::FindPlugin(plugin);
    if (!module.object) {
        call.Misuse(module.error, module.problem);
        return 0;
    }
    std::string problem;
    bool initRefused = false;
    KivaDialogRef dialog = 0;
    VxErr result =
        Manager().CreateDialog(plugin, name, layoutId, style, init, object, options, false, &dialog, &problem, &initRefused);
    // Only a result of 0 makes the dialog reference valid to hand out; with another result it is
    // ignored, whatever it holds.
    if (result == 0) {
        call.Note(RefArg{dialog});
        call.Finish(0);
        return dialog;
    }
    // An init callback's own error is the module's answer, not a misuse of the host.
    if (initRefused) {
        call.Note(problem);
        call.Finish(result);
    } else {
        call.Misuse(result, problem);
    }
    // The module sees the same 0 whether its own init callback refused or the host did. Only the
    // recorded call tells the two apart.
    return 0;
}

// Shared body of the two modal operations; the operation name passed in is what the call is
// recorded under. The return type is a plain int32_t, so error codes reach the module here, where
// CreateDialog can only answer 0.
int32_t RunModalCommon(const char *operation, VxPluginRef plugin, const char *name, int32_t layoutId, int32_t style,
                       KivaInitProc init, void *object, int32_t options) {
    HostCall call(kKivaDialogSuite, operation, "plugin", RefArg{plugin}, "name", TextArg{name}, "layout", layoutId,
                  "style", style, "init", PtrArg{reinterpret_cast<const void *>(init)}, "object", PtrArg{object},
                  "options", options);
    if (call.Faulted()) return call.Result();
    auto module = PluginRecords::FindPlugin(plugin);
    if (!module.object) return call.Misuse(module.error, module.problem);
    std::string problem;
    int32_t result = Manager().RunModal(plugin, name, layoutId, style, init, object, options, &problem);
    // Read after RunModal has returned, for the details its single result number cannot carry. It
    // may be null, so each use below tests it first.
    const dialog::ModalRun *run = Manager().LastRun();
    // An open error with an initResult of 0 did not come from the init callback, so it counts as
    // misuse. With an initResult of, say, 5, the callback itself refused: the same text becomes a
    // note and the result goes back through Finish. CreateDialog draws the same line with
    // initRefused.
    if (run && !run->openError.empty() && run->initResult == 0) return call.Misuse(result, run->openError);
    if (run && !run->openError.empty()) call.Note(run->openError);
    // A script error is noted beside the result and does not change it.
    if (run && !run->scriptError.empty()) call.Note("script: " + run->scriptError);
    return call.Finish(result);
}

int32_t VXAPI RunModal(VxPluginRef plugin, const char *name, int32_t layoutId, int32_t style, KivaInitProc init,
                       void *object, int32_t options) {
    return RunModalCommon("RunModal", plugin, name, layoutId, style, init, object, options);
}

// There is no style parameter in this form, so style 0 is passed on and is also what the recorded
// arguments show.
int32_t VXAPI RunModalNoStyle(VxPluginRef plugin, const char *name, int32_t layoutId, KivaInitProc init, void *object,
                              int32_t options) {
    return RunModalCommon("RunModalNoStyle", plugin, name, layoutId, 0, init, object, options);
}

void VXAPI DestroyDialog(KivaDialogRef ref) {
    HostCall call(kKivaDialogSuite, "DestroyDialog", "dialog", RefArg{ref});
    if (!Proceeds(call)) return;
    // The resolved pointer is not kept: this step only refuses a bad reference, and the manager is
    // then given the reference itself.
    if (!Resolve(call, Manager().dialogs, ref)) return;
    std::string problem;
    // A live dialog can still be refused by the manager. The function returns void, so the module
    // learns nothing of it and the reason is found only in the recorded call.
    if (!Manager().DestroyDialog(ref, &problem)) {
        call.Misuse(kHostErrBadState, problem);
        return;
    }
    call.Finish(0);
}

// One body for the four dialog callbacks. The slot is a pointer to a member of Dialog, and Proc is
// deduced from both the callback and the slot, so a callback whose type differs from the slot's
// does not compile.
template <class Proc>
void SetCallback(const char *operation, KivaDialogRef ref, Proc proc, Proc Dialog::*slot) {
    HostCall call(kKivaDialogSuite, operation, "dialog", RefArg{ref}, "proc", PtrArg{reinterpret_cast<const void *>(proc)});
    if (!Proceeds(call)) return;
    Dialog *dialog = Resolve(call, Manager().dialogs, ref);
    if (!dialog) return;
    // Each slot holds one callback, and a new one replaces the old. Null is not refused, so
    // passing it empties the slot.
    dialog->*slot = proc;
    call.Finish(0);
}

void VXAPI SetDrawCallback(KivaDialogRef ref, KivaDrawProc proc) { SetCallback("SetDrawCallback", ref, proc, &Dialog::draw); }
void VXAPI SetTrackCallback(KivaDialogRef ref, KivaTrackProc proc) { SetCallback("SetTrackCallback", ref, proc, &Dialog::track); }
void VXAPI SetNotifyCallback(KivaDialogRef ref, KivaNotifyProc proc) { SetCallback("SetNotifyCallback", ref, proc, &Dialog::notify); }
void VXAPI SetDestroyCallback(KivaDialogRef ref, KivaDestroyProc proc) {
    SetCallback("SetDestroyCallback", ref, proc, &Dialog::destroy);
}

void VXAPI StandardDraw(KivaDialogRef ref, KivaDrawerRef drawer) {
    HostCall call(kKivaDialogSuite, "StandardDraw", "dialog", RefArg{ref}, "drawer", RefArg{drawer});
    if (!Proceeds(call)) return;
    // The test stops at the first bad reference: with both wrong, only the dialog is reported and
    // the drawer is not looked up.
    if (!Resolve(call, Manager().dialogs, ref) || !Resolve(call, Manager().drawers, drawer)) return;
    // The picture is made from the items' state when a snapshot is rendered; nothing to do now.
    call.Finish(0);
}

VxBool VXAPI StandardTrack(KivaDialogRef ref, KivaTrackerRef tracker) {
    HostCall call(kKivaDialogSuite, "StandardTrack", "dialog", RefArg{ref}, "tracker", RefArg{tracker});
    if (!Proceeds(call)) return 0;
    Dialog *dialog = Resolve(call, Manager().dialogs, ref);
    if (!dialog) return 0;
    dialog::TrackerEvent *event = Resolve(call, Manager().trackers, tracker);
    if (!event) return 0;
    // A live tracker is not enough, since its event may have been made for another dialog. Without
    // this test the manager would be given a dialog and an event that do not belong together.
    if (event->dialog != ref) {
        call.Misuse(kHostErrBadArgument, DescribeRef(tracker) + " belongs to another dialog");
        return 0;
    }
    bool handled = Manager().StandardTrack(*dialog, *event);
    call.Note(handled ? "1" : "0");
    call.Finish(0);
    // 0 has two meanings for the module: the event was not handled, or a reference was refused.
    // Only the first of them passes through Finish.
    return handled ? 1 : 0;
}

void VXAPI StandardNotify(KivaDialogRef ref, KivaNotifierRef notifier) {
    HostCall call(kKivaDialogSuite, "StandardNotify", "dialog", RefArg{ref}, "notifier", RefArg{notifier});
    if (!Proceeds(call)) return;
    Dialog *dialog = Resolve(call, Manager().dialogs, ref);
    if (!dialog) return;
    dialog::Notification *notification = Resolve(call, Manager().notifications, notifier);
    if (!notification) return;
    // Same rule as in StandardTrack: the notification must have been made for this very dialog
    // before the manager acts on the pair.
    if (notification->dialog != ref) {
        call.Misuse(kHostErrBadArgument, DescribeRef(notifier) + " belongs to another dialog");
        return;
    }
    Manager().StandardNotify(*dialog, *notification);
    call.Finish(0);
}

void VXAPI SetDialogObject(KivaDialogRef ref, void *object) {
    HostCall call(kKivaDialogSuite, "SetDialogObject", "dialog", RefArg{ref}, "object", PtrArg{object});
    if (!Proceeds(call)) return;
    Dialog *dialog = Resolve(call, Manager().dialogs, ref);
    if (!dialog) return;
    // The pointer is stored as given, null included. Nothing here reads through it, and the
    // previous one is overwritten without being freed, so the object's lifetime stays the module's
    // concern.
    dialog->object = object;
    call.Finish(0);
}

// A null answer means either that no object is held or that the dialog reference was refused.
void *VXAPI GetDialogObject(KivaDialogRef ref) {
    HostCall call(kKivaDialogSuite, "GetDialogObject", "dialog", RefArg{ref});
    if (!Proceeds(call)) return nullptr;
    Dialog *dialog = Resolve(call, Manager().dialogs, ref);
    if (!dialog) return nullptr;
    // Notes only whether a pointer is held, not its address.
    call.Note(dialog->object ? "ptr" : "null");
    call.Finish(0);
    return dialog->object;
}

KivaItemRef VXAPI FindItem(KivaDialogRef ref, int32_t itemId) {
    HostCall call(kKivaDialogSuite, "FindItem", "dialog", RefArg{ref}, "id", itemId);
    if (!Proceeds(call)) return 0;
    Dialog *dialog = Resolve(call, Manager().dialogs, ref);
    if (!dialog) return 0;
    auto found = dialog->byId.find(itemId);
    // An id the dialog does not have is a normal answer, not misuse: the call finishes with 0 and
    // the module gets a null reference. A refused dialog reference gives the module the same 0,
    // but ends before Finish.
    KivaItemRef item = found == dialog->byId.end() ? 0 : found->second;
    call.Note(item ? DescribeRef(item) : "no such item");
    call.Finish(0);
    return item;
}

// ---- Kiva Item Suite ----

// Resolves an item for an operation; a kind outside `kinds` is misuse.
DialogItem *ResolveItem(HostCall &call, KivaItemRef ref, std::initializer_list<ViewKind> kinds = {},
                        const char *needed = nullptr) {
    // A null from Resolve ends the matter without a second message. With an empty list of kinds,
    // an item of any kind is accepted.
    DialogItem *item = Resolve(call, Manager().items, ref);
    if (!item || kinds.size() == 0) return item;
    for (ViewKind kind : kinds)
        if (item->kind == kind) return item;
    // The text in needed brings its own article, as in "a numeric field". It must be given
    // whenever kinds is not empty, because appending a null C string to a std::string is
    // undefined; the null default suits only calls without kinds.
    call.Misuse(kHostErrBadArgument, Describe(*item) + " is not " + needed);
    return nullptr;
}

// An initializer_list only points at its array. At namespace scope that array lives as long as the
// program, so these lists can be passed by value to ResolveItem.
constexpr std::initializer_list<ViewKind> kFields = {ViewKind::EditText};
constexpr std::initializer_list<ViewKind> kBooleans = {ViewKind::CheckBox, ViewKind::RadioButton};

void VXAPI SetItemTrackCallback(KivaItemRef ref, KivaItemTrackProc proc) {
    HostCall call(kKivaItemSuite, "SetItemTrackCallback", "item", RefArg{ref}, "proc",
                  PtrArg{reinterpret_cast<const void *>(proc)});
    if (!Proceeds(call)) return;
    DialogItem *item = ResolveItem(call, ref);
    if (!item) return;
    // Replaces the item's earlier callback. Null is accepted and leaves the item with none.
    item->track = proc;
    call.Finish(0);
}

VxBool VXAPI StandardItemTrack(KivaItemRef ref, KivaTrackerRef tracker) {
    HostCall call(kKivaItemSuite, "StandardItemTrack", "item", RefArg{ref}, "tracker", RefArg{tracker});
    if (!Proceeds(call)) return 0;
    DialogItem *item = ResolveItem(call, ref);
    if (!item) return 0;
    dialog::TrackerEvent *event = Resolve(call, Manager().trackers, tracker);
    if (!event) return 0;
    // Stricter than StandardTrack, which compares only the dialog: the event must be for this very
    // item, so an event of item 3 is refused for item 4 of the same dialog.
    if (event->item != ref) {
        call.Misuse(kHostErrBadArgument, DescribeRef(tracker) + " is an event of another item");
        return 0;
    }
    bool handled = Manager().StandardItemTrack(*item, *event);
    call.Note(handled ? "1" : "0");
    call.Finish(0);
    return handled ? 1 : 0;
}

// A mask of 0 is also the answer for a refused reference, so the module cannot tell the two apart
// by the value.
uint32_t VXAPI GetEventMask(KivaItemRef ref) {
    HostCall call(kKivaItemSuite, "GetEventMask", "item", RefArg{ref});
    if (!Proceeds(call)) return 0;
    DialogItem *item = ResolveItem(call, ref);
    if (!item) return 0;
    call.NoteNumber(item->eventMask);
    call.Finish(0);
    return item->eventMask;
}

void VXAPI SetEventMask(KivaItemRef ref, uint32_t mask) {
    HostCall call(kKivaItemSuite, "SetEventMask", "item", RefArg{ref}, "mask", mask);
    if (!Proceeds(call)) return;
    DialogItem *item = ResolveItem(call, ref);
    if (!item) return;
    // The whole mask is replaced, not merged. With 0x3 held, setting 0x4 leaves 0x4; a caller that
    // wants 0x7 must read the old mask with GetEventMask and combine the two first.
    item->eventMask = mask;
    call.Finish(0);
}

int32_t VXAPI GetItemId(KivaItemRef ref) {
    HostCall call(kKivaItemSuite, "GetItemId", "item", RefArg{ref});
    if (!Proceeds(call)) return 0;
    DialogItem *item = ResolveItem(call, ref);
    if (!item) return 0;
    call.NoteNumber(item->id);
    call.Finish(0);
    return item->id;
}

KivaDialogRef VXAPI GetItemDialog(KivaItemRef ref) {
    HostCall call(kKivaItemSuite, "GetItemDialog", "item", RefArg{ref});
    if (!Proceeds(call)) return 0;
    DialogItem *item = ResolveItem(call, ref);
    if (!item) return 0;
    call.Note(RefArg{item->dialog});
    call.Finish(0);
    return item->dialog;
}

// An item without a list is a normal case that finishes with 0 and answers a null reference, which
// the list operations should not be given as if it were a list.
KivaListRef VXAPI GetItemList(KivaItemRef ref) {
    HostCall call(kKivaItemSuite, "GetItemList", "item", RefArg{ref});
    if (!Proceeds(call)) return 0;
    DialogItem *item = ResolveItem(call, ref);
    if (!item) return 0;
    call.Note(item->list ? DescribeRef(item->list) : "no list");
    call.Finish(0);
    return item->list;
}

void VXAPI ShowItem(KivaItemRef ref, VxBool show) {
    HostCall call(kKivaItemSuite, "ShowItem", "item", RefArg{ref}, "show", show);
    if (!Proceeds(call)) return;
    DialogItem *item = ResolveItem(call, ref);
    if (!item) return;
    // Any nonzero VxBool counts as true, so 2 shows the item just as 1 does.
    item->visible = show != 0;
    // A hidden item must not keep the focus, so it is taken away once the flag is set. Showing the
    // item again does not give the focus back.
    if (!item->visible) Manager().FocusItem(*item, false);
    call.Finish(0);
}

void VXAPI EnableItem(KivaItemRef ref, VxBool enable) {
    HostCall call(kKivaItemSuite, "EnableItem", "item", RefArg{ref}, "enable", enable);
    if (!Proceeds(call)) return;
    DialogItem *item = ResolveItem(call, ref);
    if (!item) return;
    item->enabled = enable != 0;
    // As in ShowItem, an item that can no longer be used gives up the focus, and enabling it later
    // does not restore it.
    if (!item->enabled) Manager().FocusItem(*item, false);
    call.Finish(0);
}

void VXAPI FocusItem(KivaItemRef ref, VxBool focus) {
    HostCall call(kKivaItemSuite, "FocusItem", "item", RefArg{ref}, "focus", focus);
    if (!Proceeds(call)) return;
    DialogItem *item = ResolveItem(call, ref);
    if (!item) return;
    Manager().FocusItem(*item, focus != 0);
    call.Finish(0);
}

void VXAPI SetValueKnown(KivaItemRef ref, VxBool known) {
    HostCall call(kKivaItemSuite, "SetValueKnown", "item", RefArg{ref}, "known", known);
    if (!Proceeds(call)) return;
    DialogItem *item = ResolveItem(call, ref);
    if (!item) return;
    // Changes only the flag: the check mark or the number stays as it was. SetBoolean and SetFloat
    // turn the flag on again, so a caller that wants a new value shown as unknown must call this
    // after them.
    item->known = known != 0;
    call.Finish(0);
}

void VXAPI SetFieldUnits(KivaItemRef ref, int32_t units) {
    HostCall call(kKivaItemSuite, "SetFieldUnits", "item", RefArg{ref}, "units", units);
    if (!Proceeds(call)) return;
    DialogItem *item = ResolveItem(call, ref, kFields, "a numeric field");
    if (!item) return;
    // Just these two unit codes are accepted. Any other, such as 100, is refused before the field
    // is touched, so it keeps its earlier units.
    if (units != 0 && units != kKivaUnitsDocumentLength) {
        call.Misuse(kHostErrBadArgument, "units " + std::to_string(units) + " are not known (0 none, 101 document points)");
        return;
    }
    item->field.SetUnits(units);
    call.Finish(0);
}

void VXAPI SetFieldPrecision(KivaItemRef ref, int32_t digits) {
    HostCall call(kKivaItemSuite, "SetFieldPrecision", "item", RefArg{ref}, "digits", digits);
    if (!Proceeds(call)) return;
    DialogItem *item = ResolveItem(call, ref, kFields, "a numeric field");
    if (!item) return;
    // Both ends are allowed: 0 and kMaxPrecision pass, -1 and kMaxPrecision + 1 are refused and
    // the field keeps its earlier precision.
    if (digits < 0 || digits > dialog::NumericField::kMaxPrecision) {
        call.Misuse(kHostErrBadArgument, "precision " + std::to_string(digits) + " is outside 0 to " +
                                             std::to_string(dialog::NumericField::kMaxPrecision));
        return;
    }
    item->field.SetPrecision(digits);
    call.Finish(0);
}

// Changes this item alone. Switching on a radio button does not switch off the others here.
void VXAPI SetBoolean(KivaItemRef ref, VxBool value) {
    HostCall call(kKivaItemSuite, "SetBoolean", "item", RefArg{ref}, "value", value);
    if (!Proceeds(call)) return;
    DialogItem *item = ResolveItem(call, ref, kBooleans, "a check box or radio button");
    if (!item) return;
    item->checked = value != 0;
    // A value set by the module is a definite one, so an unknown state left by SetValueKnown ends
    // here.
    item->known = true;
    call.Finish(0);
}

VxBool VXAPI GetBoolean(KivaItemRef ref) {
    HostCall call(kKivaItemSuite, "GetBoolean", "item", RefArg{ref});
    if (!Proceeds(call)) return 0;
    DialogItem *item = ResolveItem(call, ref, kBooleans, "a check box or radio button");
    if (!item) return 0;
    // Answers the check mark alone. An item whose value is marked as not known still reports the
    // mark it holds.
    call.Note(item->checked ? "1" : "0");
    call.Finish(0);
    return item->checked ? 1 : 0;
}

void VXAPI SetFloat(KivaItemRef ref, float value) {
    HostCall call(kKivaItemSuite, "SetFloat", "item", RefArg{ref}, "value", value);
    if (!Proceeds(call)) return;
    DialogItem *item = ResolveItem(call, ref, kFields, "a numeric field");
    if (!item) return;
    // The field refuses a value that is not a number and keeps its old one. The return below then
    // leaves known and editing as they were too, so the flags and the held value still match.
    if (!item->field.Set(value)) {
        call.Misuse(kHostErrBadArgument, "the value is not a number; the field keeps " + item->field.Text());
        return;
    }
    item->known = true;
    item->editing = false;
    // A value outside the limits is adjusted, not refused. With a maximum of 10, setting 12 leaves
    // 10 in the field; 10 differs from 12, so the note is made, and the call still finishes with
    // 0. The module finds the adjusted value through GetFloat.
    if (item->field.Value() != value) call.Note("held within the limits: " + item->field.Text());
    call.Finish(0);
}

// A refused reference answers 0, which is also a possible field value.
float VXAPI GetFloat(KivaItemRef ref) {
    HostCall call(kKivaItemSuite, "GetFloat", "item", RefArg{ref});
    if (!Proceeds(call)) return 0;
    DialogItem *item = ResolveItem(call, ref, kFields, "a numeric field");
    if (!item) return 0;
    call.Note(item->field.Text());
    call.Finish(0);
    return item->field.Value();
}

// Shared body of SetMinFloat and SetMaxFloat. The minimum flag picks both the label of the
// recorded argument and the limit that is set, so it must agree with the operation name passed in.
void SetLimit(const char *operation, KivaItemRef ref, float limit, bool minimum) {
    HostCall call(kKivaItemSuite, operation, "item", RefArg{ref}, minimum ? "minimum" : "maximum", limit);
    if (!Proceeds(call)) return;
    DialogItem *item = ResolveItem(call, ref, kFields, "a numeric field");
    if (!item) return;
    // Must come before the limit is stored: comparisons with NaN are false, so the test of minimum
    // against maximum below would let it through.
    if (std::isnan(limit)) {
        call.Misuse(kHostErrBadArgument, "the limit is not a number");
        return;
    }
    if (minimum)
        item->field.SetMinimum(limit);
    else
        item->field.SetMaximum(limit);
    auto lo = item->field.Minimum(), hi = item->field.Maximum();
    // Either limit may be absent, and then there is nothing to compare; equal limits are allowed.
    // The new limit is already stored at this point. With a maximum of 10, a minimum of 20 is
    // reported as misuse but stays in place. To move a range from 0..10 to 20..30 without a
    // report, set the maximum first.
    if (lo && hi && *lo > *hi) {
        call.Misuse(kHostErrBadArgument, "the minimum is above the maximum; the field holds the minimum");
        return;
    }
    call.Finish(0);
}

void VXAPI SetMinFloat(KivaItemRef ref, float minimum) { SetLimit("SetMinFloat", ref, minimum, true); }
void VXAPI SetMaxFloat(KivaItemRef ref, float maximum) { SetLimit("SetMaxFloat", ref, maximum, false); }

// ---- Kiva List Suite ----

VxErr VXAPI LoadEntriesFromMenu(KivaListRef ref, int32_t menuId) {
    HostCall call(kKivaListSuite, "LoadEntriesFromMenu", "list", RefArg{ref}, "menu", menuId);
    if (call.Faulted()) return call.Result();
    // Uses Find instead of Resolve because this operation returns a VxErr: the lookup's own error
    // code goes back to the module, not just a null value.
    auto found = Manager().lists.Find(ref);
    if (!found.object) return call.Misuse(found.error, found.problem);
    dialog::ItemList *list = found.object;
    std::string problem;
    VxErr result = Manager().LoadEntriesFromMenu(*list, menuId, &problem);
    if (result != 0) return call.Misuse(result, problem);
    // Counts what the list holds after the load.
    call.Note(std::to_string(list->entries.size()) + " entries");
    return call.Finish(0);
}

KivaEntryRef VXAPI GetEntryByIndex(KivaListRef ref, int32_t index) {
    HostCall call(kKivaListSuite, "GetEntryByIndex", "list", RefArg{ref}, "index", index);
    if (!Proceeds(call)) return 0;
    dialog::ItemList *list = Resolve(call, Manager().lists, ref);
    if (!list) return 0;
    // Indices start at 0. In a list of three entries 0 to 2 give an entry, while -1 and 3 give a
    // null reference. That is a normal answer and not misuse, so a module can walk the list until
    // it gets 0.
    KivaEntryRef entry = index >= 0 && size_t(index) < list->entries.size() ? list->entries[size_t(index)] : 0;
    call.Note(entry ? DescribeRef(entry) : "no entry at that index");
    call.Finish(0);
    return entry;
}

KivaEntryRef VXAPI GetSelectedEntry(KivaListRef ref) {
    HostCall call(kKivaListSuite, "GetSelectedEntry", "list", RefArg{ref});
    if (!Proceeds(call)) return 0;
    dialog::ItemList *list = Resolve(call, Manager().lists, ref);
    if (!list) return 0;
    KivaEntryRef selected = 0;
    // The loop does not stop at the first match, so if several entries are selected the last in
    // list order is answered: with entries 1 and 4 selected, the one at 4. A reference that no
    // longer leads to an entry is passed over.
    for (VxRef entry : list->entries) {
        const dialog::ListEntry *e = Manager().entries.Get(entry);
        if (e && e->selected) selected = entry;
    }
    call.Note(selected ? DescribeRef(selected) : "none selected");
    call.Finish(0);
    return selected;
}

// ---- Kiva Entry Suite ----

int32_t VXAPI GetEntryIndex(KivaEntryRef ref) {
    HostCall call(kKivaEntrySuite, "GetEntryIndex", "entry", RefArg{ref});
    // Failures answer -1 here, not 0 as elsewhere, because 0 is the index of the first entry.
    if (!Proceeds(call)) return -1;
    // Tested before Resolve, so that a null entry finishes normally instead of being looked up as
    // a reference.
    if (ref == 0) {
        // The interface answers -1 for a null entry: a caller may ask without testing.
        call.Note("-1 (null entry)");
        call.Finish(0);
        return -1;
    }
    dialog::ListEntry *entry = Resolve(call, Manager().entries, ref);
    if (!entry) return -1;
    call.NoteNumber(entry->index);
    call.Finish(0);
    // The index is the number stored in the entry, not a search of its list. Code that reorders or
    // removes entries must keep these numbers in step, or this answer will disagree with
    // GetEntryByIndex.
    return entry->index;
}

void VXAPI SelectEntry(KivaEntryRef ref, VxBool select) {
    HostCall call(kKivaEntrySuite, "SelectEntry", "entry", RefArg{ref}, "select", select);
    if (!Proceeds(call)) return;
    dialog::ListEntry *entry = Resolve(call, Manager().entries, ref);
    if (!entry) return;
    // Goes through the manager instead of writing the entry's selected flag here. GetSelectedEntry
    // reads that flag.
    Manager().SelectEntry(*entry, select != 0);
    call.Finish(0);
}

// ---- Kiva Notifier Suite ----

KivaItemRef VXAPI GetNotifierItem(KivaNotifierRef ref) {
    HostCall call(kKivaNotifierSuite, "GetNotifierItem", "notifier", RefArg{ref});
    if (!Proceeds(call)) return 0;
    dialog::Notification *notification = Resolve(call, Manager().notifications, ref);
    if (!notification) return 0;
    // The item may have gone with its dialog while the notification was delivered.
    KivaItemRef item = Manager().items.Get(notification->item) ? notification->item : 0;
    // The module gets 0 both for a notification without an item and for one whose item is gone;
    // the note calls either one "the dialog".
    call.Note(item ? DescribeRef(item) : "the dialog");
    call.Finish(0);
    return item;
}

VxBool VXAPI NotifierTypeIs(KivaNotifierRef ref, const char *type) {
    HostCall call(kKivaNotifierSuite, "NotifierTypeIs", "notifier", RefArg{ref}, "type", TextArg{type});
    if (!Proceeds(call)) return 0;
    // Tested before the notifier is looked up, so a call with both arguments wrong reports the
    // null type.
    if (!type) {
        call.Misuse(kHostErrBadArgument, "type is null");
        return 0;
    }
    dialog::Notification *notification = Resolve(call, Manager().notifications, ref);
    if (!notification) return 0;
    bool is = notification->type == type;
    call.Note(is ? "1" : "0");
    call.Finish(0);
    return is ? 1 : 0;
}

// ---- Kiva Tracker Suite ----

int32_t VXAPI GetTrackerAction(KivaTrackerRef ref) {
    // The action is read from the event in the manager's tracker table at each call, so a tracker
    // kept after its event has left that table is refused and answers 0.
    HostCall call(kKivaTrackerSuite, "GetTrackerAction", "tracker", RefArg{ref});
    if (!Proceeds(call)) return 0;
    dialog::TrackerEvent *event = Resolve(call, Manager().trackers, ref);
    if (!event) return 0;
    call.NoteNumber(event->action);
    call.Finish(0);
    return event->action;
}

uint32_t VXAPI GetTrackerModifiers(KivaTrackerRef ref) {
    HostCall call(kKivaTrackerSuite, "GetTrackerModifiers", "tracker", RefArg{ref});
    if (!Proceeds(call)) return 0;
    dialog::TrackerEvent *event = Resolve(call, Manager().trackers, ref);
    if (!event) return 0;
    // 0 is the answer for a refused tracker and also for an event without modifiers.
    call.NoteNumber(event->modifiers);
    call.Finish(0);
    return event->modifiers;
}

// These tables are filled by position, so the order must be that of the fields in the suite's
// struct, which is the order modules call through.
const KivaDialogSuite kDialogSuite = {CreateDialog,     RunModal,          RunModalNoStyle,   DestroyDialog,
                                      SetDrawCallback,  SetTrackCallback,  SetNotifyCallback, SetDestroyCallback,
                                      StandardDraw,     StandardTrack,     StandardNotify,    SetDialogObject,
                                      GetDialogObject,  FindItem};
// Take care when editing this order: ShowItem, EnableItem, FocusItem and SetValueKnown have the
// same signature, as do SetFloat, SetMinFloat and SetMaxFloat. Two of them swapped would compile
// and then do each other's work.
const KivaItemSuite kItemSuite = {SetItemTrackCallback, StandardItemTrack, GetEventMask,  SetEventMask,
                                  GetItemId,            GetItemDialog,     GetItemList,   ShowItem,
                                  EnableItem,           FocusItem,         SetValueKnown, SetFieldUnits,
                                  SetFieldPrecision,    SetBoolean,        GetBoolean,    SetFloat,
                                  GetFloat,             SetMinFloat,       SetMaxFloat};
const KivaListSuite kListSuite = {LoadEntriesFromMenu, GetEntryByIndex, GetSelectedEntry};
const KivaEntrySuite kEntrySuite = {GetEntryIndex, SelectEntry};
const KivaNotifierSuite kNotifierSuite = {GetNotifierItem, NotifierTypeIs};
const KivaTrackerSuite kTrackerSuite = {GetTrackerAction, GetTrackerModifiers};

}  // namespace

// The registry is given the addresses of the tables. They are constants at namespace scope and
// live as long as the program, so a pointer handed to a module does not go stale.
void OfferKivaDialogSuites(SuiteRegistry &registry) {
    registry.Offer(kKivaDialogSuite, kKivaDialogSuiteVersion, &kDialogSuite);
    registry.Offer(kKivaItemSuite, kKivaItemSuiteVersion, &kItemSuite);
    registry.Offer(kKivaListSuite, kKivaListSuiteVersion, &kListSuite);
    registry.Offer(kKivaEntrySuite, kKivaEntrySuiteVersion, &kEntrySuite);
    registry.Offer(kKivaNotifierSuite, kKivaNotifierSuiteVersion, &kNotifierSuite);
    registry.Offer(kKivaTrackerSuite, kKivaTrackerSuiteVersion, &kTrackerSuite);
}

}  // namespace vx
