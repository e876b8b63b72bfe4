/* Facts about the running host. */
#ifndef VX_RUNTIME_SUITE_H
#define VX_RUNTIME_SUITE_H

#include "vx_abi.h"

#define kVxRuntimeSuite "VX Runtime Suite"
#define kVxRuntimeSuiteVersion 10

typedef struct VxRuntimeSuite {
    /* Nonzero when the host shows plug-in menu items for live effects. */
    VxBool(VXAPI *RuntimeFlag)(void);
} VxRuntimeSuite;

#endif
