// The plug-ins this host has loaded, each under its own plug-in reference
// (the value in every message header). Suites that receive a plug-in
// reference check it here: a stale or foreign one is misuse, never followed.
#pragma once

#include <string>

#include "core/handle_table.h"
#include "core/host.h"

namespace vx {

struct LoadedModule {
    std::string path;        // the module file as opened
    std::string pluginName;  // 'pinm' of its property list
};

class LoadedModules : public HostService {
public:
    LoadedModules() : plugins(RefKind::Plugin) {}
    HandleTable<LoadedModule> plugins;
};

}  // namespace vx
