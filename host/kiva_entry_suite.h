/* Entries of a list. */
#ifndef VX_KIVA_ENTRY_SUITE_H
#define VX_KIVA_ENTRY_SUITE_H

#include "kiva_types.h"

#define kKivaEntrySuite "Kiva Entry Suite"
#define kKivaEntrySuiteVersion 2

typedef struct KivaEntrySuite {
    /* The entry's 0-based index in its list; -1 for a null or stale entry. */
    int32_t(VXAPI *GetEntryIndex)(KivaEntryRef entry);
    /* Selecting one entry deselects the others of its list. */
    void(VXAPI *SelectEntry)(KivaEntryRef entry, VxBool select);
} KivaEntrySuite;

#endif
