/*
 * Each method tests the stored reference before calling the item suite, so 0 is never passed on,
 * and IsChecked turns any nonzero answer into 1.
 */
#include "dialog/item_handle.h"

#include "framework/suite_tables.h"

void ItemHandle::SetEnabled(bool enabled) const {
    if (item_ != 0) gKivaItemSuite->EnableItem(item_, enabled ? 1 : 0);
}

void ItemHandle::SetFocused(bool focused) const {
    if (item_ != 0) gKivaItemSuite->FocusItem(item_, focused ? 1 : 0);
}

void ItemHandle::SetChecked(bool checked) const {
    if (item_ != 0) gKivaItemSuite->SetBoolean(item_, checked ? 1 : 0);
}

VxBool ItemHandle::IsChecked() const {
    if (item_ == 0) return 0;
    return gKivaItemSuite->GetBoolean(item_) != 0 ? 1 : 0;
}
