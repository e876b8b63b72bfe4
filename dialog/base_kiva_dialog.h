// BaseKivaDialog: binds one module object to one dialog of the host's dialog
// manager. The manager's callbacks are plain functions that find the object
// through the pointer stored with the dialog and route to its virtual
// operations; a concrete dialog overrides the ones it needs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dialog/item_handle.h"
#include "host/kiva_types.h"

// The dialog reference alone, without virtual operations.
class IKivaDialog {
public:
    KivaDialogRef dialogRef = 0;  // 0 while the object has no dialog
};

class BaseKivaDialog : public IKivaDialog {
public:
    BaseKivaDialog() = default;
    BaseKivaDialog(const BaseKivaDialog &) = delete;
    BaseKivaDialog &operator=(const BaseKivaDialog &) = delete;

    // Registers the draw, track, notify and destroy callbacks; 0.
    virtual VxErr OnInit();
    virtual void OnDraw(KivaDrawerRef drawer);
    virtual VxBool OnTrack(KivaTrackerRef tracker);
    virtual void OnNotify(KivaNotifierRef notifier);
    virtual void OnDestroy() {}
    // Detaches from and destroys a modeless dialog that is still alive; leaves a modal one alone.
    virtual ~BaseKivaDialog();

    // Creates a modeless dialog with this object; the dialog reference. 0 when the manager refused:
    // the object then has no dialog and still belongs to the caller.
    virtual KivaDialogRef ShowModeless(VxPluginRef plugin, const char *name, int32_t layoutId, int32_t style,
                                       int32_t options);
    // Runs the modal dialog to its end; the manager's result.
    virtual int32_t ShowModal(VxPluginRef plugin, const char *name, int32_t layoutId, int32_t style, int32_t options);
    virtual int32_t ShowModalNoStyle(VxPluginRef plugin, const char *name, int32_t layoutId, int32_t options);

    // The item of this object's dialog with that id; a null handle when there is none.
    ItemHandle ItemById(int32_t itemId) const;

    // A heap dialog lives in host memory like every other module object.
    static void *operator new(std::size_t size) noexcept;
    static void operator delete(void *block) noexcept;

    uint32_t modal = 0;  // 1 once ShowModal or ShowModalNoStyle was called; never reset
    // 1 while ShowModeless waits for CreateDialog: a dialog that fails to open is destroyed by the
    // manager before CreateDialog returns, and the object must then stay with ShowModeless's caller.
    uint32_t opening = 0;
};
