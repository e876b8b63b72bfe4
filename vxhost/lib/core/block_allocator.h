// The host's block allocator: memory the module keeps across unloads of its
// code. Each block has guard bytes on both sides; double frees, foreign
// pointers and overruns are detected and reported, never followed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/vx_abi.h"

namespace vx {

struct BlockStats {
    size_t liveBlocks = 0;
    size_t liveBytes = 0;
    size_t highWaterBytes = 0;
    size_t totalAllocations = 0;
    size_t totalFrees = 0;
};

struct BlockInfo {
    const void *address;
    uint32_t size;
    uint64_t serial;  // 1 for the first block ever allocated
};

class BlockAllocator {
public:
    ~BlockAllocator();
    VxErr Allocate(uint32_t size, void **block);
    // kHostErrBadArgument for a pointer that is not a live block (double free, foreign);
    // problem then says which. An overrun block is freed, answers 0 (it is gone) and
    // problem describes the damage; problem is empty after a clean free.
    VxErr Free(void *block, std::string *problem);
    BlockStats Stats() const { return stats_; }
    std::vector<BlockInfo> LiveBlocks() const;
    // One sentence per live block whose guard bytes were overwritten.
    std::vector<std::string> CheckGuards() const;

private:
    struct Record {
        unsigned char *base;  // start of the leading guard
        uint32_t size;
        uint64_t serial;
    };
    std::unordered_map<const void *, Record> live_;
    std::unordered_map<const void *, uint64_t> freed_;  // recently freed user pointers, for double-free reports
    BlockStats stats_;
    uint64_t nextSerial_ = 1;
};

}  // namespace vx
