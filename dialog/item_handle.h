// ItemHandle: one item of a dialog, by value. The dialog manager owns the
// item; the handle only forwards the few operations the dialogs need.
#pragma once

#include "host/kiva_types.h"

class ItemHandle {
public:
    ItemHandle() = default;
    explicit ItemHandle(KivaItemRef item) : item_(item) {}

    KivaItemRef Ref() const { return item_; }
    bool IsNull() const { return item_ == 0; }

    // On a null handle (the dialog has no such item) these do nothing and
    // IsChecked answers false: a missing item is reported where the dialog
    // is set up, not by every later touch of it.
    void SetEnabled(bool enabled) const;
    void SetFocused(bool focused) const;
    void SetChecked(bool checked) const;
    VxBool IsChecked() const;

private:
    KivaItemRef item_ = 0;
};
