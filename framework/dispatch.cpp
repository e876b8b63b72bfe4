#include "framework/dispatch.h"

#include <cstring>

#include "framework/app_context_scope.h"
#include "host/notifier_suite.h"

namespace {

// Adapters from the table's one signature to each operation.
template <VxErr (Plugin::*Operation)(void *)>
VxErr Call(Plugin &plugin, const char *, void *message) {
    return (plugin.*Operation)(message);
}

VxErr AnswerStartup(Plugin &, const char *, void *) { return 0; }

VxErr CallPurge(Plugin &plugin, const char *, void *) { return plugin.Purge() ? kVxErrPurgedSomething : 0; }

// Every selector of "VX Notifier": the application-started notification goes
// to ApplicationStarted, then "VX Notify" to Notify, both in one application
// context. ApplicationStarted's failure ends the handling.
VxErr CallNotifier(Plugin &plugin, const char *selector, void *message) {
    const auto *notification = static_cast<const VxNotifierMessage *>(message);
    AppContextScope scope(notification->d.plugin);
    VxErr result = kVxErrNotHandled;
    if (notification->type != nullptr && std::strcmp(notification->type, kVxApplicationStartedNotifier) == 0) {
        result = plugin.ApplicationStarted();
        if (result != 0 && result != kVxErrNotHandled) return result;
    }
    if (std::strcmp(selector, kNotifySelector) == 0) result = plugin.Notify(message);
    return result;
}

const DispatchRow kDispatchRows[] = {
    {"Orb Access", "Unload", "UnloadPlugin", Call<&Plugin::UnloadPlugin>},
    {"Orb Access", "Reload", "ReloadPlugin", Call<&Plugin::ReloadPlugin>},
    {"Orb Interface", "About", "About", Call<&Plugin::About>},
    {"Orb Interface", "Startup", "none", AnswerStartup},
    {"Orb Cache", "Plug-in Purge", "Purge", CallPurge},
    {"Orb Properties", "Acquire", "PropertiesAcquire", Call<&Plugin::PropertiesAcquire>},
    {"Orb Properties", "Release", "PropertiesRelease", Call<&Plugin::PropertiesRelease>},
    {kNotifierCaller, nullptr, "ApplicationStarted, Notify", CallNotifier},
    {"Action Manager", "Do Action", "DoAction", Call<&Plugin::DoAction>},
    {"VX Menu", "VX Go", "MenuGo", Call<&Plugin::MenuGo>},
    {"VX Menu", "VX Update", "MenuUpdate", Call<&Plugin::MenuUpdate>},
    {"VX Filter", "VX Get Parameters", "FilterGetParameters", Call<&Plugin::FilterGetParameters>},
    {"VX Filter", "VX Go", "FilterGo", Call<&Plugin::FilterGo>},
    {"VX Plugin Group", "VX Notify Edits", "PluginGroupNotifyEdits", Call<&Plugin::PluginGroupNotifyEdits>},
    {"VX Plugin Group", "VX Update", "PluginGroupUpdate", Call<&Plugin::PluginGroupUpdate>},
    {"VX File Format", "VX Get Parameters", "FileFormatGetParameters", Call<&Plugin::FileFormatGetParameters>},
    {"VX File Format", "VX Go", "FileFormatGo", Call<&Plugin::FileFormatGo>},
    {"VX File Format", "VX Check", "FileFormatCheck", Call<&Plugin::FileFormatCheck>},
    {"VX File Format", "VX Update VX140", "FileFormatUpdate", Call<&Plugin::FileFormatUpdate>},
    {"VX File Format", "Do Action", "FileFormatDoAction", Call<&Plugin::FileFormatDoAction>},
    {"VX Tool", "VX Edit Options", "ToolEditOptions", Call<&Plugin::ToolEditOptions>},
    {"VX Tool", "VX Track Cursor", "ToolTrackCursor", Call<&Plugin::ToolTrackCursor>},
    {"VX Tool", "VX Mouse Down", "ToolMouseDown", Call<&Plugin::ToolMouseDown>},
    {"VX Tool", "VX Mouse Drag", "ToolMouseDrag", Call<&Plugin::ToolMouseDrag>},
    {"VX Tool", "VX Mouse Up", "ToolMouseUp", Call<&Plugin::ToolMouseUp>},
    {"VX Tool", "VX Select", "ToolSelect", Call<&Plugin::ToolSelect>},
    {"VX Tool", "VX Deselect", "ToolDeselect", Call<&Plugin::ToolDeselect>},
    {"VX Tool", "VX Reselect", "ToolReselect", Call<&Plugin::ToolReselect>},
    {"VX Tool", "VX Decrease Diameter", "ToolDecreaseDiameter", Call<&Plugin::ToolDecreaseDiameter>},
    {"VX Tool", "VX Increase Diameter", "ToolIncreaseDiameter", Call<&Plugin::ToolIncreaseDiameter>},
    {"VX Live Effect", "VX Live Effect Edit Parameters", "EditParameters", Call<&Plugin::EditParameters>},
    {"VX Live Effect", "VX Live Effect Go Live", "GoLive", Call<&Plugin::GoLive>},
    {"VX Live Effect", "VX Live Effect Interpolate Parameters", "InterpolateParameters",
     Call<&Plugin::InterpolateParameters>},
    {"VX Live Effect", "VX Live Effect Get Conversion Parameters", "GetConversionParameters",
     Call<&Plugin::GetConversionParameters>},
    {"VX Live Effect", "VX Live Effect Input Type", "InputType", Call<&Plugin::InputType>},
    {"VX Live Effect", "VX Live Effect Scale Parameters", "ScaleParameters", Call<&Plugin::ScaleParameters>},
    {"VX Live Effect", "VX Live Effect Convert Color Space", "ConvertColorSpace", Call<&Plugin::ConvertColorSpace>},
    {"VX Live Effect", "VX Live Effect Adjust Colors", "AdjustColors", Call<&Plugin::AdjustColors>},
    {"VX Live Effect", "VX Live Effect Handle Merge", "HandleMerge", Call<&Plugin::HandleMerge>},
    {"VX Timer", "VX Go", "TimerGo", Call<&Plugin::TimerGo>},
    {"VX Clipboard", "VX Go", "ClipboardGo", Call<&Plugin::ClipboardGo>},
    {"VX Clipboard", "VX Can Copy", "ClipboardCanCopy", Call<&Plugin::ClipboardCanCopy>},
    {"VX Clipboard", "VX Clone", "ClipboardClone", Call<&Plugin::ClipboardClone>},
    {"VX Clipboard", "VX Dispose", "ClipboardDispose", Call<&Plugin::ClipboardDispose>},
    // "Woskspace" is how the host spells these selectors.
    {"Workspace Manager", "Write Woskspace", "WorkspaceWrite", Call<&Plugin::WorkspaceWrite>},
    {"Workspace Manager", "Restore Woskspace", "WorkspaceRestore", Call<&Plugin::WorkspaceRestore>},
    {"Workspace Manager", "Default Woskspace", "WorkspaceDefault", Call<&Plugin::WorkspaceDefault>},
    {"Palette organizer caller", "Create palette selector", "PaletteCreateSelector",
     Call<&Plugin::PaletteCreateSelector>},
    {"Control Palette", "VX Control Palette Create ControlGroup", "ControlPaletteCreateGroup",
     Call<&Plugin::ControlPaletteCreateGroup>},
    {"Control Palette", "VX Control Palette Group Visibility", "ControlPaletteGroupVisibility",
     Call<&Plugin::ControlPaletteGroupVisibility>},
    {"Control Palette", "VX Control Palette SubGroup Visibility", "ControlPaletteSubGroupVisibility",
     Call<&Plugin::ControlPaletteSubGroupVisibility>},
    {"Control Palette", "VX Control Palette Do Action", "ControlPaletteDoAction",
     Call<&Plugin::ControlPaletteDoAction>},
};

}  // namespace

DispatchRows DispatchTable() noexcept { return {kDispatchRows, sizeof kDispatchRows / sizeof kDispatchRows[0]}; }

// The first row of the caller decides which selectors are looked at: only
// that caller's own rows, which stand together in the table.
VxErr Plugin::Dispatch(const char *caller, const char *selector, void *message) {
    AcquireOptionalSuites();
    const DispatchRows table = DispatchTable();
    size_t row = 0;
    while (row < table.count && std::strcmp(table.rows[row].caller, caller) != 0) ++row;
    for (; row < table.count && std::strcmp(table.rows[row].caller, caller) == 0; ++row) {
        const DispatchRow &candidate = table.rows[row];
        if (candidate.selector == nullptr || std::strcmp(candidate.selector, selector) == 0) {
            return candidate.invoke(*this, selector, message);
        }
    }
    return kVxErrNotHandled;
}
