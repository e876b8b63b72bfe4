// A module with one mistake a module developer really makes, for the
// validator's tests: the formix module's code behind an entry point that
// adds exactly the fault named by the BROKEN_* definition it is built with.
// Only these test modules are built from this file; formix.vxp never is.
#include <cstring>

#include "framework/entry.h"
#include "host/art_suite.h"
#include "host/basic_suite.h"
#include "host/message.h"

namespace {

[[maybe_unused]] bool Is(const char *text, const char *wanted) { return text && std::strcmp(text, wanted) == 0; }

[[maybe_unused]] VxBasicSuite *Basic(void *message) { return message ? static_cast<VxMessageHeader *>(message)->basic : nullptr; }

#if defined(BROKEN_CRASH_AFTER_RELOAD)
// Set at startup and assumed to survive: a reload maps fresh code whose globals start empty.
VxBasicSuite *gStartupBasic = nullptr;
#endif

}  // namespace

#if defined(BROKEN_SECOND_EXPORT)
// A debugging hook left exported beside the entry point.
extern "C" VX_EXPORT int VXAPI FormixDebugLevel() { return 0; }
#endif

// As in the formix module: clang refuses a function named main with this signature, so on ELF
// the entry has its own name and the symbol main by an assembler label.
#if defined(_WIN32)
extern "C" VX_EXPORT VxErr VXAPI main(const char *caller, const char *selector, void *message) {
#else
extern "C" VX_EXPORT VxErr VXAPI BrokenEntry(const char *caller, const char *selector, void *message) __asm__("main");
extern "C" VxErr VXAPI BrokenEntry(const char *caller, const char *selector, void *message) {
#endif
    [[maybe_unused]] const bool goLive = Is(caller, kVxCallerLiveEffect) && Is(selector, kVxSelectorGoLive);
#if defined(BROKEN_LEAK_ON_FAILURE)
    // A scratch block for the request, freed only on the way out of a success.
    void *scratch = nullptr;
    if (goLive && Basic(message)) Basic(message)->AllocateHostBlock(64, &scratch);
    const VxErr code = ModuleMain(caller, selector, message);
    if (scratch && code == 0) Basic(message)->FreeHostBlock(scratch);
    return code;
#elif defined(BROKEN_SWALLOWED_ERROR)
    // "The host shows an alert anyway": the error never reaches it.
    const VxErr code = ModuleMain(caller, selector, message);
    return goLive ? 0 : code;
#elif defined(BROKEN_STRAY_ART)
    // A marker group made for the result stays behind when the request fails.
    VxArtRef marker = 0;
    const VxArtSuite *art = nullptr;
    if (goLive && Basic(message) &&
        Basic(message)->AcquireHostSuite(kVxArtSuite, kVxArtSuiteVersion, reinterpret_cast<const void **>(&art)) == 0)
        art->NewArt(kVxArtTypeGroup, kVxPlaceAbove, reinterpret_cast<VxGoLiveMessage *>(message)->art, &marker);
    const VxErr code = ModuleMain(caller, selector, message);
    if (art) {
        if (code == 0 && marker) art->DisposeArt(marker);
        Basic(message)->ReleaseHostSuite(kVxArtSuite, kVxArtSuiteVersion);
    }
    return code;
#elif defined(BROKEN_SUITE_KEPT_ACROSS_UNLOAD)
    // The art suite taken for the unload's own bookkeeping is never given back.
    if (Is(caller, kVxCallerOrbAccess) && Is(selector, kVxSelectorUnload) && Basic(message)) {
        const void *art = nullptr;
        Basic(message)->AcquireHostSuite(kVxArtSuite, kVxArtSuiteVersion, &art);
    }
    return ModuleMain(caller, selector, message);
#elif defined(BROKEN_CRASH_AFTER_RELOAD)
    if (Is(caller, kVxCallerOrbInterface) && Is(selector, kVxSelectorStartup)) gStartupBasic = Basic(message);
    if (goLive) {
        void *block = nullptr;
        if (gStartupBasic->AllocateHostBlock(16, &block) == 0) gStartupBasic->FreeHostBlock(block);
    }
    return ModuleMain(caller, selector, message);
#elif defined(BROKEN_HANG_UNDER_PERSISTENT_FAULT)
    // Retries until the host gives in, which a host that keeps failing never does.
    if (goLive) {
        VxErr code = ModuleMain(caller, selector, message);
        while (code != 0) code = ModuleMain(caller, selector, message);
        return code;
    }
    return ModuleMain(caller, selector, message);
#elif defined(BROKEN_DOUBLE_FREE)
    // The shutdown path frees a scratch block that the request already freed.
    if (Is(caller, kVxCallerOrbInterface) && Is(selector, kVxSelectorShutdown) && Basic(message)) {
        void *scratch = nullptr;
        if (Basic(message)->AllocateHostBlock(32, &scratch) == 0) {
            Basic(message)->FreeHostBlock(scratch);
            Basic(message)->FreeHostBlock(scratch);
        }
    }
    return ModuleMain(caller, selector, message);
#elif defined(BROKEN_CANCEL_KEEPS_EDITS)
    // Closing the dialog is taken as done, whichever button closed it.
    const VxErr code = ModuleMain(caller, selector, message);
    if (Is(caller, kVxCallerLiveEffect) && Is(selector, kVxSelectorEditParameters) && code == VX_FOURCC('S', 'T', 'O', 'P'))
        return 0;
    return code;
#elif defined(BROKEN_CRASH_ON_NULL_ANSWER)
    // Looks at the input's type through a suite whose acquisition it never checks.
    if (goLive && Basic(message)) {
        const VxArtSuite *art = nullptr;
        Basic(message)->AcquireHostSuite(kVxArtSuite, kVxArtSuiteVersion, reinterpret_cast<const void **>(&art));
        int16_t type = 0;
        art->GetArtType(reinterpret_cast<VxGoLiveMessage *>(message)->art, &type);
        Basic(message)->ReleaseHostSuite(kVxArtSuite, kVxArtSuiteVersion);
    }
    return ModuleMain(caller, selector, message);
#else
    return ModuleMain(caller, selector, message);
#endif
}
