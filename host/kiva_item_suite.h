/* Items of a dialog: buttons, check boxes, popups, text and numeric fields. */
#ifndef VX_KIVA_ITEM_SUITE_H
#define VX_KIVA_ITEM_SUITE_H

#include "kiva_types.h"

#define kKivaItemSuite "Kiva Item Suite"
#define kKivaItemSuiteVersion 7

typedef struct KivaItemSuite {
    void(VXAPI *SetItemTrackCallback)(KivaItemRef item, KivaItemTrackProc proc);
    /* The manager's own tracking of an item event; nonzero when handled. */
    VxBool(VXAPI *StandardItemTrack)(KivaItemRef item, KivaTrackerRef tracker);
    uint32_t(VXAPI *GetEventMask)(KivaItemRef item);
    void(VXAPI *SetEventMask)(KivaItemRef item, uint32_t mask);
    int32_t(VXAPI *GetItemId)(KivaItemRef item);
    KivaDialogRef(VXAPI *GetItemDialog)(KivaItemRef item);
    /* The entry list of a popup, or 0 for items without one. */
    KivaListRef(VXAPI *GetItemList)(KivaItemRef item);
    void(VXAPI *ShowItem)(KivaItemRef item, VxBool show);
    void(VXAPI *EnableItem)(KivaItemRef item, VxBool enable);
    void(VXAPI *FocusItem)(KivaItemRef item, VxBool focus);
    /* Known false shows no value. */
    void(VXAPI *SetValueKnown)(KivaItemRef item, VxBool known);
    void(VXAPI *SetFieldUnits)(KivaItemRef item, int32_t units);
    void(VXAPI *SetFieldPrecision)(KivaItemRef item, int32_t digits);
    void(VXAPI *SetBoolean)(KivaItemRef item, VxBool value);
    VxBool(VXAPI *GetBoolean)(KivaItemRef item);
    /* A numeric field keeps its value within its limits. */
    void(VXAPI *SetFloat)(KivaItemRef item, float value);
    float(VXAPI *GetFloat)(KivaItemRef item);
    void(VXAPI *SetMinFloat)(KivaItemRef item, float minimum);
    void(VXAPI *SetMaxFloat)(KivaItemRef item, float maximum);
} KivaItemSuite;

#endif
