// The start the request checks share: the module opened and started, and the
// live-effect menu items it registered, which those checks send requests for.
#pragma once

#include <string>
#include <vector>

#include "validate/check.h"
#include "validate/module_harness.h"

namespace vx::validate {

// False when the check has nothing to run: a finding when the module does not open or
// start, a note "...; nothing to <task>" when it registered no live-effect menu item.
bool StartForMenuChoices(ModuleHarness &h, const CheckSettings &settings, CheckLog &log, const std::string &task,
                         std::vector<MenuChoice> *choices);

}  // namespace vx::validate
