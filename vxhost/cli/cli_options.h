// Options every vxhost command shares, set by main.cpp before a command runs.
#pragma once

namespace vxcli {

struct GlobalOptions {
    bool trace = false;  // print each host call as the journal records it
};

GlobalOptions &Global();

}  // namespace vxcli
