/* Entry lists of popups. */
#ifndef VX_KIVA_LIST_SUITE_H
#define VX_KIVA_LIST_SUITE_H

#include "kiva_types.h"

#define kKivaListSuite "Kiva List Suite"
#define kKivaListSuiteVersion 1

typedef struct KivaListSuite {
    /* Replaces the entries by one per item of menu menuId of the dialog's plug-in, in menu order. */
    VxErr(VXAPI *LoadEntriesFromMenu)(KivaListRef list, int32_t menuId);
    /* The entry at a 0-based index, or 0. */
    KivaEntryRef(VXAPI *GetEntryByIndex)(KivaListRef list, int32_t index);
    /* The selected entry, or 0. */
    KivaEntryRef(VXAPI *GetSelectedEntry)(KivaListRef list);
} KivaListSuite;

#endif
