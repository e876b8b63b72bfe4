// The suites the module uses, each with the module global that holds it while
// acquired. Everything else in the module reaches the host through these.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/all_suites.h"

// The terminator version of a table whose optional rows follow it.
constexpr int32_t kOptionalSuitesFollow = VX_FOURCC('O', 'P', 'T', 'S');

// One row of a suite table.
struct SuiteImport {
    const char *suiteName;  // null in a terminator row
    int32_t suiteVersion;   // in a terminator row: kOptionalSuitesFollow when optional rows follow, else 0
    void *suiteSlot;        // address of the module global (a suite pointer); a row without one is skipped
};

// Walked by count.
constexpr size_t kRequiredSuiteCount = 5;
extern const SuiteImport kRequiredSuites[kRequiredSuiteCount];
// Ends with a terminator row (no optional rows follow in this module).
extern const SuiteImport kMainSuites[];

extern const VxOrbAccessSuite *gOrbAccessSuite;
extern const VxOrbPluginsSuite *gOrbPluginsSuite;
extern const VxNotifierSuite *gNotifierSuite;
extern const VxContextSuite *gContextSuite;
extern const VxKivaBasicSuite *gKivaBasicSuite;
extern const KivaDialogSuite *gKivaDialogSuite;
extern const KivaEntrySuite *gKivaEntrySuite;
extern const KivaItemSuite *gKivaItemSuite;
extern const KivaListSuite *gKivaListSuite;
extern const KivaNotifierSuite *gKivaNotifierSuite;
extern const KivaTrackerSuite *gKivaTrackerSuite;
extern const VxArtSuite *gArtSuite;
extern const VxArtStyleSuite *gArtStyleSuite;
extern const VxDictionarySuite *gDictionarySuite;
extern const VxLiveEffectSuite *gLiveEffectSuite;
extern const VxMenuSuite *gMenuSuite;
extern const VxPathSuite *gPathSuite;
extern const VxPreferenceSuite *gPreferenceSuite;
extern const VxRuntimeSuite *gRuntimeSuite;

// Live acquisitions of the tables, shared by every SuiteSet.
extern uint16_t gSuiteRefCount;
