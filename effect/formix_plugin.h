// FormixPlugin: the module's plug-in object. It registers the shape effect
// and one menu item per kind of outline at startup and answers the
// live-effect requests.
#pragma once

#include "effect/shape_kinds.h"
#include "framework/plugin.h"
#include "host/live_effect_suite.h"

class ShapeParams;

class FormixPlugin : public Plugin {
public:
    explicit FormixPlugin(VxPluginRef pluginRef);
    // Touches no field; used only to obtain FormixPlugin's dispatch (ReattachDispatch).
    explicit FormixPlugin(ReattachTag tag) noexcept : Plugin(tag) {}
    ~FormixPlugin() override;

    VxErr StartupPlugin(void *message) override;
    VxErr ShutdownPlugin(void *message) override;
    VxErr SetGlobal(Plugin *object) override;
    VxErr EditParameters(void *message) override;
    VxErr GoLive(void *message) override;
    VxErr InterpolateParameters(void *message) override;
    VxErr ConvertColorSpace(void *message) override;
    VxErr ScaleParameters(void *message) override;

    // Registers the effect and its menu items; the code of the last step run.
    VxErr RegisterEffects(void *message);
    // One menu item per kind under the group title, through the two 100-byte text buffers.
    VxErr AddMenuItems(VxPluginRef messageRef, char *first, char *second);

    VxLiveEffectRef liveEffect;
    ShapeParams *defaultParams;
    // The host's references of the menu items, indexed by kind; 0 for one not registered.
    VxMenuItemRef menuItems[kShapeKindCount];
};

// The published plug-in object; set by SetGlobal.
extern FormixPlugin *gPluginObject;
