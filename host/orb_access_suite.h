/* Keeping the plug-in's code loaded. */
#ifndef VX_ORB_ACCESS_SUITE_H
#define VX_ORB_ACCESS_SUITE_H

#include "vx_abi.h"

#define kVxOrbAccessSuite "Orb Access Suite"
#define kVxOrbAccessSuiteVersion 3

typedef struct VxOrbAccessSuite {
    /* Fills *access; while the reference is held the host keeps the plug-in's code loaded. */
    VxErr(VXAPI *AcquirePluginAccess)(VxPluginRef plugin, VxAccessRef *access);
    /* Gives back a reference from AcquirePluginAccess. */
    VxErr(VXAPI *ReleasePluginAccess)(VxAccessRef access);
} VxOrbAccessSuite;

#endif
