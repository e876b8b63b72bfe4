/*
 * Keeps one entry per name and version, holding the suite's table and its count of live
 * acquisitions. Acquire raises the count and hands out the table; Release lowers it and refuses to
 * go below 0. Both work on the same map, whose key order gives HeldSuites and Offered their
 * sorting.
 */
#include "core/suite_registry.h"

#include "core/host_codes.h"

namespace vx {

void SuiteRegistry::Offer(const std::string &name, int32_t version, const void *table) {
    // Only the table changes, so acquisitions already counted survive a replacement. Offering a
    // null table withdraws the suite: Acquire then refuses it, while Release still accepts what is
    // held.
    suites_[{name, version}].table = table;
}

bool SuiteRegistry::Offers(const std::string &name, int32_t version) const {
    auto it = suites_.find({name, version});
    return it != suites_.end() && it->second.table;
}

const void *SuiteRegistry::Table(const std::string &name, int32_t version) const {
    auto it = suites_.find({name, version});
    return it == suites_.end() ? nullptr : it->second.table;
}

VxErr SuiteRegistry::Acquire(const std::string &name, int32_t version, const void **table) {
    auto it = suites_.find({name, version});
    // On refusal neither the count nor *table is touched.
    if (it == suites_.end() || !it->second.table) return kHostErrSuiteUnavailable;
    ++it->second.count;
    if (table) *table = it->second.table;
    return 0;
}

VxErr SuiteRegistry::Release(const std::string &name, int32_t version) {
    auto it = suites_.find({name, version});
    if (it == suites_.end() || it->second.count == 0) return kHostErrBadState;
    --it->second.count;
    return 0;
}

int SuiteRegistry::AcquisitionCount(const std::string &name, int32_t version) const {
    auto it = suites_.find({name, version});
    return it == suites_.end() ? 0 : it->second.count;
}

std::vector<SuiteRegistry::Held> SuiteRegistry::HeldSuites() const {
    std::vector<Held> held;
    for (const auto &[key, entry] : suites_)
        if (entry.count) held.push_back({key.first, key.second, entry.count});
    return held;
}

std::vector<std::pair<std::string, int32_t>> SuiteRegistry::Offered() const {
    std::vector<std::pair<std::string, int32_t>> offered;
    for (const auto &[key, entry] : suites_)
        if (entry.table) offered.push_back(key);
    return offered;
}

}  // namespace vx
