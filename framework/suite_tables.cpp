/*
 * Defines the storage for the suite pointers and the tables that tie each one to a suite name and
 * version. A SuiteSet walks the tables to acquire the suites into these globals and to release
 * them, and the rest of the module calls the host through the globals. The pointers and the count
 * are shared by the whole module, so a suite is usable only while a set holds it.
 */
#include "framework/suite_tables.h"

const VxOrbAccessSuite *gOrbAccessSuite = nullptr;
const VxOrbPluginsSuite *gOrbPluginsSuite = nullptr;
const VxNotifierSuite *gNotifierSuite = nullptr;
const VxContextSuite *gContextSuite = nullptr;
const VxKivaBasicSuite *gKivaBasicSuite = nullptr;
const KivaDialogSuite *gKivaDialogSuite = nullptr;
const KivaEntrySuite *gKivaEntrySuite = nullptr;
const KivaItemSuite *gKivaItemSuite = nullptr;
const KivaListSuite *gKivaListSuite = nullptr;
const KivaNotifierSuite *gKivaNotifierSuite = nullptr;
const KivaTrackerSuite *gKivaTrackerSuite = nullptr;
const VxArtSuite *gArtSuite = nullptr;
const VxArtStyleSuite *gArtStyleSuite = nullptr;
const VxDictionarySuite *gDictionarySuite = nullptr;
const VxLiveEffectSuite *gLiveEffectSuite = nullptr;
const VxMenuSuite *gMenuSuite = nullptr;
const VxPathSuite *gPathSuite = nullptr;
const VxPreferenceSuite *gPreferenceSuite = nullptr;
const VxRuntimeSuite *gRuntimeSuite = nullptr;

uint16_t gSuiteRefCount = 0;

// The slot is a void pointer, so the compiler can't check that name, version and global in a row
// belong together. With no terminator row here, the count must match: a sixth row fails to
// compile, while a missing one leaves a row with a null name.
const SuiteImport kRequiredSuites[kRequiredSuiteCount] = {
    {kVxOrbAccessSuite, kVxOrbAccessSuiteVersion, &gOrbAccessSuite},
    {kVxOrbPluginsSuite, kVxOrbPluginsSuiteVersion, &gOrbPluginsSuite},
    {kVxNotifierSuite, kVxNotifierSuiteVersion, &gNotifierSuite},
    {kVxContextSuite, kVxContextSuiteVersion, &gContextSuite},
    {kVxKivaBasicSuite, kVxKivaBasicSuiteVersion, &gKivaBasicSuite},
};

// Rows are counted up to the null name, here 14, so a new row must go above it. Version 0 there
// means that no optional rows follow.
const SuiteImport kMainSuites[] = {
    {kKivaDialogSuite, kKivaDialogSuiteVersion, &gKivaDialogSuite},
    {kKivaEntrySuite, kKivaEntrySuiteVersion, &gKivaEntrySuite},
    {kKivaItemSuite, kKivaItemSuiteVersion, &gKivaItemSuite},
    {kKivaListSuite, kKivaListSuiteVersion, &gKivaListSuite},
    {kKivaNotifierSuite, kKivaNotifierSuiteVersion, &gKivaNotifierSuite},
    {kKivaTrackerSuite, kKivaTrackerSuiteVersion, &gKivaTrackerSuite},
    {kVxArtSuite, kVxArtSuiteVersion, &gArtSuite},
    {kVxArtStyleSuite, kVxArtStyleSuiteVersion, &gArtStyleSuite},
    {kVxDictionarySuite, kVxDictionarySuiteVersion, &gDictionarySuite},
    {kVxLiveEffectSuite, kVxLiveEffectSuiteVersion, &gLiveEffectSuite},
    {kVxMenuSuite, kVxMenuSuiteVersion, &gMenuSuite},
    {kVxPathSuite, kVxPathSuiteVersion, &gPathSuite},
    {kVxPreferenceSuite, kVxPreferenceSuiteVersion, &gPreferenceSuite},
    {kVxRuntimeSuite, kVxRuntimeSuiteVersion, &gRuntimeSuite},
    {nullptr, 0, nullptr},
};
