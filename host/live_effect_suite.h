/* Registering live effects and serving their edits. */
#ifndef VX_LIVE_EFFECT_SUITE_H
#define VX_LIVE_EFFECT_SUITE_H

#include "vx_abi.h"

#define kVxLiveEffectSuite "VX Live Effect Suite"
#define kVxLiveEffectSuiteVersion 4

typedef VxRef VxLiveEffectRef;
typedef VxRef VxMenuItemRef;
typedef VxRef VxMenuGroupRef;
typedef VxRef VxParameterContext;

/* What a plug-in hands over to register one live effect. The texts are copied. */
typedef struct VxLiveEffectDefinition {
    VxPluginRef plugin;
    const char *name;                  /* unique, not localised */
    const char *title;                 /* shown to the user */
    uint32_t majorVersion;
    uint32_t minorVersion;
    uint32_t preferredInputs;          /* first option word */
    uint32_t styleFilterFlags;         /* second option word */
} VxLiveEffectDefinition;

/* What a plug-in hands over with each menu item of an effect. The texts are copied. */
typedef struct VxEffectMenuData {
    const char *groupTitle;
    const char *itemText;
    uint32_t options;
} VxEffectMenuData;

#if UINTPTR_MAX == 0xFFFFFFFFu
VX_STATIC_ASSERT(sizeof(VxLiveEffectDefinition) == 28, "live effect definition is 28 bytes");
VX_STATIC_ASSERT(sizeof(VxEffectMenuData) == 12, "menu data is 12 bytes");
#endif

typedef struct VxLiveEffectSuite {
    /* 0 and *effect set, else a code. */
    VxErr(VXAPI *RegisterLiveEffect)(const VxLiveEffectDefinition *definition, VxLiveEffectRef *effect);
    /* Adds a menu item that invokes effect. When group is not null, *group receives the menu
     * group the host made (or found) for the group title. */
    VxErr(VXAPI *AddEffectMenuItem)(VxLiveEffectRef effect, const char *itemName, const VxEffectMenuData *data,
                                    VxMenuItemRef *item, VxMenuGroupRef *group);
    /* The menu item through which the edit in context was invoked; 0 when there is none or the
     * context is not one the host gave. */
    VxMenuItemRef(VXAPI *MenuItemOfContext)(VxParameterContext context);
    /* The host takes up the parameters now in the context's dictionary and updates the instance;
     * the code of that update is the answer.
     * [re-enters: kVxCallerLiveEffect/kVxSelectorGoLive for the instance, before it returns] */
    VxErr(VXAPI *ApplyParameterChange)(VxParameterContext context);
} VxLiveEffectSuite;

#endif
