/* The host's application context, held around work done outside a host request. */
#ifndef VX_CONTEXT_SUITE_H
#define VX_CONTEXT_SUITE_H

#include "vx_abi.h"

#define kVxContextSuite "VX Context Suite"
#define kVxContextSuiteVersion 4

typedef struct VxContextSuite {
    /* Makes the context current for plugin and stores in *context what LeaveAppContext needs. */
    VxErr(VXAPI *EnterAppContext)(VxPluginRef plugin, VxContextRef *context);
    /* Leaves a context entered with EnterAppContext; each enter is left once, innermost first. */
    VxErr(VXAPI *LeaveAppContext)(VxContextRef context);
} VxContextSuite;

#endif
