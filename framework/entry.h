// The logic of the module's entry point: keeps the basic suite, creates the
// plug-in object at Startup and destroys it at Shutdown, re-attaches it after
// a reload of the code, and hands every other call to its Dispatch.
#pragma once

#include "framework/plugin.h"
#include "host/message.h"

// What main answers for (caller, selector, message). Never throws.
VxErr ModuleMain(const char *caller, const char *selector, void *message) noexcept;

// The module's plug-in object (kPluginFactory) in module memory, constructed with pluginRef;
// null when the memory is refused.
Plugin *CreatePluginObject(VxPluginRef pluginRef) noexcept;
// Runs the object's destructor and frees its memory; null is ignored.
void DestroyPluginObject(Plugin *object) noexcept;
// Gives an object that survived an unload of the code its class's virtual
// dispatch again, changing none of its fields; null is ignored.
void ReattachDispatch(Plugin *object) noexcept;
