/* Notifications delivered to a dialog's notify callback. */
#ifndef VX_KIVA_NOTIFIER_SUITE_H
#define VX_KIVA_NOTIFIER_SUITE_H

#include "kiva_types.h"

#define kKivaNotifierSuite "Kiva Notifier Suite"
#define kKivaNotifierSuiteVersion 1

typedef struct KivaNotifierSuite {
    /* The item the notification is about, or 0 for the dialog itself. */
    KivaItemRef(VXAPI *GetNotifierItem)(KivaNotifierRef notifier);
    VxBool(VXAPI *NotifierTypeIs)(KivaNotifierRef notifier, const char *type);
} KivaNotifierSuite;

#endif
