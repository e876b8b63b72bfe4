// The module's one export, named "main" as the property list says. Only the
// shared module carries it; the unit tests call ModuleMain directly.
//
// C++ reserves the name main for the program's entry, and clang refuses a
// function of that name with this signature. On ELF targets the entry is
// defined under its own name and given the symbol "main" by an assembler
// label; the Windows linker cannot export a symbol named that way, so there
// the function keeps the name itself (GCC accepts it without -Wmain).
#include "framework/entry.h"

#if defined(_WIN32)
extern "C" VX_EXPORT VxErr VXAPI main(const char *caller, const char *selector, void *message) {
    return ModuleMain(caller, selector, message);
}
#else
extern "C" VX_EXPORT VxErr VXAPI FormixEntry(const char *caller, const char *selector, void *message) __asm__("main");

extern "C" VxErr VXAPI FormixEntry(const char *caller, const char *selector, void *message) {
    return ModuleMain(caller, selector, message);
}
#endif
