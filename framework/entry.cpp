#include "framework/entry.h"

#include <cstddef>
#include <cstring>
#include <new>

#include "effect/formix_plugin.h"
#include "framework/error_reporting.h"
#include "framework/module_memory.h"

Plugin *CreatePluginObject(VxPluginRef pluginRef) noexcept {
    void *memory = AllocateModuleMemory(sizeof(FormixPlugin));
    if (memory == nullptr) return nullptr;
    return new (memory) FormixPlugin(pluginRef);
}

void DestroyPluginObject(Plugin *object) noexcept {
    if (object == nullptr) return;
    object->~Plugin();
    FreeModuleMemory(object);
}

// After a reload the object's dispatch pointer names code that is gone. We
// copy a fresh one in from a FormixPlugin built in local storage by the
// constructor that touches no field, and write nothing else into the object.
// Running a constructor on the object itself would start a new object whose
// fields the compiler may treat as indeterminate; copying only the pointer
// keeps every field exactly as it was in host memory. Nothing here reads the
// object through its stale dispatch, which the sanitizers would check.
//
// The dispatch pointer is the first word of the object (Itanium and Windows
// layouts alike, for a class whose only base is its primary base); the
// assertion below holds that the first field follows it directly.
void ReattachDispatch(Plugin *object) noexcept {
    if (object == nullptr) return;
    alignas(FormixPlugin) unsigned char storage[sizeof(FormixPlugin)];
    const FormixPlugin *fresh = new (storage) FormixPlugin(ReattachTag{});
    std::memcpy(static_cast<void *>(object), static_cast<const void *>(fresh), sizeof(void *));
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(Plugin, pluginRef) == sizeof(void *), "the dispatch pointer leads the object");
#pragma GCC diagnostic pop

namespace {

bool Equal(const char *text, const char *expected) { return std::strcmp(text, expected) == 0; }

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
        if (const VxErr code = object->StartupPlugin(message)) {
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
