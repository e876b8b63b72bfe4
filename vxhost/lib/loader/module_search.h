// Where vxhost looks for a module named on the command line. A name that is an
// existing file, or any path with a folder in it, is taken as given; a bare
// name is looked up in the module folders, so an installed vxhost runs
// `vxhost info formix.vxp` from anywhere.
#pragma once

#include <string>
#include <vector>

namespace vx {

// The folders searched for a bare module name, in order: each entry of
// VXHOST_MODULE_PATH (':'-separated, ';' on Windows), then the folder of
// installed modules beside this vxhost (BIN/../lib/vxhost/modules on Linux,
// BIN and BIN\modules on Windows).
std::vector<std::string> ModuleSearchFolders();

// The path to open for `name`: `name` itself when it exists or holds a folder
// separator, else the first folder that has it. Empty when no folder has it;
// then `searched` lists the folders looked in.
std::string FindModule(const std::string &name, std::vector<std::string> *searched = nullptr);

// The text --help and the man pages show about the search.
std::string ModuleSearchHelp();

}  // namespace vx
