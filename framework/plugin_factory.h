// How the entry point makes, re-attaches and unmakes the module's plug-in
// object without knowing its class: the class's own source defines
// kPluginFactory, usually as PluginFactoryFor<ItsClass>::kFactory.
#pragma once

#include <cstddef>
#include <cstring>
#include <new>

#include "framework/module_memory.h"
#include "framework/plugin.h"

struct PluginFactory {
    // A new object in module memory, constructed with pluginRef; null when the memory is refused.
    Plugin *(*create)(VxPluginRef pluginRef) noexcept;
    // Gives an object that survived an unload of the code its class's virtual dispatch again,
    // changing none of its fields.
    void (*reattach)(Plugin *object) noexcept;
    // Runs the object's destructor and frees its memory.
    void (*destroy)(Plugin *object) noexcept;
};

// The factory of the module's plug-in class.
extern const PluginFactory kPluginFactory;

// PluginClass needs a constructor from a plug-in reference and one from ReattachTag that
// touches no field.
template <class PluginClass>
struct PluginFactoryFor {
    static Plugin *Create(VxPluginRef pluginRef) noexcept {
        void *memory = AllocateModuleMemory(sizeof(PluginClass));
        if (memory == nullptr) return nullptr;
        return new (memory) PluginClass(pluginRef);
    }

    // After a reload the object's dispatch pointer names code that is gone. We
    // copy a fresh one in from an object built in local storage by the
    // constructor that touches no field, and write nothing else into the object.
    // Running a constructor on the object itself would start a new object whose
    // fields the compiler may treat as indeterminate; copying only the pointer
    // keeps every field exactly as it was in host memory. Nothing here reads the
    // object through its stale dispatch, which the sanitizers would check.
    //
    // The dispatch pointer is the first word of the object (Itanium and Windows
    // layouts alike, for a class whose only base is its primary base); the
    // assertion below holds that the first field follows it directly.
    static void Reattach(Plugin *object) noexcept {
        alignas(PluginClass) unsigned char storage[sizeof(PluginClass)];
        const PluginClass *fresh = new (storage) PluginClass(ReattachTag{});
        std::memcpy(static_cast<void *>(object), static_cast<const void *>(fresh), sizeof(void *));
    }

    static void Destroy(Plugin *object) noexcept {
        object->~Plugin();
        FreeModuleMemory(object);
    }

    static constexpr PluginFactory kFactory = {Create, Reattach, Destroy};
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(Plugin, pluginRef) == sizeof(void *), "the dispatch pointer leads the object");
#pragma GCC diagnostic pop
