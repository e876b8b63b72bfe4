/*
 * Routes a host message, named by a caller and a selector string, to one operation of the plugin.
 * Plugin::Dispatch searches a constant table for the caller's block of rows, then for the selector
 * within it, and calls the function in the matching row. Most rows hold an instance of the Call
 * template that forwards the message alone; startup, purge and notifier messages have adapters of
 * their own because their answers need more than a plain forward. The adapter's code goes back
 * unchanged, and a message without a row gives kVxErrNotHandled.
 */
#include "framework/dispatch.h"

#include <cstring>

#include "framework/app_context_scope.h"
#include "host/message.h"
#include "host/notifier_suite.h"

namespace {

// Adapters from the table's one signature to each operation.
template <VxErr (Plugin::*Operation)(void *)>
VxErr Call(Plugin &plugin, const char *, void *message) {
    // The operation is a template argument, so each one yields a separate plain function that a
    // row can point to. A virtual operation called through the member pointer still reaches its
    // override.
    return (plugin.*Operation)(message);
}

// Reports success without touching the plugin; with no row for it, startup would come back as
// kVxErrNotHandled.
VxErr AnswerStartup(Plugin &, const char *, void *) { return 0; }

// Purge gives a truth value, not an error code: true becomes kPurgedSomething and false becomes 0,
// which still counts as handled.
VxErr CallPurge(Plugin &plugin, const char *, void *) { return plugin.Purge() ? kPurgedSomething : 0; }

// Every selector of "VX Notifier": the application-started notification goes
// to ApplicationStarted, then "VX Notify" to Notify, both in one application
// context. ApplicationStarted's failure ends the handling.
VxErr CallNotifier(Plugin &plugin, const char *selector, void *message) {
    // The cast is unchecked, so messages of this caller must be a VxNotifierMessage.
    const auto *notification = static_cast<const VxNotifierMessage *>(message);
    // Built before either operation runs; its destructor leaves the context on the early return
    // below as well as at the end.
    AppContextScope scope(notification->d.plugin);
    // Stands when neither test below matches, so an unrelated notification is reported as not
    // handled.
    VxErr result = kVxErrNotHandled;
    if (notification->type != nullptr && std::strcmp(notification->type, kVxApplicationStartedNotifier) == 0) {
        result = plugin.ApplicationStarted();
        // Not handled is no failure here: a plugin that ignores the start must still get its
        // Notify call.
        if (result != 0 && result != kVxErrNotHandled) return result;
    }
    // Notify's code replaces that of ApplicationStarted. For any other selector the earlier result
    // is kept.
    if (std::strcmp(selector, kVxSelectorNotify) == 0) result = plugin.Notify(message);
    return result;
}

// Rows of one caller must stay adjacent, because Dispatch stops at the first row of a different
// caller; a row placed apart from its block would never be reached. A null selector matches
// everything, so such a row has to be the last of its caller.
const DispatchRow kDispatchRows[] = {
    // Go Live first: the host sends it once per object of a drawing, far more often than anything else.
    {kVxCallerLiveEffect, kVxSelectorGoLive, "GoLive", Call<&Plugin::GoLive>},
    {kVxCallerLiveEffect, kVxSelectorEditParameters, "EditParameters", Call<&Plugin::EditParameters>},
    {kVxCallerLiveEffect, kVxSelectorInterpolateParameters, "InterpolateParameters",
     Call<&Plugin::InterpolateParameters>},
    {kVxCallerLiveEffect, kVxSelectorGetConversionParameters, "GetConversionParameters",
     Call<&Plugin::GetConversionParameters>},
    {kVxCallerLiveEffect, kVxSelectorInputType, "InputType", Call<&Plugin::InputType>},
    {kVxCallerLiveEffect, kVxSelectorScaleParameters, "ScaleParameters", Call<&Plugin::ScaleParameters>},
    {kVxCallerLiveEffect, kVxSelectorConvertColorSpace, "ConvertColorSpace", Call<&Plugin::ConvertColorSpace>},
    {kVxCallerLiveEffect, kVxSelectorAdjustColors, "AdjustColors", Call<&Plugin::AdjustColors>},
    {kVxCallerLiveEffect, kVxSelectorHandleMerge, "HandleMerge", Call<&Plugin::HandleMerge>},
    {kVxCallerOrbAccess, kVxSelectorUnload, "UnloadPlugin", Call<&Plugin::UnloadPlugin>},
    {kVxCallerOrbAccess, kVxSelectorReload, "ReloadPlugin", Call<&Plugin::ReloadPlugin>},
    {kVxCallerOrbInterface, kVxSelectorAbout, "About", Call<&Plugin::About>},
    {kVxCallerOrbInterface, kVxSelectorStartup, "none", AnswerStartup},
    {kVxCallerOrbCache, kVxSelectorPurge, "Purge", CallPurge},
    {kVxCallerOrbProperties, kVxSelectorPropertiesAcquire, "PropertiesAcquire", Call<&Plugin::PropertiesAcquire>},
    {kVxCallerOrbProperties, kVxSelectorPropertiesRelease, "PropertiesRelease", Call<&Plugin::PropertiesRelease>},
    {kVxCallerNotifier, nullptr, "ApplicationStarted, Notify", CallNotifier},
    {kVxCallerActionManager, kVxSelectorDoAction, "DoAction", Call<&Plugin::DoAction>},
    {kVxCallerMenu, kVxSelectorMenuGo, "MenuGo", Call<&Plugin::MenuGo>},
    {kVxCallerMenu, kVxSelectorMenuUpdate, "MenuUpdate", Call<&Plugin::MenuUpdate>},
    {kVxCallerFilter, kVxSelectorFilterGetParameters, "FilterGetParameters", Call<&Plugin::FilterGetParameters>},
    {kVxCallerFilter, kVxSelectorFilterGo, "FilterGo", Call<&Plugin::FilterGo>},
    {kVxCallerPluginGroup, kVxSelectorPluginGroupNotifyEdits, "PluginGroupNotifyEdits",
     Call<&Plugin::PluginGroupNotifyEdits>},
    {kVxCallerPluginGroup, kVxSelectorPluginGroupUpdate, "PluginGroupUpdate", Call<&Plugin::PluginGroupUpdate>},
    {kVxCallerFileFormat, kVxSelectorFileFormatGetParameters, "FileFormatGetParameters",
     Call<&Plugin::FileFormatGetParameters>},
    {kVxCallerFileFormat, kVxSelectorFileFormatGo, "FileFormatGo", Call<&Plugin::FileFormatGo>},
    {kVxCallerFileFormat, kVxSelectorFileFormatCheck, "FileFormatCheck", Call<&Plugin::FileFormatCheck>},
    {kVxCallerFileFormat, kVxSelectorFileFormatUpdate, "FileFormatUpdate", Call<&Plugin::FileFormatUpdate>},
    {kVxCallerFileFormat, kVxSelectorFileFormatDoAction, "FileFormatDoAction", Call<&Plugin::FileFormatDoAction>},
    {kVxCallerTool, kVxSelectorToolEditOptions, "ToolEditOptions", Call<&Plugin::ToolEditOptions>},
    {kVxCallerTool, kVxSelectorToolTrackCursor, "ToolTrackCursor", Call<&Plugin::ToolTrackCursor>},
    {kVxCallerTool, kVxSelectorToolMouseDown, "ToolMouseDown", Call<&Plugin::ToolMouseDown>},
    {kVxCallerTool, kVxSelectorToolMouseDrag, "ToolMouseDrag", Call<&Plugin::ToolMouseDrag>},
    {kVxCallerTool, kVxSelectorToolMouseUp, "ToolMouseUp", Call<&Plugin::ToolMouseUp>},
    {kVxCallerTool, kVxSelectorToolSelect, "ToolSelect", Call<&Plugin::ToolSelect>},
    {kVxCallerTool, kVxSelectorToolDeselect, "ToolDeselect", Call<&Plugin::ToolDeselect>},
    {kVxCallerTool, kVxSelectorToolReselect, "ToolReselect", Call<&Plugin::ToolReselect>},
    {kVxCallerTool, kVxSelectorToolDecreaseDiameter, "ToolDecreaseDiameter", Call<&Plugin::ToolDecreaseDiameter>},
    {kVxCallerTool, kVxSelectorToolIncreaseDiameter, "ToolIncreaseDiameter", Call<&Plugin::ToolIncreaseDiameter>},
    {kVxCallerTimer, kVxSelectorTimerGo, "TimerGo", Call<&Plugin::TimerGo>},
    {kVxCallerClipboard, kVxSelectorClipboardGo, "ClipboardGo", Call<&Plugin::ClipboardGo>},
    {kVxCallerClipboard, kVxSelectorClipboardCanCopy, "ClipboardCanCopy", Call<&Plugin::ClipboardCanCopy>},
    {kVxCallerClipboard, kVxSelectorClipboardClone, "ClipboardClone", Call<&Plugin::ClipboardClone>},
    {kVxCallerClipboard, kVxSelectorClipboardDispose, "ClipboardDispose", Call<&Plugin::ClipboardDispose>},
    {kVxCallerWorkspaceManager, kVxSelectorWorkspaceWrite, "WorkspaceWrite", Call<&Plugin::WorkspaceWrite>},
    {kVxCallerWorkspaceManager, kVxSelectorWorkspaceRestore, "WorkspaceRestore", Call<&Plugin::WorkspaceRestore>},
    {kVxCallerWorkspaceManager, kVxSelectorWorkspaceDefault, "WorkspaceDefault", Call<&Plugin::WorkspaceDefault>},
    {kVxCallerPaletteOrganizer, kVxSelectorPaletteCreateSelector, "PaletteCreateSelector",
     Call<&Plugin::PaletteCreateSelector>},
    {kVxCallerControlPalette, kVxSelectorControlPaletteCreateGroup, "ControlPaletteCreateGroup",
     Call<&Plugin::ControlPaletteCreateGroup>},
    {kVxCallerControlPalette, kVxSelectorControlPaletteGroupVisibility, "ControlPaletteGroupVisibility",
     Call<&Plugin::ControlPaletteGroupVisibility>},
    {kVxCallerControlPalette, kVxSelectorControlPaletteSubGroupVisibility, "ControlPaletteSubGroupVisibility",
     Call<&Plugin::ControlPaletteSubGroupVisibility>},
    {kVxCallerControlPalette, kVxSelectorControlPaletteDoAction, "ControlPaletteDoAction",
     Call<&Plugin::ControlPaletteDoAction>},
};

}  // namespace

// The count comes from the array itself, so adding a row needs no other change here.
DispatchRows DispatchTable() noexcept { return {kDispatchRows, sizeof kDispatchRows / sizeof kDispatchRows[0]}; }

// The first row of the caller decides which selectors are looked at: only
// that caller's own rows, which stand together in the table.
VxErr Plugin::Dispatch(const char *caller, const char *selector, void *message) {
    // Runs for each message before the lookup, so an adapter finds whatever this call could
    // acquire, and it also runs for messages that no row answers.
    AcquireOptionalSuites();
    const DispatchRows table = DispatchTable();
    // Carried from the first loop into the second. An unknown caller leaves it at table.count, so
    // the second loop does not run at all.
    size_t row = 0;
    while (row < table.count && std::strcmp(table.rows[row].caller, caller) != 0) ++row;
    // The bound is tested before the row is read, as the last block ends with the table. For
    // example, a purge message skips rows 0 to 12 and is answered by row 13; another selector of
    // that caller fails there, and row 14 ends the search because its caller differs.
    for (; row < table.count && std::strcmp(table.rows[row].caller, caller) == 0; ++row) {
        const DispatchRow &candidate = table.rows[row];
        // The null test must come first, since strcmp may not be given a null pointer.
        if (candidate.selector == nullptr || std::strcmp(candidate.selector, selector) == 0) {
            // The first match ends the search, even when its operation answers kVxErrNotHandled.
            // The selector is passed on for adapters such as CallNotifier, whose row serves
            // several.
            return candidate.invoke(*this, selector, message);
        }
    }
    // Reached for an unknown caller and for a known caller with an unknown selector alike.
    return kVxErrNotHandled;
}
