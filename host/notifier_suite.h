/* Registration for host notifications, delivered as "VX Notifier" messages. */
#ifndef VX_NOTIFIER_SUITE_H
#define VX_NOTIFIER_SUITE_H

#include "vx_abi.h"

#define kVxNotifierSuite "VX Notifier Suite"
#define kVxNotifierSuiteVersion 2

#define kVxApplicationStartedNotifier "VX Application Started Notifier"

typedef struct VxNotifierSuite {
    /* After 0, the host sends "VX Notifier"/"VX Notify" messages of type to the plug-in.
     * name and type are copied; notifier may be null when the caller keeps no handle. */
    VxErr(VXAPI *RegisterNotifier)(VxPluginRef plugin, const char *name, const char *type,
                                   VxNotifierRef *notifier);
} VxNotifierSuite;

#endif
