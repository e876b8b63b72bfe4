// SuiteSet: acquires every suite of its tables into the module globals when
// constructed and releases them when destroyed. gSuiteRefCount lets a second
// set share the acquisition of the first.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/suite_tables.h"

class SuiteSet {
public:
    // required: walked by count; main: rows up to a terminator row, optionally
    // followed by optional rows (terminator version kOptionalSuitesFollow) up to a row with a null name.
    explicit SuiteSet(const SuiteImport *required = kRequiredSuites, size_t requiredRows = kRequiredSuiteCount,
                      const SuiteImport *main = kMainSuites) noexcept;
    ~SuiteSet();
    SuiteSet(const SuiteSet &) = delete;
    SuiteSet &operator=(const SuiteSet &) = delete;

    // Tries each optional suite not yet held; failures are silent and retried on the next call.
    void AcquireOptionalSuites() noexcept;

    VxErr error;                // the code of the constructor's acquisition, 0 for success
    uint16_t optionalCount;     // optional rows after the terminator
    uint16_t requiredCount;     // main-table rows before the terminator
    uint16_t optionalAcquired;  // optional suites this set acquired and has not released

private:
    VxErr AcquireTables() noexcept;
    void ReleaseTables() noexcept;
    const SuiteImport *Terminator() const noexcept { return main_ + requiredCount; }

    const SuiteImport *required_;
    size_t requiredRows_;
    const SuiteImport *main_;
};

// A set in module memory; null when the memory is refused. Read error right after.
SuiteSet *NewSuiteSet() noexcept;
// Destroys (releases) and frees a set from NewSuiteSet; null is ignored.
void DeleteSuiteSet(SuiteSet *set) noexcept;
