/* Strings, alerts and the About box, served by the dialog manager. Version 8
 * is a prefix of version 10: the same operations in the same order. */
#ifndef VX_KIVA_BASIC_SUITE_H
#define VX_KIVA_BASIC_SUITE_H

#include "vx_abi.h"

#define kVxKivaBasicSuite "Kiva Basic Suite"
#define kVxKivaBasicSuiteVersion 10
#define kVxKivaBasicSuiteAlertVersion 8

typedef struct VxKivaBasicSuite {
    /* Index i (from 1) of string list listId of source (a plug-in, or the host's
     * HostStringSource) into buffer, zero-terminated within size bytes. Nonzero
     * when there is no such string; the buffer is then left as it was. */
    VxErr(VXAPI *GetIndexedString)(VxStringSource source, int32_t listId, int32_t index, char *buffer,
                                   int32_t size);
    /* Shows text (zero-terminated) as an error alert. */
    VxErr(VXAPI *ShowAlert)(const char *text);
    /* Shows the About box of plugin. */
    VxErr(VXAPI *ShowAboutBox)(VxPluginRef plugin, const char *title, const char *text);
} VxKivaBasicSuite;

#endif
