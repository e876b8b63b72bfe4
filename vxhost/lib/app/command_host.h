// The one bootstrap of every vxhost command: a host serving every suite
// (HostedModule), the trace on stderr, the command's fault rules, its
// preferences, the module opened and started, and one error format:
//
//   vxhost convert: drawing.svg: no object has the id "sun"
//
// Everything a user is told goes to the command's error stream in that
// form; what the command produces goes to its output stream.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/fault_injector.h"
#include "suites/hosted_module.h"

namespace vx {

// What every command that runs the module is given.
struct CommandSetup {
    std::string command;  // "convert"; errors read "vxhost convert: ..."
    bool trace = false;   // print every host call on the error stream as it happens
    std::vector<FaultRule> faults;
    std::optional<std::string> preferences;  // "" the user's own file; unset: none bound
};

// "vxhost COMMAND: message".
std::string CommandMessage(const std::string &command, const std::string &message);

class CommandHost : public HostedModule {
public:
    CommandHost(const CommandSetup &setup, std::ostream &err);
    ~CommandHost();  // notes each fault rule of the setup that never fired

    // Reports message and returns 1, the exit status of a command that could not do its work.
    int Fail(const std::string &message);
    // Reports message; the command goes on.
    void Warn(const std::string &message);
    // Reports "note: message".
    void Note(const std::string &message);
    // Notes each fault rule of the setup that never fired, once (the destructor does it otherwise).
    void NoteUnfiredFaults();
    // Opens and starts the module at path, reporting why not; false when it cannot run.
    bool OpenAndStart(const std::string &path);

    std::ostream &err() { return err_; }
    const std::string &command() const { return command_; }

private:
    std::string command_;
    std::ostream &err_;
    bool faultsNoted_ = false;
};

}  // namespace vx
