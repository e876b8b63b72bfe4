// vxhost dialog: a user's walk to the effect's options dialog. Starts the
// module, attaches the effect to a rectangle through one of its menu items,
// asks the module to edit the instance's parameters, plays a script of user
// actions in the dialog it opens, and draws the dialog as it then looked.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "core/fault_injector.h"

namespace vx {

struct DialogOptions {
    std::string module;
    std::string png;           // draw the dialog into this PNG (graphics builds only)
    std::string script;        // user actions (JSON); none: the dialog is closed with Cancel
    std::string prefs;         // preferences file; empty: the user's own
    std::string translations;  // keyed texts replaced (JSON)
    std::string shape = "rectangle";  // a --shape word: the menu item the effect is chosen through
    std::string at;            // draw at this named step instead of at the close
    double scale = 1.0;        // device pixels per dialog pixel
    bool noPreview = false;    // edit as a host that cannot preview
    bool events = false;       // print the events delivered to the module's callbacks
    bool trace = false;
    std::vector<FaultRule> faults;
};

// 0, or 1 when the module does not start, opens no dialog, the script has an action a
// user could not take, or the picture cannot be written.
int RunDialog(const DialogOptions &options, std::ostream &out, std::ostream &err);

}  // namespace vx
