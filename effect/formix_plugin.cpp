#include "effect/formix_plugin.h"

#include <cstring>
#include <new>

#include "effect/shape_params.h"
#include "framework/module_memory.h"
#include "framework/plugin_factory.h"
#include "framework/suite_tables.h"

FormixPlugin *gPluginObject = nullptr;

const PluginFactory kPluginFactory = PluginFactoryFor<FormixPlugin>::kFactory;

namespace {

constexpr const char kPluginName[] = "Formix v2";
constexpr const char kEffectName[] = "Norvale Formix";

constexpr int32_t kGroupTitleIndex = 1;
constexpr size_t kRegistrationTextSize = 100;

constexpr uint32_t kEffectMajorVersion = 1;
constexpr uint32_t kEffectMinorVersion = 0;
constexpr uint32_t kEffectPreferredInputs = 0x0002FFFF;
constexpr uint32_t kEffectStyleFilterFlags = 0x00030001;
constexpr uint32_t kEffectMenuOptions = 0xF0000000;
constexpr uint32_t kMenuGroupOptionBit0 = 1;

// The code of the read is not looked at; a missing string stays empty.
void FetchString(VxPluginRef pluginRef, int32_t index, char *buffer) {
    gKivaBasicSuite->GetIndexedString(pluginRef, kShapeStringList, index, buffer,
                                      static_cast<int32_t>(kRegistrationTextSize));
    buffer[kRegistrationTextSize - 1] = '\0';
}

}  // namespace

FormixPlugin::FormixPlugin(VxPluginRef pluginRef)
    : Plugin(pluginRef), liveEffect(0), defaultParams(nullptr), menuItems{} {
    if (void *memory = AllocateModuleMemory(sizeof(ShapeParams))) defaultParams = new (memory) ShapeParams();
    static_assert(sizeof kPluginName <= sizeof name, "the plug-in name fits its field");
    std::memset(name, 0, sizeof name);
    std::memcpy(name, kPluginName, sizeof kPluginName);
}

FormixPlugin::~FormixPlugin() {
    // A start that failed after publishing the object leaves nothing to find it by.
    if (gPluginObject == this) gPluginObject = nullptr;
    if (defaultParams != nullptr) {
        defaultParams->~ShapeParams();
        FreeModuleMemory(defaultParams);
        defaultParams = nullptr;
    }
}

VxErr FormixPlugin::StartupPlugin(void *message) {
    const VxErr code = Plugin::StartupPlugin(message);
    if (code != 0) return code;
    return RegisterEffects(message);
}

// The suites stay held at shutdown: only the base operation releases them.
VxErr FormixPlugin::ShutdownPlugin(void *) { return 0; }

VxErr FormixPlugin::SetGlobal(Plugin *object) {
    gPluginObject = static_cast<FormixPlugin *>(object);
    return 0;
}

VxErr FormixPlugin::ConvertColorSpace(void *) { return 0; }

VxErr FormixPlugin::RegisterEffects(void *message) {
    const VxPluginRef messageRef = static_cast<VxMessageHeader *>(message)->plugin;
    // The host copies the texts, so both buffers are reused between the calls.
    char first[kRegistrationTextSize] = {};
    char second[kRegistrationTextSize] = {};

    FetchString(messageRef, kShapeNameIndex, first);
    const VxLiveEffectDefinition definition = {messageRef,          kEffectName,
                                               first,               kEffectMajorVersion,
                                               kEffectMinorVersion, kEffectPreferredInputs,
                                               kEffectStyleFilterFlags};
    const VxErr registered = gLiveEffectSuite->RegisterLiveEffect(&definition, &liveEffect);
    // A host that says it shows no menu items for live effects cannot be told apart from one
    // whose answer failed, so the items are offered either way; only a host that shows them
    // makes a refused item end the start.
    const bool itemsShown = gRuntimeSuite->RuntimeFlag() != 0;
    if (registered != 0) return registered;
    const VxErr added = AddMenuItems(messageRef, first, second);
    return itemsShown ? added : 0;
}

VxErr FormixPlugin::AddMenuItems(VxPluginRef messageRef, char *first, char *second) {
    FetchString(messageRef, kGroupTitleIndex, first);
    const VxEffectMenuData menuData = {first, second, kEffectMenuOptions};
    for (const ShapeKindRow &row : kShapeKinds) {
        FetchString(messageRef, row.menuTextIndex, second);
        // The first item makes the menu group; it is the one whose options are set.
        const bool makesGroup = &row == &kShapeKinds[0];
        VxMenuGroupRef group = 0;
        if (const VxErr code = gLiveEffectSuite->AddEffectMenuItem(liveEffect, row.itemName, &menuData,
                                                                   &menuItems[row.kind], makesGroup ? &group : nullptr))
            return code;
        if (!makesGroup) continue;
        uint32_t options = 0;
        if (const VxErr code = gMenuSuite->GetMenuGroupOptions(group, &options)) return code;
        if (const VxErr code = gMenuSuite->SetMenuGroupOptions(group, options & ~kMenuGroupOptionBit0)) return code;
    }
    return 0;
}
