// Options every vxhost command shares, set by main.cpp before a command runs.
#pragma once

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

#include "core/fault_injector.h"
#include "loader/module_search.h"

namespace vxcli {

// The MODULE argument: a path as given, or a bare name found in the module
// folders; the option then holds the path that was found.
inline CLI::Validator ModuleFile() {
    return CLI::Validator(
        [](std::string &name) -> std::string {
            std::vector<std::string> searched;
            std::string found = vx::FindModule(name, &searched);
            if (!found.empty()) {
                name = found;
                return {};
            }
            std::string message = "no module file '" + name + "' here";
            for (const std::string &folder : searched) message += ", nor in " + folder;
            return message;
        },
        "MODULE", "module file");
}

struct GlobalOptions {
    bool trace = false;                   // print each host call as the journal records it
    std::vector<std::string> faultTexts;  // --fault, as typed; checked while the command line is read
};

GlobalOptions &Global();

// --fault SUITE.OPERATION[:nth=N|from=N|always][:code=CODE], repeatable, on a command that runs the module.
void AddFaultOption(CLI::App &command);
// The rules of every --fault given, in their order.
std::vector<vx::FaultRule> FaultRules();

// The options every command that runs the module shares, declared in one place: a new
// common option is added here and passed on in TakeCommonOptions.
inline void AddCommonOptions(CLI::App &command) { AddFaultOption(command); }
// What the common options (and the global --trace) say, into a command's options.
template <class Options>
void TakeCommonOptions(Options &options) {
    options.trace = options.trace || Global().trace;
    options.faults = FaultRules();
}

}  // namespace vxcli
