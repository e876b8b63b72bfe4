// vxhost studio: the effect in a browser window. vxhost stays the host: it
// starts the module, opens the drawing and serves a page on 127.0.0.1 in
// which a person selects objects, picks the module's own menu items, works
// in the module's own dialog with live preview, undoes and saves. The page
// talks to vxhost through one event channel; everything the module sees
// happens on the thread that called RunStudio.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "core/fault_injector.h"

namespace vx {

struct StudioOptions {
    std::string module;
    std::string drawing;       // "" : the empty 480 x 320 pt document
    std::string output;        // where Save writes; "" : the opened drawing
    std::string prefs;         // preferences file; "" : the user's own
    std::string translations;  // keyed texts replaced (JSON)
    int port = 0;              // 0: any free port
    bool noOpen = false;       // only print the address; start no browser
    bool trace = false;
    std::vector<FaultRule> faults;
};

// Prints "vxhost studio: http://127.0.0.1:PORT/?token=TOKEN" on out and serves until
// the page quits or SIGINT/SIGTERM. 0 after a clean shutdown of the module; 1 when the
// module, the drawing or the port cannot be opened.
int RunStudio(const StudioOptions &options, std::ostream &out, std::ostream &err);

}  // namespace vx
