/*
 * Looks up and clears what plug-ins have registered, in tables keyed by reference.
 * ForgetRegistrations drops one plug-in's notifiers, effects and menu items together, reaching the
 * items through their effects because an item does not name its plug-in. The other lookups scan a
 * whole table for an exact match.
 */
#include "core/plugin_records.h"

#include <algorithm>

namespace vx {

HandleTable<LoadedModule>::Found PluginRecords::FindPlugin(VxPluginRef plugin) {
    return Host::Current().Get<LoadedModules>().plugins.Find(plugin);
}

void PluginRecords::ForgetRegistrations(VxPluginRef plugin) {
    // References are gathered first and removed after the walk, so the table does not change under
    // ForEach.
    std::vector<VxRef> gone;
    notifiers.ForEach([&](VxRef ref, const NotifierRecord &record) {
        if (record.plugin == plugin) gone.push_back(ref);
    });
    for (VxRef ref : gone) notifiers.Remove(ref);

    std::vector<VxRef> effects;
    liveEffects.ForEach([&](VxRef ref, const LiveEffectRecord &record) {
        if (record.plugin == plugin) effects.push_back(ref);
    });
    auto ofForgottenEffect = [&](VxRef item) {
        const MenuItemRecord *record = menuItems.Get(item);
        return record && std::find(effects.begin(), effects.end(), record->effect) != effects.end();
    };
    std::vector<VxRef> kept;
    // Keeps the order list in step with the table: if item 6 belongs to a forgotten effect, 5, 6,
    // 7 becomes 5, 7.
    for (VxRef item : menuItemOrder) {
        if (ofForgottenEffect(item))
            menuItems.Remove(item);
        else
            kept.push_back(item);
    }
    menuItemOrder = std::move(kept);
    for (VxRef ref : effects) liveEffects.Remove(ref);
}

std::vector<VxRef> PluginRecords::NotifiersOfType(const std::string &type) const {
    std::vector<VxRef> found;
    notifiers.ForEach([&](VxRef ref, const NotifierRecord &record) {
        if (record.type == type) found.push_back(ref);
    });
    return found;
}

VxRef PluginRecords::GroupOfTitle(const std::string &title) const {
    VxRef found = 0;
    menuGroups.ForEach([&](VxRef ref, const MenuGroupRecord &record) {
        // The callback cannot stop the walk, so !found keeps the first match when titles repeat.
        if (!found && record.title == title) found = ref;
    });
    return found;
}

VxRef PluginRecords::EffectNamed(const std::string &name) const {
    VxRef found = 0;
    liveEffects.ForEach([&](VxRef ref, const LiveEffectRecord &record) {
        if (!found && record.name == name) found = ref;
    });
    return found;
}

}  // namespace vx
