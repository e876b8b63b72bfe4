/* Access to the host's own resources. */
#ifndef VX_HOST_INIT_SUITE_H
#define VX_HOST_INIT_SUITE_H

#include "vx_abi.h"

#define kVxHostInitSuite "Lexa Host Init Suite"
#define kVxHostInitSuiteVersion 1

/* The host's error texts, read at index = code. */
#define kVxHostErrorStringList 257

typedef struct VxHostInitSuite {
    /* A source that GetIndexedString accepts in place of a plug-in to read the host's own lists. */
    VxStringSource(VXAPI *HostStringSource)(void);
} VxHostInitSuite;

#endif
