// What the module has told the host about itself: its name, notifiers,
// access references, application contexts, alerts and About boxes, live
// effects, menu items and groups. Reached with host.Get<PluginRecords>();
// the suites of plugin_suites.cpp, kiva_basic_suite.cpp and
// live_effect_suite.cpp fill it, and tests and the CLI read it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/handle_table.h"
#include "core/host.h"
#include "core/loaded_modules.h"

namespace vx {

struct NotifierRecord {
    VxPluginRef plugin = 0;
    std::string name;
    std::string type;  // "VX Application Started Notifier", ...
};

struct AccessRecord {
    VxPluginRef plugin = 0;
};

struct ContextRecord {
    VxPluginRef plugin = 0;
};

struct AlertRecord {
    std::string text;
};

struct AboutBoxRecord {
    VxPluginRef plugin = 0;
    std::string title;
    std::string text;
};

struct LiveEffectRecord {
    VxPluginRef plugin = 0;
    std::string name;
    std::string title;
    uint32_t majorVersion = 0;
    uint32_t minorVersion = 0;
    uint32_t preferredInputs = 0;
    uint32_t styleFilterFlags = 0;
};

struct MenuGroupRecord {
    std::string title;
    uint32_t options = 0;
};

struct MenuItemRecord {
    VxRef effect = 0;
    std::string itemName;    // not localised: "Rectangle"
    std::string groupTitle;  // from the menu data
    std::string itemText;    // from the menu data: "&Rectangle..."
    uint32_t options = 0;    // from the menu data
    VxRef group = 0;         // the group of groupTitle, or 0 when none was made for it
};

class PluginRecords : public HostService {
public:
    // New groups have bit 0 set, so that a module clearing it is visible.
    static constexpr uint32_t kNewGroupOptions = 0x00000001;

    // The plug-in reference found in LoadedModules (where the loader makes one per opened
    // module); error and problem say what is wrong with a bad one.
    static HandleTable<LoadedModule>::Found FindPlugin(VxPluginRef plugin);

    // Names given by NamePlugin, by plug-in reference.
    std::map<VxPluginRef, std::string> pluginNames;
    HandleTable<NotifierRecord> notifiers{RefKind::Notifier};
    HandleTable<AccessRecord> accesses{RefKind::Access};
    HandleTable<ContextRecord> contexts{RefKind::Context};
    // Entered application contexts, innermost last; a leave must take the innermost.
    std::vector<VxRef> contextStack;
    // EnterAppContext calls that failed, each leaving its caller the null context, whose
    // leave (with that null context) has not come yet. The module leaves in any case.
    int failedContextEnters = 0;
    std::vector<AlertRecord> alerts;
    std::vector<AboutBoxRecord> aboutBoxes;
    HandleTable<LiveEffectRecord> liveEffects{RefKind::LiveEffect};
    HandleTable<MenuItemRecord> menuItems{RefKind::MenuItem};
    HandleTable<MenuGroupRecord> menuGroups{RefKind::MenuGroup};
    std::vector<VxRef> menuItemOrder;  // in the order they were added
    // The answer of RuntimeFlag: whether plug-in menu items for live effects are shown.
    bool runtimeFlag = true;

    // Forgets what plugin registered (notifiers, live effects and their menu items), as the
    // module's own state does when it stops: after Shutdown, or a Startup that failed.
    void ForgetRegistrations(VxPluginRef plugin);

    // Notifiers registered with that type, in registration order.
    std::vector<VxRef> NotifiersOfType(const std::string &type) const;
    // The group made for a title, or 0.
    VxRef GroupOfTitle(const std::string &title) const;
    // The live effect registered under name, or 0.
    VxRef EffectNamed(const std::string &name) const;
};

}  // namespace vx
