/* Events delivered to track callbacks. */
#ifndef VX_KIVA_TRACKER_SUITE_H
#define VX_KIVA_TRACKER_SUITE_H

#include "kiva_types.h"

#define kKivaTrackerSuite "Kiva Tracker Suite"
#define kKivaTrackerSuiteVersion 2

typedef struct KivaTrackerSuite {
    /* Compared with kKivaTrackerActionCommit to recognise a committed field value. */
    int32_t(VXAPI *GetTrackerAction)(KivaTrackerRef tracker);
    /* A bit mask, so kKivaModifierKeyboard is tested with & rather than ==. */
    uint32_t(VXAPI *GetTrackerModifiers)(KivaTrackerRef tracker);
} KivaTrackerSuite;

#endif
