#include "core/plugin_records.h"

namespace vx {

HandleTable<LoadedModule>::Found PluginRecords::FindPlugin(VxPluginRef plugin) {
    return Host::Current().Get<LoadedModules>().plugins.Find(plugin);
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
