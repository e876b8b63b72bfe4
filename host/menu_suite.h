/* Host menus. */
#ifndef VX_MENU_SUITE_H
#define VX_MENU_SUITE_H

#include "vx_abi.h"

#define kVxMenuSuite "VX Menu Suite"
#define kVxMenuSuiteVersion 9

typedef struct VxMenuSuite {
    /* group is a VxMenuGroupRef, as AddEffectMenuItem hands out; that typedef is in
       live_effect_suite.h, not included here. */
    VxErr(VXAPI *GetMenuGroupOptions)(VxRef group, uint32_t *options);
    VxErr(VXAPI *SetMenuGroupOptions)(VxRef group, uint32_t options);
} VxMenuSuite;

#endif
