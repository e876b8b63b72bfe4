#include "dialog/base_kiva_dialog.h"

#include "framework/module_memory.h"
#include "framework/suite_tables.h"

namespace {

BaseKivaDialog *ObjectOf(KivaDialogRef dialog) {
    return static_cast<BaseKivaDialog *>(gKivaDialogSuite->GetDialogObject(dialog));
}

VxErr VXAPI InitCallback(KivaDialogRef dialog) {
    BaseKivaDialog *object = ObjectOf(dialog);
    if (object == nullptr) return 0;
    // Stored before OnInit so that every operation can reach its dialog during the modal loop,
    // where the manager hands back no reference.
    object->dialogRef = dialog;
    return object->OnInit();
}

void VXAPI DrawCallback(KivaDialogRef dialog, KivaDrawerRef drawer) {
    BaseKivaDialog *object = ObjectOf(dialog);
    if (object != nullptr && object->dialogRef == dialog) object->OnDraw(drawer);
}

VxBool VXAPI TrackCallback(KivaDialogRef dialog, KivaTrackerRef tracker) {
    BaseKivaDialog *object = ObjectOf(dialog);
    if (object != nullptr && object->dialogRef == dialog) return object->OnTrack(tracker);
    return 0;
}

void VXAPI NotifyCallback(KivaDialogRef dialog, KivaNotifierRef notifier) {
    BaseKivaDialog *object = ObjectOf(dialog);
    if (object != nullptr) object->OnNotify(notifier);
}

void VXAPI DestroyCallback(KivaDialogRef dialog) {
    BaseKivaDialog *object = ObjectOf(dialog);
    if (object == nullptr) return;
    object->OnDestroy();
    // The manager is destroying this dialog already: with the reference cleared the destructor
    // below leaves it alone instead of asking for the same destruction a second time.
    object->dialogRef = 0;
    if (object->modal == 0 && object->opening == 0) delete object;
}

}  // namespace

VxErr BaseKivaDialog::OnInit() {
    gKivaDialogSuite->SetDrawCallback(dialogRef, DrawCallback);
    gKivaDialogSuite->SetTrackCallback(dialogRef, TrackCallback);
    gKivaDialogSuite->SetNotifyCallback(dialogRef, NotifyCallback);
    gKivaDialogSuite->SetDestroyCallback(dialogRef, DestroyCallback);
    return 0;
}

void BaseKivaDialog::OnDraw(KivaDrawerRef drawer) { gKivaDialogSuite->StandardDraw(dialogRef, drawer); }

VxBool BaseKivaDialog::OnTrack(KivaTrackerRef tracker) { return gKivaDialogSuite->StandardTrack(dialogRef, tracker); }

void BaseKivaDialog::OnNotify(KivaNotifierRef notifier) { gKivaDialogSuite->StandardNotify(dialogRef, notifier); }

BaseKivaDialog::~BaseKivaDialog() {
    // A modal dialog is gone before RunModal returns; only a live modeless one needs taking down.
    if (dialogRef == 0 || modal != 0) return;
    KivaDialogRef dialog = dialogRef;
    // Clearing the object first makes any callback the manager still sends find nothing, and
    // unregistering the destroy callback keeps it from deleting this object a second time.
    gKivaDialogSuite->SetDialogObject(dialog, nullptr);
    gKivaDialogSuite->SetDrawCallback(dialog, nullptr);
    gKivaDialogSuite->SetNotifyCallback(dialog, nullptr);
    gKivaDialogSuite->SetDestroyCallback(dialog, nullptr);
    gKivaDialogSuite->DestroyDialog(dialog);
    dialogRef = 0;
}

KivaDialogRef BaseKivaDialog::ShowModeless(VxPluginRef plugin, const char *name, int32_t layoutId, int32_t style,
                                           int32_t options) {
    opening = 1;
    const KivaDialogRef dialog = gKivaDialogSuite->CreateDialog(plugin, name, layoutId, style, InitCallback, this, options);
    opening = 0;
    dialogRef = dialog;
    return dialog;
}

int32_t BaseKivaDialog::ShowModal(VxPluginRef plugin, const char *name, int32_t layoutId, int32_t style,
                                  int32_t options) {
    modal = 1;
    return gKivaDialogSuite->RunModal(plugin, name, layoutId, style, InitCallback, this, options);
}

int32_t BaseKivaDialog::ShowModalNoStyle(VxPluginRef plugin, const char *name, int32_t layoutId, int32_t options) {
    modal = 1;
    return gKivaDialogSuite->RunModalNoStyle(plugin, name, layoutId, InitCallback, this, options);
}

ItemHandle BaseKivaDialog::ItemById(int32_t itemId) const {
    if (dialogRef == 0) return ItemHandle();
    return ItemHandle(gKivaDialogSuite->FindItem(dialogRef, itemId));
}

void *BaseKivaDialog::operator new(std::size_t size) noexcept { return AllocateModuleMemory(size); }

void BaseKivaDialog::operator delete(void *block) noexcept { FreeModuleMemory(block); }
