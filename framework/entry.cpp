#include "framework/entry.h"

#include <cstring>

#include "framework/error_reporting.h"
#include "framework/plugin_factory.h"

Plugin *CreatePluginObject(VxPluginRef pluginRef) noexcept { return kPluginFactory.create(pluginRef); }

void DestroyPluginObject(Plugin *object) noexcept {
    if (object != nullptr) kPluginFactory.destroy(object);
}

void ReattachDispatch(Plugin *object) noexcept {
    if (object != nullptr) kPluginFactory.reattach(object);
}

namespace {

bool Equal(const char *text, const char *expected) { return std::strcmp(text, expected) == 0; }

// An exception out of the start (a host callback that throws) fails it like any code does,
// so the half-started object does not stay in the globals slot.
VxErr StartObject(Plugin *object, void *message) {
    try {
        return object->StartupPlugin(message);
    } catch (...) {
        return kVxErrNoMemory;
    }
}

VxErr Run(const char *caller, const char *selector, void *message) {
    auto *header = static_cast<VxMessageHeader *>(message);
    gBasicSuite = header->basic;
    Plugin *object = static_cast<Plugin *>(header->globals);

    if (Equal(caller, kVxCallerOrbInterface) && Equal(selector, kVxSelectorStartup)) {
        object = CreatePluginObject(header->plugin);
        if (object == nullptr) {
            ShowErrorAlert(header->plugin, kVxErrNoMemory);
            return kVxErrNoMemory;
        }
        header->globals = object;
        if (const VxErr code = StartObject(object, message)) {
            DestroyPluginObject(object);
            header->globals = nullptr;
            ShowErrorAlert(header->plugin, code);
            return code;
        }
    } else if (Equal(caller, kVxCallerOrbInterface) && Equal(selector, kVxSelectorShutdown)) {
        if (object == nullptr) return 0;
        const VxErr code = object->ShutdownPlugin(message);
        DestroyPluginObject(object);
        header->globals = nullptr;
        if (code != 0) ShowErrorAlert(header->plugin, code);
        return code;
    }

    if (object == nullptr) return 0;

    VxErr code;
    if (Equal(caller, kVxCallerOrbAccess) && Equal(selector, kVxSelectorReload)) {
        ReattachDispatch(object);
        code = object->ReloadPlugin(message);
    } else if (object->suites == nullptr) {
        return 0;
    } else {
        code = object->Dispatch(caller, selector, message);
    }

    if (code == 0 || code == kVxErrNotHandled) return 0;
    object->ReportError(code, caller, selector, message);
    return code;
}

}  // namespace

// The module uses no exceptions, but one from the standard library must not
// unwind into the host: it ends the call as a memory failure.
VxErr ModuleMain(const char *caller, const char *selector, void *message) noexcept {
    try {
        return Run(caller, selector, message);
    } catch (...) {
        return kVxErrNoMemory;
    }
}
