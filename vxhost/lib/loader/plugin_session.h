// ModuleSession: one module loaded into one Host, driven the way the
// application drives a plug-in. It reads and validates the property list
// before any code is mapped, fills ModuleResources, loads the code, and is
// the transport of ModuleProxy (whose typed calls it inherits): each message
// reaches the entry point with the plug-in reference, the globals slot and
// the basic suite filled in, and the globals slot is kept between calls as a
// host keeps it.
//
// Unload really unmaps the code after "Orb Access"/"Unload" was answered;
// Reload maps a fresh copy at a different address before "Orb Access"/"Reload".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/host.h"
#include "host/message.h"
#include "loader/code_loader.h"
#include "loader/module_proxy.h"
#include "loader/module_file.h"
#include "loader/property_list.h"

namespace vx {

class ModuleSession : public ModuleProxy {
public:
    enum class State {
        Closed,   // no module opened
        Loaded,   // code mapped, no object (not started, a failed start, or shut down)
        Running,  // started: the module's object is in the globals slot and holds its suites
        Unloaded, // the object without its suites (after Unload, or a failed Reload), or the code unmapped
    };

    // The module finds its suites in the host's registry: offer them (OfferAllSuites) before Startup.
    explicit ModuleSession(Host &host);
    ~ModuleSession() override;  // unmaps the code and removes its reload copy; sends nothing

    // Reads path, validates its property list, fills ModuleResources and loads the code.
    // False with error naming the file, and nothing loaded, on any failure.
    bool Open(const std::string &path, std::string *error);

    // Holds or gives back an access reference for the plug-in, the way a host keeps a
    // plug-in's code loaded while something needs it; Unload refuses while one is held.
    VxErr Lock();
    VxErr Unlock();
    int HostLocks() const { return int(hostAccess_.size()); }
    // Access references held for the plug-in, by the module itself (its lock) or by the host.
    int AccessHeld() const;

    State state() const;
    static const char *StateName(State state);
    VxPluginRef PluginRef() const { return pluginRef_; }
    void *Globals() const override { return globals_; }
    const ModuleFile &File() const { return file_; }
    const PropertyList &Properties() const { return properties_; }
    // Where the code is mapped now (empty when unloaded), and where it was before the last reload.
    CodeRange Range() const;
    CodeRange PreviousRange() const { return previousRange_; }
    // The file the code was mapped from last (the original, or a fresh copy after a reload).
    std::string CodePath() const;
    int Reloads() const { return reloads_; }

private:
    bool Deliver(const char *caller, const char *selector, VxMessageHeader *message, bool literalNames,
                 VxErr *result) override;
    std::string UnloadRefusal() const override;
    bool UnmapCode(std::string *error) override;
    bool MapFreshCode(std::string *error) override;
    VxPluginRef Plugin() const override { return pluginRef_; }
    bool LoadCode(const std::string &path, CodeRange avoid, std::string *error);
    std::string FreshCopy(std::string *error);
    void RemoveCopy();  // deletes the reload copy, once nothing maps it

    bool opened_ = false;
    ModuleFile file_;
    PropertyList properties_;
    std::vector<uint8_t> bytes_;  // the file as validated; reload copies are written from these
    std::unique_ptr<LoadedCode> code_;
    CodeRange previousRange_;
    VxPluginRef pluginRef_ = 0;
    void *globals_ = nullptr;
    std::vector<VxAccessRef> hostAccess_;
    unsigned sessionNumber_;   // tells apart the copies of sessions living side by side in one process
    std::string copy_;         // the reload copy on disk now (at most one per session), empty when none
    std::string lastCodePath_; // the file the code was last mapped from
    int reloads_ = 0;
};

}  // namespace vx
