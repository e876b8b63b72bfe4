// The record of every host call the module makes: tests assert on it and
// --trace prints it as it grows.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "host/vx_abi.h"

namespace vx {

struct JournalEntry {
    uint64_t sequence = 0;
    std::string suite;      // "VX Art Suite", "Basic Suite", "Kiva Dialog Suite", ...
    std::string operation;  // "NewArt"
    std::string arguments;  // "type=2 placement=2 reference=art#12.1"
    VxErr result = 0;
    std::string problem;    // nonempty when the call misused the host (stale reference, unpaired leave, ...)
    bool injected = false;  // the result came from fault injection
    std::string note;       // what an operation that answers a value answered ("item#3.1", "1")
};

class Journal {
public:
    void Add(JournalEntry entry);
    const std::vector<JournalEntry> &Entries() const { return entries_; }
    void Clear();
    // Number of recorded calls of suite/operation (an empty suite matches any).
    size_t Count(const std::string &suite, const std::string &operation) const;
    // Entries with a problem, oldest first.
    std::vector<JournalEntry> Problems() const;
    // When set, each entry is also printed there as it is added.
    void SetEcho(std::ostream *echo) { echo_ = echo; }

private:
    std::vector<JournalEntry> entries_;
    uint64_t next_ = 1;
    std::ostream *echo_ = nullptr;
};

// One line: "#12 VX Art Suite.NewArt(type=2 placement=2 reference=art#3.1) -> 0".
std::string FormatEntry(const JournalEntry &entry);

}  // namespace vx
