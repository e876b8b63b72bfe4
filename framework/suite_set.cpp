#include "framework/suite_set.h"

#include <cstring>
#include <new>

#include "framework/module_memory.h"

namespace {

// Slots are module globals of different suite pointer types; they are read and
// written as raw pointer bytes so that no global is accessed through a pointer
// of another type.
const void *SlotValue(void *slot) {
    const void *value;
    std::memcpy(&value, slot, sizeof value);
    return value;
}

void SetSlot(void *slot, const void *value) { std::memcpy(slot, &value, sizeof value); }

VxErr AcquireInto(const SuiteImport &row) {
    if (gBasicSuite == nullptr) return kVxErrNoMemory;
    const void *table = nullptr;
    const VxErr code = gBasicSuite->AcquireHostSuite(row.suiteName, row.suiteVersion, &table);
    if (code == 0) SetSlot(row.suiteSlot, table);
    return code;
}

// Releases a held row and clears its global; true when the host accepted the release.
bool ReleaseFrom(const SuiteImport &row) {
    const VxErr code = gBasicSuite != nullptr ? gBasicSuite->ReleaseHostSuite(row.suiteName, row.suiteVersion) : 0;
    SetSlot(row.suiteSlot, nullptr);
    return code == 0;
}

}  // namespace

SuiteSet::SuiteSet(const SuiteImport *required, size_t requiredRows, const SuiteImport *main) noexcept
    : error(0), optionalCount(0), requiredCount(0), optionalAcquired(0), required_(required),
      requiredRows_(requiredRows), main_(main) {
    while (main_[requiredCount].suiteName != nullptr) ++requiredCount;
    const SuiteImport *terminator = Terminator();
    if (terminator->suiteVersion == kOptionalSuitesFollow) {
        while (terminator[1 + optionalCount].suiteName != nullptr) ++optionalCount;
    }
    error = AcquireTables();
    if (error == 0) AcquireOptionalSuites();
}

SuiteSet::~SuiteSet() { ReleaseTables(); }

VxErr SuiteSet::AcquireTables() noexcept {
    if (gSuiteRefCount != 0) {
        ++gSuiteRefCount;
        return 0;
    }
    // A refusal stops here and leaves what was acquired in the globals; the
    // owner sets the count to 1 and destroys the set, which gives it back.
    for (size_t i = 0; i < requiredRows_; ++i) {
        if (required_[i].suiteSlot == nullptr) continue;
        if (const VxErr code = AcquireInto(required_[i])) return code;
    }
    for (size_t i = 0; i < requiredCount; ++i) {
        if (main_[i].suiteSlot == nullptr) continue;
        if (const VxErr code = AcquireInto(main_[i])) return code;
    }
    ++gSuiteRefCount;
    return 0;
}

void SuiteSet::AcquireOptionalSuites() noexcept {
    if (optionalAcquired == optionalCount) return;
    const SuiteImport *optional = Terminator() + 1;
    for (uint16_t i = 0; i < optionalCount; ++i) {
        const SuiteImport &row = optional[i];
        if (row.suiteSlot == nullptr) break;
        if (SlotValue(row.suiteSlot) != nullptr) continue;
        if (AcquireInto(row) == 0) ++optionalAcquired;
    }
}

void SuiteSet::ReleaseTables() noexcept {
    --gSuiteRefCount;
    if (gSuiteRefCount != 0) return;
    // A refused release ends the whole release: the host's view of what is
    // held is then unclear, and releasing further could give back suites twice.
    for (size_t i = 0; i < requiredRows_; ++i) {
        const SuiteImport &row = required_[i];
        if (row.suiteSlot == nullptr || SlotValue(row.suiteSlot) == nullptr) continue;
        if (!ReleaseFrom(row)) return;
    }
    for (size_t i = 0; i < requiredCount; ++i) {
        const SuiteImport &row = main_[i];
        if (row.suiteSlot == nullptr || SlotValue(row.suiteSlot) == nullptr) continue;
        if (!ReleaseFrom(row)) return;
    }
    if (Terminator()->suiteVersion != kOptionalSuitesFollow || optionalAcquired == 0) return;
    for (const SuiteImport *row = Terminator() + 1; row->suiteName != nullptr; ++row) {
        if (row->suiteSlot == nullptr || SlotValue(row->suiteSlot) == nullptr) continue;
        const bool released = ReleaseFrom(*row);
        --optionalAcquired;
        if (optionalAcquired == 0 || !released) return;
    }
}

SuiteSet *NewSuiteSet() noexcept {
    void *memory = AllocateModuleMemory(sizeof(SuiteSet));
    if (memory == nullptr) return nullptr;
    return new (memory) SuiteSet();
}

void DeleteSuiteSet(SuiteSet *set) noexcept {
    if (set == nullptr) return;
    set->~SuiteSet();
    FreeModuleMemory(set);
}
