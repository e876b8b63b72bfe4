/* The host interface compiles as plain C11 with every warning, so any C
 * module can use it; on 32-bit targets its layout asserts are checked here
 * too. Building this file is the check. */
#include "host/all_suites.h"

/* The protocol names are string literals a C module can build on. */
static const char kGoLivePair[] = kVxCallerLiveEffect "/" kVxSelectorGoLive;

int vx_host_headers_compile_as_c(void) { return (int)sizeof(VxMessageHeader) + kGoLivePair[0]; }
