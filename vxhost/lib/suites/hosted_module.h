// What every command and every scenario starts from: a host that serves
// every suite, with its trace and fault rules set, its preferences bound
// when asked for, and one module session on it.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/fault_injector.h"
#include "core/host.h"
#include "loader/plugin_session.h"

namespace vx {

struct HostSetup {
    std::ostream *trace = nullptr;       // every host call printed here as it happens; null: none
    std::vector<FaultRule> faults;       // in force from the first call
    // The preferences file ("" the user's own), bound by Open; unset: the store stays unbound.
    std::optional<std::string> preferences;
    // Where the problems of the preferences file go (each a sentence naming it); null: stderr.
    std::function<void(const std::string &)> reportPreferences;
};

class HostedModule {
public:
    explicit HostedModule(const HostSetup &setup);
    ~HostedModule();  // stops echoing the trace; the session sends nothing more

    Host host;
    ModuleSession session{host};

    // Binds the preferences file (when the setup names one), then opens and validates the
    // module file; false with error naming it.
    bool Open(const std::string &path, std::string *error);
    // Startup; false with error ("PATH: the module's Startup answered CODE") when it failed.
    bool Start(std::string *error);
    // Shutdown when the module is running (0 otherwise): an application quitting.
    VxErr Stop();
    // One line for each fault rule of the setup that never fired.
    std::vector<std::string> UnfiredFaultNotes() const;

private:
    bool anyFaults_ = false;
    std::optional<std::string> preferences_;
};

}  // namespace vx
