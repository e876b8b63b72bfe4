/*
 * Prepares a host with its trace, fault rules and suites, then takes one module session through
 * opening, startup and shutdown.
 */
#include "suites/hosted_module.h"

#include "core/fault_rule_text.h"
#include "core/host_codes.h"
#include "suites/preference_store.h"
#include "suites/suite_catalog.h"

namespace vx {

HostedModule::HostedModule(const HostSetup &setup) : anyFaults_(!setup.faults.empty()), preferences_(setup.preferences) {
    if (setup.trace) host.journal().SetEcho(setup.trace);
    for (const FaultRule &rule : setup.faults) host.faults().AddRule(rule);
    OfferAllSuites(host);
    if (setup.reportPreferences) host.Get<PreferenceStore>().SetReporter(setup.reportPreferences);
}

// Runs before the members are destroyed, session first and then host, so nothing they do while
// closing is echoed to the trace stream.
HostedModule::~HostedModule() { host.journal().SetEcho(nullptr); }

bool HostedModule::Open(const std::string &path, std::string *error) {
    // Bound before the session opens the module, so the file is in place by then.
    if (preferences_) UsePreferencesFile(host, *preferences_);
    return session.Open(path, error);
}

bool HostedModule::Start(std::string *error) {
    const VxErr code = session.Startup();
    if (code == 0) return true;
    *error = session.File().path + ": the module's Startup answered " + CodeText(code);
    return false;
}

// Without a running module this answers 0 and calls no shutdown.
VxErr HostedModule::Stop() { return session.state() == ModuleSession::State::Running ? session.Shutdown() : 0; }

std::vector<std::string> HostedModule::UnfiredFaultNotes() const {
    if (!anyFaults_) return {};
    return UnfiredFaults(host.faults());
}

}  // namespace vx
