// ModuleSession: one module loaded into one Host, driven the way the
// application drives a plug-in. It reads and validates the property list
// before any code is mapped, fills ModuleResources, loads the code, and
// sends messages with the plug-in reference, the globals slot and the basic
// suite filled in; the globals slot is kept between calls as a host keeps it.
//
// Unload sends "Orb Access"/"Unload" and then really unmaps the code;
// Reload maps a fresh copy at a different address and sends
// "Orb Access"/"Reload" before anything else reaches the module.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/host.h"
#include "host/message.h"
#include "loader/code_loader.h"
#include "loader/module_file.h"
#include "loader/property_list.h"

namespace vx {

class ModuleSession {
public:
    enum class State {
        Closed,   // no module opened
        Loaded,   // code mapped, not started (or shut down)
        Running,  // started: the module holds an object in the globals slot
        Unloaded, // object alive in host memory, code unmapped
    };

    // The module finds its suites in the host's registry: offer them (OfferAllSuites) before Startup.
    explicit ModuleSession(Host &host);
    ~ModuleSession();  // unmaps the code and removes temporary copies; sends nothing
    ModuleSession(const ModuleSession &) = delete;
    ModuleSession &operator=(const ModuleSession &) = delete;

    // Reads path, validates its property list, fills ModuleResources and loads the code.
    // False with error naming the file, and nothing loaded, on any failure.
    bool Open(const std::string &path, std::string *error);

    // Calls the module's entry point. The header's plug-in reference, globals slot and basic
    // suite are filled in; the globals slot the module leaves is kept for the next call.
    // kHostErrBadState (and LastError) when no code is loaded; kHostErrBadArgument for a null argument.
    VxErr Send(const char *caller, const char *selector, VxMessageHeader *message);
    // The same with a zero-filled message of any pair's size: only the header is filled in.
    VxErr Send(const char *caller, const char *selector);

    // "Orb Interface"/"Startup"; then, when the plug-in registered the application-started
    // notifier, "VX Notifier"/"VX Notify" of that type. The Startup code is returned.
    VxErr Startup();
    VxErr Shutdown();  // "Orb Interface"/"Shutdown"
    VxErr About();     // "Orb Interface"/"About"
    // "VX Notifier"/"VX Notify" with that notifier type.
    VxErr Notify(const char *type, VxNotifierRef notifier = 0);

    // Sends "Orb Access"/"Unload" (its code in *result), then unmaps the code. False with
    // error when the code cannot go: no code loaded, the plug-in is locked, or the system kept it.
    bool Unload(VxErr *result, std::string *error);
    // Maps a fresh copy of the module at a new address and sends "Orb Access"/"Reload" as
    // the first call (its code in *result). False with error when it cannot, including when
    // the new mapping lands at the old address.
    bool Reload(VxErr *result, std::string *error);

    // Holds or gives back an access reference for the plug-in, the way a host keeps a
    // plug-in's code loaded while something needs it; Unload refuses while one is held.
    VxErr Lock();
    VxErr Unlock();
    int HostLocks() const { return int(hostAccess_.size()); }
    // Access references held for the plug-in, by the module itself (its lock) or by the host.
    int AccessHeld() const;

    State state() const { return state_; }
    static const char *StateName(State state);
    Host &host() { return host_; }
    VxPluginRef PluginRef() const { return pluginRef_; }
    void *Globals() const { return globals_; }
    const ModuleFile &File() const { return file_; }
    const PropertyList &Properties() const { return properties_; }
    // Where the code is mapped now (empty when unloaded), and where it was before the last reload.
    CodeRange Range() const;
    CodeRange PreviousRange() const { return previousRange_; }
    // The file the code was mapped from last (the original, or a fresh copy after a reload).
    std::string CodePath() const;
    int Reloads() const { return reloads_; }
    const std::string &LastError() const { return lastError_; }

private:
    bool LoadCode(const std::string &path, CodeRange avoid, std::string *error);
    std::string FreshCopy(std::string *error);

    Host &host_;
    State state_ = State::Closed;
    ModuleFile file_;
    PropertyList properties_;
    std::vector<uint8_t> bytes_;  // the file as validated; reload copies are written from these
    std::unique_ptr<LoadedCode> code_;
    CodeRange previousRange_;
    VxPluginRef pluginRef_ = 0;
    void *globals_ = nullptr;
    std::vector<VxAccessRef> hostAccess_;
    std::string tempDir_;
    std::vector<std::string> copies_;
    int reloads_ = 0;
    std::string lastError_;
};

}  // namespace vx
