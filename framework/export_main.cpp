// The module's one export. Only the shared module carries it; the unit tests
// call ModuleMain directly.
#include "framework/entry.h"

extern "C" VX_EXPORT VxErr VXAPI main(const char *caller, const char *selector, void *message) {
    return ModuleMain(caller, selector, message);
}
