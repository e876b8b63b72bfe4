// "VX Live Effect Suite" 4 and "VX Menu Suite" 9: registration of live
// effects and their menu items and groups, kept in PluginRecords.
#include <string>

#include "core/host.h"
#include "core/host_call.h"
#include "core/host_codes.h"
#include "core/plugin_records.h"
#include "host/live_effect_suite.h"
#include "host/menu_suite.h"
#include "suites/parameter_context_requests.h"
#include "suites/suite_catalog.h"

namespace vx {
namespace {

// Looks the records up in the current Host at each use, so effects, menu items and groups belong
// to the host running now.
PluginRecords &Records() { return Host::Current().Get<PluginRecords>(); }

// ---- VX Live Effect Suite ----

VxErr VXAPI RegisterLiveEffect(const VxLiveEffectDefinition *definition, VxLiveEffectRef *effect) {
    // The arguments are described before the null test below, so each read of the definition needs
    // its own guard here. A null definition is recorded as plugin 0 with null name and title.
    HostCall call(kVxLiveEffectSuite, "RegisterLiveEffect", "plugin", RefArg{definition ? definition->plugin : 0},
                  "name", TextArg{definition ? definition->name : nullptr}, "title",
                  TextArg{definition ? definition->title : nullptr});
    if (call.Faulted()) return call.Result();
    if (!definition) return call.Misuse(kHostErrBadArgument, "the definition is null");
    if (!effect) return call.Misuse(kHostErrBadArgument, "no place for the effect reference");
    auto plugin = PluginRecords::FindPlugin(definition->plugin);
    if (!plugin.object) return call.Misuse(plugin.error, plugin.problem);
    // An empty name is refused like a null one, while the title below only has to be present and
    // may be empty.
    if (!definition->name || !*definition->name)
        return call.Misuse(kHostErrBadArgument, "the effect name is null or empty");
    if (!definition->title) return call.Misuse(kHostErrBadArgument, "the effect title is null");
    PluginRecords &records = Records();
    // The name identifies the effect in saved documents, so two effects cannot share one.
    if (VxRef existing = records.EffectNamed(definition->name))
        return call.Misuse(kHostErrBadArgument, std::string("a live effect named \"") + definition->name +
                                                    "\" is already registered as " + DescribeRef(existing));
    auto record = std::make_unique<LiveEffectRecord>();
    record->plugin = definition->plugin;
    record->name = definition->name;
    record->title = definition->title;
    record->majorVersion = definition->majorVersion;
    record->minorVersion = definition->minorVersion;
    record->preferredInputs = definition->preferredInputs;
    record->styleFilterFlags = definition->styleFilterFlags;
    // The table takes ownership of the record, so record must not be used after this line.
    VxRef ref = records.liveEffects.Add(std::move(record));
    // A null reference from Add means the record was not stored. The caller's effect reference is
    // written only after this test, so it stays untouched on every failure.
    if (!ref) return call.Finish(kHostErrNoMemory);
    *effect = ref;
    call.Note(RefArg{ref});
    return call.Finish(0);
}

VxErr VXAPI AddEffectMenuItem(VxLiveEffectRef effect, const char *itemName, const VxEffectMenuData *data,
                              VxMenuItemRef *item, VxMenuGroupRef *group) {
    // As in RegisterLiveEffect, data is read before it is tested, hence the guards; with null data
    // the options are recorded as 0.
    HostCall call(kVxLiveEffectSuite, "AddEffectMenuItem", "effect", RefArg{effect}, "name", TextArg{itemName},
                  "group_title", TextArg{data ? data->groupTitle : nullptr}, "text",
                  TextArg{data ? data->itemText : nullptr}, "options", data ? data->options : 0u, "group",
                  PtrArg{group});
    if (call.Faulted()) return call.Result();
    PluginRecords &records = Records();
    auto found = records.liveEffects.Find(effect);
    if (!found.object) return call.Misuse(found.error, found.problem);
    if (!itemName || !*itemName) return call.Misuse(kHostErrBadArgument, "the item name is null or empty");
    if (!data) return call.Misuse(kHostErrBadArgument, "the menu data is null");
    // The message is chosen by the group title: if it is present, the item text must be the null
    // one. With both null, the title is named.
    if (!data->groupTitle || !data->itemText)
        return call.Misuse(kHostErrBadArgument, data->groupTitle ? "the item text is null" : "the group title is null");
    if (!item) return call.Misuse(kHostErrBadArgument, "no place for the menu item reference");

    // A group is made for a title the first time a caller asks for the group; items added
    // later under the same title join it.
    VxRef groupRef = records.GroupOfTitle(data->groupTitle);
    // Without an existing group, a null group argument makes none, and the item is stored with
    // group reference 0. If the first item under a title is added that way and the second asks for
    // the group, the group is made for the second; the first item's record keeps 0. An existing
    // group is joined even when the caller passes null.
    if (!groupRef && group) {
        auto made = std::make_unique<MenuGroupRecord>();
        made->title = data->groupTitle;
        // A new group starts with the host's default options. The module changes them afterwards
        // with SetMenuGroupOptions, using the reference it gets back here.
        made->options = PluginRecords::kNewGroupOptions;
        groupRef = records.menuGroups.Add(std::move(made));
        if (!groupRef) return call.Finish(kHostErrNoMemory);
    }
    auto record = std::make_unique<MenuItemRecord>();
    record->effect = effect;
    record->itemName = itemName;
    record->groupTitle = data->groupTitle;
    record->itemText = data->itemText;
    record->options = data->options;
    record->group = groupRef;
    VxRef ref = records.menuItems.Add(std::move(record));
    if (!ref) return call.Finish(kHostErrNoMemory);
    // Keeps the items in the order they were added. It comes after the test above, so a failed Add
    // puts no null reference in the list.
    records.menuItemOrder.push_back(ref);
    *item = ref;
    // The group is an optional answer, unlike the item reference, which is required.
    if (group) *group = groupRef;
    call.Note(DescribeRef(ref) + (group ? " in " + DescribeRef(groupRef) : std::string()));
    return call.Finish(0);
}

VxMenuItemRef VXAPI MenuItemOfContext(VxParameterContext context) {
    HostCall call(kVxLiveEffectSuite, "MenuItemOfContext", "context", RefArg{context});
    if (call.Faulted()) {
        // An operation that answers a reference has no code to fail with; a fault answers none.
        call.Result();
        return 0;
    }
    // The helper receives the call object along with the context, and its answer is returned
    // unchanged, so this function does not finish the call itself.
    return ServeMenuItemOfContext(call, context);
}

VxErr VXAPI ApplyParameterChange(VxParameterContext context) {
    HostCall call(kVxLiveEffectSuite, "ApplyParameterChange", "context", RefArg{context});
    if (call.Faulted()) return call.Result();
    // Only the fault check is done here; as in MenuItemOfContext, the helper gets the call and
    // supplies the code that is returned.
    return ServeApplyParameterChange(call, context);
}

// Filled by position, so the order must stay that of the struct's fields.
const VxLiveEffectSuite kLiveEffectSuite = {RegisterLiveEffect, AddEffectMenuItem, MenuItemOfContext,
                                            ApplyParameterChange};

// ---- VX Menu Suite ----

VxErr VXAPI GetMenuGroupOptions(VxRef group, uint32_t *options) {
    HostCall call(kVxMenuSuite, "GetMenuGroupOptions", "group", RefArg{group});
    if (call.Faulted()) return call.Result();
    // The group is looked up before the options pointer is tested, so a call with both wrong
    // reports the group. The caller's variable is written only when both are good.
    auto found = Records().menuGroups.Find(group);
    if (!found.object) return call.Misuse(found.error, found.problem);
    if (!options) return call.Misuse(kHostErrBadArgument, "no place for the options");
    *options = found.object->options;
    call.NoteNumber(found.object->options);
    return call.Finish(0);
}

VxErr VXAPI SetMenuGroupOptions(VxRef group, uint32_t options) {
    HostCall call(kVxMenuSuite, "SetMenuGroupOptions", "group", RefArg{group}, "options", options);
    if (call.Faulted()) return call.Result();
    auto found = Records().menuGroups.Find(group);
    if (!found.object) return call.Misuse(found.error, found.problem);
    // Replaces all the options at once. To change a single bit, a caller reads them with
    // GetMenuGroupOptions, alters the value and sets it: from 0x1, adding 0x4 means passing 0x5.
    // The group is shared, so the change holds for all items that joined it.
    found.object->options = options;
    return call.Finish(0);
}

const VxMenuSuite kMenuSuite = {GetMenuGroupOptions, SetMenuGroupOptions};

}  // namespace

// The two suites are offered together because they work on the same records: a group reference
// answered by AddEffectMenuItem is what the menu suite's operations take. The tables are constants
// that live as long as the program, so the registered pointers stay valid.
void OfferLiveEffectSuites(SuiteRegistry &registry) {
    registry.Offer(kVxLiveEffectSuite, kVxLiveEffectSuiteVersion, &kLiveEffectSuite);
    registry.Offer(kVxMenuSuite, kVxMenuSuiteVersion, &kMenuSuite);
}

}  // namespace vx
