/* Typed preferences kept by the host between sessions, by prefix and name. */
#ifndef VX_PREFERENCE_SUITE_H
#define VX_PREFERENCE_SUITE_H

#include "vx_abi.h"

#define kVxPreferenceSuite "VX Preference Suite"
#define kVxPreferenceSuiteVersion 4

typedef struct VxPreferenceSuite {
    /* Reads leave *value untouched and answer a code when there is no such preference. */
    VxErr(VXAPI *GetBooleanPreference)(const char *prefix, const char *name, VxBool *value);
    VxErr(VXAPI *PutBooleanPreference)(const char *prefix, const char *name, VxBool value);
    VxErr(VXAPI *GetIntegerPreference)(const char *prefix, const char *name, int32_t *value);
    VxErr(VXAPI *PutIntegerPreference)(const char *prefix, const char *name, int32_t value);
    VxErr(VXAPI *GetRealPreference)(const char *prefix, const char *name, float *value);
    VxErr(VXAPI *PutRealPreference)(const char *prefix, const char *name, float value);
} VxPreferenceSuite;

#endif
