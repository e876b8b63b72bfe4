// The suites the host offers, by name and version, with a count of live
// acquisitions per suite so that what a module keeps can be reported.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "host/vx_abi.h"

namespace vx {

class SuiteRegistry {
public:
    struct Held {
        std::string name;
        int32_t version;
        int count;
    };

    // table must outlive the registry; offering the same name and version twice replaces the table.
    void Offer(const std::string &name, int32_t version, const void *table);
    bool Offers(const std::string &name, int32_t version) const;
    const void *Table(const std::string &name, int32_t version) const;
    // Counts the acquisition; kHostErrSuiteUnavailable when not offered.
    VxErr Acquire(const std::string &name, int32_t version, const void **table);
    // kHostErrBadState when the suite is not held.
    VxErr Release(const std::string &name, int32_t version);
    int AcquisitionCount(const std::string &name, int32_t version) const;
    // Every suite with a nonzero count, in name/version order.
    std::vector<Held> HeldSuites() const;
    std::vector<std::pair<std::string, int32_t>> Offered() const;

private:
    struct Entry {
        const void *table = nullptr;
        int count = 0;
    };
    std::map<std::pair<std::string, int32_t>, Entry> suites_;
};

}  // namespace vx
