// Plugin: the base class of the module's plug-in object.
//
// The object lives in host memory and is found again on every call through
// the globals slot of the message header, so it outlives an unload of the
// module's code. Every request the host can make is a virtual operation
// with a safe default; a derived class overrides the ones it answers.
// The order of the fields and of the virtual operations is fixed.
#pragma once

#include <cstdint>

#include "host/message.h"

class SuiteSet;

// Selects the constructors that only give an object its virtual dispatch and
// leave every field as it is (see ReattachDispatch).
struct ReattachTag {};

class Plugin {
public:
    explicit Plugin(VxPluginRef pluginRef);
    // Touches no field: the members have no default initialisers.
    explicit Plugin(ReattachTag) noexcept {}

    // ---- lifecycle (1-19) ----
    virtual ~Plugin();
    virtual void ReportError(VxErr code, const char *caller, const char *selector, void *message);
    virtual VxErr SetLocked(bool lock);
    virtual VxErr StartupPlugin(void *message);
    virtual VxErr ApplicationStarted() { return 0; }
    virtual VxErr ShutdownPlugin(void *message);
    virtual VxErr UnloadPlugin(void *message);
    virtual VxErr ReloadPlugin(void *message);
    virtual VxErr PropertiesAcquire(void *) { return kVxErrNotHandled; }
    virtual VxErr PropertiesRelease(void *) { return kVxErrNotHandled; }
    virtual int32_t GetName(char *buffer, int32_t length);
    virtual VxErr About(void *message);
    virtual bool Purge() { return false; }
    virtual VxErr Dispatch(const char *caller, const char *selector, void *message);
    virtual VxErr SetGlobal(Plugin *) { return 0; }
    virtual VxErr OnStarted() { return 0; }
    virtual VxErr OnLoaded() { return 0; }
    virtual VxErr OnUnloading() { return 0; }
    virtual VxErr AcquireOptionalSuites();

    // ---- notifiers and actions (20-21) ----
    virtual VxErr Notify(void *) { return 0; }
    virtual VxErr DoAction(void *) { return 0; }

    // ---- menus, filters, plug-in groups, file formats, tools (22-42) ----
    virtual VxErr MenuGo(void *) { return kVxErrNotHandled; }
    virtual VxErr MenuUpdate(void *) { return kVxErrNotHandled; }
    virtual VxErr FilterGetParameters(void *) { return kVxErrNotHandled; }
    virtual VxErr FilterGo(void *) { return kVxErrNotHandled; }
    virtual VxErr PluginGroupNotifyEdits(void *) { return kVxErrNotHandled; }
    virtual VxErr PluginGroupUpdate(void *) { return kVxErrNotHandled; }
    virtual VxErr FileFormatGetParameters(void *) { return kVxErrNotHandled; }
    virtual VxErr FileFormatGo(void *) { return kVxErrNotHandled; }
    virtual VxErr FileFormatCheck(void *) { return kVxErrNotHandled; }
    virtual VxErr FileFormatUpdate(void *) { return kVxErrNotHandled; }
    virtual VxErr FileFormatDoAction(void *) { return kVxErrNotHandled; }
    virtual VxErr ToolEditOptions(void *) { return kVxErrNotHandled; }
    virtual VxErr ToolTrackCursor(void *) { return kVxErrNotHandled; }
    virtual VxErr ToolMouseDown(void *) { return kVxErrNotHandled; }
    virtual VxErr ToolMouseDrag(void *) { return kVxErrNotHandled; }
    virtual VxErr ToolMouseUp(void *) { return kVxErrNotHandled; }
    virtual VxErr ToolSelect(void *) { return kVxErrNotHandled; }
    virtual VxErr ToolDeselect(void *) { return kVxErrNotHandled; }
    virtual VxErr ToolReselect(void *) { return 0; }
    virtual VxErr ToolDecreaseDiameter(void *) { return 0; }
    virtual VxErr ToolIncreaseDiameter(void *) { return 0; }

    // ---- live effects (43-51) ----
    virtual VxErr EditParameters(void *) { return kVxErrNotHandled; }
    virtual VxErr GoLive(void *) { return kVxErrNotHandled; }
    virtual VxErr InterpolateParameters(void *) { return kVxErrNotHandled; }
    virtual VxErr GetConversionParameters(void *) { return kVxErrNotHandled; }
    virtual VxErr InputType(void *) { return kVxErrNotHandled; }
    virtual VxErr ConvertColorSpace(void *) { return kVxErrNotHandled; }
    virtual VxErr ScaleParameters(void *) { return kVxErrNotHandled; }
    virtual VxErr AdjustColors(void *) { return kVxErrNotHandled; }
    virtual VxErr HandleMerge(void *) { return kVxErrNotHandled; }

    // ---- timers, clipboard, workspaces, palettes (52-64) ----
    virtual VxErr TimerGo(void *) { return kVxErrNotHandled; }
    virtual VxErr ClipboardGo(void *) { return kVxErrNotHandled; }
    virtual VxErr ClipboardCanCopy(void *) { return kVxErrNotHandled; }
    virtual VxErr ClipboardClone(void *) { return kVxErrNotHandled; }
    virtual VxErr ClipboardDispose(void *) { return kVxErrNotHandled; }
    virtual VxErr WorkspaceWrite(void *) { return kVxErrNotHandled; }
    virtual VxErr WorkspaceRestore(void *) { return kVxErrNotHandled; }
    virtual VxErr WorkspaceDefault(void *) { return kVxErrNotHandled; }
    virtual VxErr PaletteCreateSelector(void *) { return kVxErrNotHandled; }
    virtual VxErr ControlPaletteCreateGroup(void *) { return kVxErrNotHandled; }
    virtual VxErr ControlPaletteGroupVisibility(void *) { return kVxErrNotHandled; }
    virtual VxErr ControlPaletteSubGroupVisibility(void *) { return kVxErrNotHandled; }
    virtual VxErr ControlPaletteDoAction(void *) { return kVxErrNotHandled; }

    // ---- spare hooks, kept so that later operations can be added without moving these (65-71) ----
    virtual VxErr SpareHook1() { return 0; }
    virtual VxErr SpareHook2() { return 0; }
    virtual VxErr SpareHook3() { return 0; }
    virtual VxErr SpareHook4(void *) { return 0; }
    virtual VxErr SpareHook5(void *) { return 0; }
    virtual VxErr SpareHook6(void *) { return 0; }
    virtual void SpareHook7(void *, void *) {}

    // Fields, in this order; they survive an unload of the code with the object.
    VxPluginRef pluginRef;
    char name[256];
    SuiteSet *suites;
    int32_t lockCount;
    VxAccessRef accessRef;
    int32_t lastErrorCode;
    int32_t errorRepeatSeconds;
    uint32_t wantsStartedNotifier;
    uint32_t suppressRepeatedErrors;
    int64_t lastErrorTime;
};
