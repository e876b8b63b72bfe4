/* Dialogs built by the host's dialog manager from a layout resource. */
#ifndef VX_KIVA_DIALOG_SUITE_H
#define VX_KIVA_DIALOG_SUITE_H

#include "kiva_types.h"

#define kKivaDialogSuite "Kiva Dialog Suite"
#define kKivaDialogSuiteVersion 10

typedef struct KivaDialogSuite {
    /* Builds a modeless dialog from layout layoutId of plugin's resources, calls init and returns
     * the dialog; 0 when it could not be built or init refused it (the dialog is then gone).
     * [re-enters: init, and destroy when init refuses] */
    KivaDialogRef(VXAPI *CreateDialog)(VxPluginRef plugin, const char *name, int32_t layoutId, int32_t style,
                                       KivaInitProc init, void *object, int32_t options);
    /* Builds the dialog, calls init, runs the modal loop, destroys the dialog (destroy callback
     * included) and only then returns the id of the item that ended the loop (kKivaOKItem,
     * kKivaCancelItem), or the init error.
     * [re-enters: init, then draw, track, notify and item track callbacks while the loop runs,
     * then destroy; whatever those call may re-enter further (ApplyParameterChange)] */
    int32_t(VXAPI *RunModal)(VxPluginRef plugin, const char *name, int32_t layoutId, int32_t style,
                             KivaInitProc init, void *object, int32_t options);
    /* As RunModal, without a style. [re-enters: as RunModal] */
    int32_t(VXAPI *RunModalNoStyle)(VxPluginRef plugin, const char *name, int32_t layoutId, KivaInitProc init,
                                    void *object, int32_t options);
    /* Destroys a dialog, calling its destroy callback first. [re-enters: destroy] */
    void(VXAPI *DestroyDialog)(KivaDialogRef dialog);
    /* Callbacks; null unregisters. */
    void(VXAPI *SetDrawCallback)(KivaDialogRef dialog, KivaDrawProc proc);
    void(VXAPI *SetTrackCallback)(KivaDialogRef dialog, KivaTrackProc proc);
    void(VXAPI *SetNotifyCallback)(KivaDialogRef dialog, KivaNotifyProc proc);
    void(VXAPI *SetDestroyCallback)(KivaDialogRef dialog, KivaDestroyProc proc);
    /* The manager's own handling; StandardNotify ends a modal loop when item 1 or 2 is pressed
     * (the loop ends after the notify callback returns). */
    void(VXAPI *StandardDraw)(KivaDialogRef dialog, KivaDrawerRef drawer);
    /* [re-enters: the track callback of the event's item] */
    VxBool(VXAPI *StandardTrack)(KivaDialogRef dialog, KivaTrackerRef tracker);
    void(VXAPI *StandardNotify)(KivaDialogRef dialog, KivaNotifierRef notifier);
    void(VXAPI *SetDialogObject)(KivaDialogRef dialog, void *object);
    void *(VXAPI *GetDialogObject)(KivaDialogRef dialog);
    /* The item with that id, or 0. */
    KivaItemRef(VXAPI *FindItem)(KivaDialogRef dialog, int32_t itemId);
} KivaDialogSuite;

#endif
