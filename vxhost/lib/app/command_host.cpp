#include "app/command_host.h"

namespace vx {
namespace {

HostSetup ForHost(const CommandSetup &setup, std::ostream &err) {
    HostSetup host;
    host.trace = setup.trace ? &err : nullptr;
    host.faults = setup.faults;
    host.preferences = setup.preferences;
    host.reportPreferences = [&err, command = setup.command](const std::string &problem) {
        err << CommandMessage(command, problem) << "\n";
    };
    return host;
}

}  // namespace

std::string CommandMessage(const std::string &command, const std::string &message) {
    return "vxhost " + command + ": " + message;
}

CommandHost::CommandHost(const CommandSetup &setup, std::ostream &err)
    : HostedModule(ForHost(setup, err)), command_(setup.command), err_(err) {}

CommandHost::~CommandHost() { NoteUnfiredFaults(); }

void CommandHost::NoteUnfiredFaults() {
    if (faultsNoted_) return;
    faultsNoted_ = true;
    for (const std::string &line : UnfiredFaultNotes()) Note(line);
}

int CommandHost::Fail(const std::string &message) {
    Warn(message);
    return 1;
}

void CommandHost::Warn(const std::string &message) { err_ << CommandMessage(command_, message) << "\n"; }

void CommandHost::Note(const std::string &message) { Warn("note: " + message); }

bool CommandHost::OpenAndStart(const std::string &path) {
    std::string error;
    if (!Open(path, &error) || !Start(&error)) {
        Fail(error);
        return false;
    }
    return true;
}

}  // namespace vx
