// Placeholder: the six dialog-manager suites are offered so that a module can
// start; every operation answers that it is not implemented, through HostCall
// so the journal shows each call. Operations that answer a value answer 0/null.
#include "core/host_call.h"
#include "core/host_codes.h"
#include "host/kiva_dialog_suite.h"
#include "host/kiva_entry_suite.h"
#include "host/kiva_item_suite.h"
#include "host/kiva_list_suite.h"
#include "host/kiva_notifier_suite.h"
#include "host/kiva_tracker_suite.h"
#include "suites/suite_catalog.h"

namespace vx {
namespace {

VxErr NotImplemented(const char *suite, const char *operation) {
    HostCall call(suite, operation);
    if (call.Faulted()) return call.Result();
    return call.Finish(kHostErrNotImplemented);
}

// ---- Kiva Dialog Suite ----
VxErr VXAPI CreateDialog(VxPluginRef, const char *, int32_t, int32_t, KivaInitProc, void *, int32_t, KivaDialogRef *) {
    return NotImplemented(kKivaDialogSuite, "CreateDialog");
}
int32_t VXAPI RunModal(VxPluginRef, const char *, int32_t, int32_t, KivaInitProc, void *, int32_t) {
    return NotImplemented(kKivaDialogSuite, "RunModal");
}
int32_t VXAPI RunModalNoStyle(VxPluginRef, const char *, int32_t, KivaInitProc, void *, int32_t) {
    return NotImplemented(kKivaDialogSuite, "RunModalNoStyle");
}
void VXAPI DestroyDialog(KivaDialogRef) { NotImplemented(kKivaDialogSuite, "DestroyDialog"); }
void VXAPI SetDrawCallback(KivaDialogRef, KivaDrawProc) { NotImplemented(kKivaDialogSuite, "SetDrawCallback"); }
void VXAPI SetTrackCallback(KivaDialogRef, KivaTrackProc) { NotImplemented(kKivaDialogSuite, "SetTrackCallback"); }
void VXAPI SetNotifyCallback(KivaDialogRef, KivaNotifyProc) { NotImplemented(kKivaDialogSuite, "SetNotifyCallback"); }
void VXAPI SetDestroyCallback(KivaDialogRef, KivaDestroyProc) { NotImplemented(kKivaDialogSuite, "SetDestroyCallback"); }
void VXAPI StandardDraw(KivaDialogRef, KivaDrawerRef) { NotImplemented(kKivaDialogSuite, "StandardDraw"); }
VxBool VXAPI StandardTrack(KivaDialogRef, KivaTrackerRef) {
    NotImplemented(kKivaDialogSuite, "StandardTrack");
    return 0;
}
void VXAPI StandardNotify(KivaDialogRef, KivaNotifierRef) { NotImplemented(kKivaDialogSuite, "StandardNotify"); }
void VXAPI SetDialogObject(KivaDialogRef, void *) { NotImplemented(kKivaDialogSuite, "SetDialogObject"); }
void *VXAPI GetDialogObject(KivaDialogRef) {
    NotImplemented(kKivaDialogSuite, "GetDialogObject");
    return nullptr;
}
KivaItemRef VXAPI FindItem(KivaDialogRef, int32_t) {
    NotImplemented(kKivaDialogSuite, "FindItem");
    return 0;
}

// ---- Kiva Item Suite ----
void VXAPI SetItemTrackCallback(KivaItemRef, KivaItemTrackProc) { NotImplemented(kKivaItemSuite, "SetItemTrackCallback"); }
VxBool VXAPI StandardItemTrack(KivaItemRef, KivaTrackerRef) {
    NotImplemented(kKivaItemSuite, "StandardItemTrack");
    return 0;
}
uint32_t VXAPI GetEventMask(KivaItemRef) {
    NotImplemented(kKivaItemSuite, "GetEventMask");
    return 0;
}
void VXAPI SetEventMask(KivaItemRef, uint32_t) { NotImplemented(kKivaItemSuite, "SetEventMask"); }
int32_t VXAPI GetItemId(KivaItemRef) {
    NotImplemented(kKivaItemSuite, "GetItemId");
    return 0;
}
KivaDialogRef VXAPI GetItemDialog(KivaItemRef) {
    NotImplemented(kKivaItemSuite, "GetItemDialog");
    return 0;
}
KivaListRef VXAPI GetItemList(KivaItemRef) {
    NotImplemented(kKivaItemSuite, "GetItemList");
    return 0;
}
void VXAPI ShowItem(KivaItemRef, VxBool) { NotImplemented(kKivaItemSuite, "ShowItem"); }
void VXAPI EnableItem(KivaItemRef, VxBool) { NotImplemented(kKivaItemSuite, "EnableItem"); }
void VXAPI FocusItem(KivaItemRef, VxBool) { NotImplemented(kKivaItemSuite, "FocusItem"); }
void VXAPI SetValueKnown(KivaItemRef, VxBool) { NotImplemented(kKivaItemSuite, "SetValueKnown"); }
void VXAPI SetFieldUnits(KivaItemRef, int32_t) { NotImplemented(kKivaItemSuite, "SetFieldUnits"); }
void VXAPI SetFieldPrecision(KivaItemRef, int32_t) { NotImplemented(kKivaItemSuite, "SetFieldPrecision"); }
void VXAPI SetBoolean(KivaItemRef, VxBool) { NotImplemented(kKivaItemSuite, "SetBoolean"); }
VxBool VXAPI GetBoolean(KivaItemRef) {
    NotImplemented(kKivaItemSuite, "GetBoolean");
    return 0;
}
void VXAPI SetFloat(KivaItemRef, float) { NotImplemented(kKivaItemSuite, "SetFloat"); }
float VXAPI GetFloat(KivaItemRef) {
    NotImplemented(kKivaItemSuite, "GetFloat");
    return 0;
}
void VXAPI SetMinFloat(KivaItemRef, float) { NotImplemented(kKivaItemSuite, "SetMinFloat"); }
void VXAPI SetMaxFloat(KivaItemRef, float) { NotImplemented(kKivaItemSuite, "SetMaxFloat"); }

// ---- Kiva List Suite ----
VxErr VXAPI LoadEntriesFromMenu(KivaListRef, int32_t) { return NotImplemented(kKivaListSuite, "LoadEntriesFromMenu"); }
KivaEntryRef VXAPI GetEntryByIndex(KivaListRef, int32_t) {
    NotImplemented(kKivaListSuite, "GetEntryByIndex");
    return 0;
}
KivaEntryRef VXAPI GetSelectedEntry(KivaListRef) {
    NotImplemented(kKivaListSuite, "GetSelectedEntry");
    return 0;
}

// ---- Kiva Entry Suite ----
int32_t VXAPI GetEntryIndex(KivaEntryRef) {
    NotImplemented(kKivaEntrySuite, "GetEntryIndex");
    return -1;
}
void VXAPI SelectEntry(KivaEntryRef, VxBool) { NotImplemented(kKivaEntrySuite, "SelectEntry"); }

// ---- Kiva Notifier Suite ----
KivaItemRef VXAPI GetNotifierItem(KivaNotifierRef) {
    NotImplemented(kKivaNotifierSuite, "GetNotifierItem");
    return 0;
}
VxBool VXAPI NotifierTypeIs(KivaNotifierRef, const char *) {
    NotImplemented(kKivaNotifierSuite, "NotifierTypeIs");
    return 0;
}

// ---- Kiva Tracker Suite ----
int32_t VXAPI GetTrackerAction(KivaTrackerRef) {
    NotImplemented(kKivaTrackerSuite, "GetTrackerAction");
    return 0;
}
uint32_t VXAPI GetTrackerModifiers(KivaTrackerRef) {
    NotImplemented(kKivaTrackerSuite, "GetTrackerModifiers");
    return 0;
}

const KivaDialogSuite kDialogSuite = {CreateDialog,     RunModal,          RunModalNoStyle,   DestroyDialog,
                                      SetDrawCallback,  SetTrackCallback,  SetNotifyCallback, SetDestroyCallback,
                                      StandardDraw,     StandardTrack,     StandardNotify,    SetDialogObject,
                                      GetDialogObject,  FindItem};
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

void OfferKivaDialogSuites(SuiteRegistry &registry) {
    registry.Offer(kKivaDialogSuite, kKivaDialogSuiteVersion, &kDialogSuite);
    registry.Offer(kKivaItemSuite, kKivaItemSuiteVersion, &kItemSuite);
    registry.Offer(kKivaListSuite, kKivaListSuiteVersion, &kListSuite);
    registry.Offer(kKivaEntrySuite, kKivaEntrySuiteVersion, &kEntrySuite);
    registry.Offer(kKivaNotifierSuite, kKivaNotifierSuiteVersion, &kNotifierSuite);
    registry.Offer(kKivaTrackerSuite, kKivaTrackerSuiteVersion, &kTrackerSuite);
}

}  // namespace vx
