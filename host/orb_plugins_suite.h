/* Naming the plug-in to the host. */
#ifndef VX_ORB_PLUGINS_SUITE_H
#define VX_ORB_PLUGINS_SUITE_H

#include "vx_abi.h"

#define kVxOrbPluginsSuite "Orb Plug-ins Suite"
#define kVxOrbPluginsSuiteVersion 4

typedef struct VxOrbPluginsSuite {
    /* The host copies name (zero-terminated). */
    VxErr(VXAPI *NamePlugin)(VxPluginRef plugin, const char *name);
} VxOrbPluginsSuite;

#endif
