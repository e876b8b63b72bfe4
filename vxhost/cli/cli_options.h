// Options every vxhost command shares, set by main.cpp before a command runs.
#pragma once

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

#include "core/fault_injector.h"

namespace vxcli {

struct GlobalOptions {
    bool trace = false;                   // print each host call as the journal records it
    std::vector<std::string> faultTexts;  // --fault, as typed; checked while the command line is read
};

GlobalOptions &Global();

// --fault SUITE.OPERATION[:nth=N|from=N|always][:code=CODE], repeatable, on a command that runs the module.
void AddFaultOption(CLI::App &command);
// The rules of every --fault given, in their order.
std::vector<vx::FaultRule> FaultRules();

}  // namespace vxcli
