// `vxhost __docs DIR`: the man pages and shell completions, written from the
// same command tree that prints --help.
#pragma once

#include <string>

namespace CLI {
class App;
}

#ifndef VXHOST_VERSION
#define VXHOST_VERSION "unknown"
#endif

namespace vxcli {

// Writes vxhost.1, vxhost-COMMAND.1 for each command, vxhost.bash and _vxhost
// (zsh) into an existing folder; 0 when all were written.
int ExportDocs(const CLI::App &app, const std::string &folder);

}  // namespace vxcli
