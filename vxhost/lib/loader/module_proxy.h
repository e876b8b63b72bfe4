// ModuleProxy: every message vxhost sends to the module, typed. It is the one
// place that names caller/selector pairs and fills message records; the
// document, the scenario steps, the commands and the benchmarks call the
// module through it and never build a message of their own.
//
// It also follows the module's state table from what it sent and what came
// back: Unload leaves the object without its suites (Unloaded) until a Reload
// succeeds, whether the Unload came from Unload() or from a raw Send, and a
// failed Reload leaves it Unloaded.
//
// The transport below it (ModuleSession) maps the code and calls the entry
// point with the header's plug-in reference, globals slot and basic suite.
#pragma once

#include <string>

#include "core/host.h"
#include "host/art_suite.h"
#include "host/dictionary_suite.h"
#include "host/live_effect_suite.h"
#include "host/message.h"

namespace vx {

class ModuleProxy {
public:
    explicit ModuleProxy(Host &host) : host_(host) {}
    virtual ~ModuleProxy() = default;
    ModuleProxy(const ModuleProxy &) = delete;
    ModuleProxy &operator=(const ModuleProxy &) = delete;

    Host &host() const { return host_; }

    // --- Lifecycle ---
    // "Orb Interface"/"Startup"; then, for each application-started notifier the plug-in
    // registered, "VX Notifier"/"VX Notify" of that type. The Startup code is returned.
    VxErr Startup();
    VxErr Shutdown();  // "Orb Interface"/"Shutdown"
    VxErr About();     // "Orb Interface"/"About"
    // "VX Notifier"/"VX Notify" with that notifier type.
    VxErr Notify(const char *type, VxNotifierRef notifier = 0);
    // Sends "Orb Access"/"Unload" (its code in *result), then the code is unmapped. False with
    // error when the code cannot go: none loaded, the plug-in is locked, or the system kept it.
    bool Unload(VxErr *result, std::string *error);
    // Maps a fresh copy of the module at a new address and sends "Orb Access"/"Reload" as the
    // first call (its code in *result). False with error when the copy cannot be mapped there.
    bool Reload(VxErr *result, std::string *error);
    // The Unload or Reload message alone, the code left where it is: the orders a host may
    // send at the wrong time, which the state table must survive.
    VxErr SendUnload();  // "Orb Access"/"Unload"
    VxErr SendReload();  // "Orb Access"/"Reload"

    // --- Live effect ("VX Live Effect") ---
    // Go Live on *art (the input artwork); *art is what the module left in its place.
    VxErr GoLive(VxLiveEffectRef effect, VxDictionaryRef parameters, VxDictionaryRef instanceInfo, VxArtRef *art);
    // Edit Parameters: the module may run its dialog and call back into the context.
    VxErr EditParameters(VxLiveEffectRef effect, VxDictionaryRef parameters, VxParameterContext context,
                         bool allowPreview);
    // Interpolate Parameters into output; fraction is the weight of first.
    VxErr InterpolateParameters(VxLiveEffectRef effect, VxDictionaryRef first, VxDictionaryRef second,
                                VxDictionaryRef output, float fraction);
    // Scale Parameters in place; *changed is what the module answered (-1 when it wrote nothing).
    VxErr ScaleParameters(VxLiveEffectRef effect, VxDictionaryRef parameters, float factor, VxBool *changed);

    // --- Raw ---
    // Any pair with the caller's message; the header is filled in. kHostErrBadArgument for a
    // null argument, kHostErrBadState (and LastError) when no code is loaded.
    VxErr Send(const char *caller, const char *selector, VxMessageHeader *message);
    // The same with a zero-filled message of any pair's size: only the header is filled in.
    VxErr Send(const char *caller, const char *selector);

private:
    VxErr SendPair(const char *caller, const char *selector, VxMessageHeader *message, bool literalNames);

public:

    // True while the module's object is without its suites (the state table's Unloaded).
    bool ObjectUnloaded() const { return objectUnloaded_; }
    const std::string &LastError() const { return lastError_; }

protected:
    // Calls the entry point; false (with LastError set) when no code is loaded to call.
    // literalNames: caller and selector are the host's own literals, which the journal may
    // point at instead of copying.
    virtual bool Deliver(const char *caller, const char *selector, VxMessageHeader *message, bool literalNames,
                         VxErr *result) = 0;
    // Empty when the code may be unmapped now; otherwise why not.
    virtual std::string UnloadRefusal() const = 0;
    // Unmaps the code after Unload was answered; false with error when the system kept it.
    virtual bool UnmapCode(std::string *error) = 0;
    // Maps a fresh copy at a new address before Reload is sent; false with error when it cannot.
    virtual bool MapFreshCode(std::string *error) = 0;
    virtual VxPluginRef Plugin() const = 0;
    // The globals slot as the module left it: its object, or null when it has none.
    virtual void *Globals() const = 0;

    bool Fail(const std::string &what, std::string *error);
    std::string lastError_;

private:
    Host &host_;
    bool objectUnloaded_ = false;
};

}  // namespace vx
