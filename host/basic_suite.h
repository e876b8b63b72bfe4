/* The basic suite, handed to the module in every message header. */
#ifndef VX_BASIC_SUITE_H
#define VX_BASIC_SUITE_H

#include "vx_abi.h"

typedef struct VxBasicSuite {
    /* 0 and *suite set when the host offers name in that version, else a code and *suite untouched.
     * The pointer stays valid until the matching ReleaseHostSuite. */
    VxErr(VXAPI *AcquireHostSuite)(const char *name, int32_t version, const void **suite);
    /* Gives back one acquisition of name/version. */
    VxErr(VXAPI *ReleaseHostSuite)(const char *name, int32_t version);
    /* 0 and *block set to at least size bytes, else a code. Blocks outlive unloads of the module's code. */
    VxErr(VXAPI *AllocateHostBlock)(uint32_t size, void **block);
    /* Frees a block from AllocateHostBlock. */
    VxErr(VXAPI *FreeHostBlock)(void *block);
} VxBasicSuite;

#endif
