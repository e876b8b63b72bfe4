/*
 * Hands out malloc blocks with guard bytes on either side and keeps its bookkeeping in maps
 * outside them, so an overrun does not destroy the record needed to report it. A block's user
 * address is its key in live_ until Free moves it to freed_, which lets a second free be told from
 * a foreign pointer. Damage is found by counting changed guard bytes, either at Free or when
 * CheckGuards is called.
 */
#include "core/block_allocator.h"

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/host_codes.h"

namespace vx {

namespace {

// Guards are a multiple of the strictest alignment, so the module's block stays aligned.
constexpr size_t kGuardBytes = 16;
constexpr unsigned char kGuardByte = 0xFD;
constexpr unsigned char kFreshByte = 0xCD;  // new blocks: uninitialised reads show up as a pattern
constexpr unsigned char kFreedByte = 0xDD;  // freed blocks: use after free shows up as a pattern
// Limits the memory spent on addresses remembered for double-free reports.
constexpr size_t kFreedRemembered = 4096;

size_t CountDamaged(const unsigned char *guard) {
    size_t damaged = 0;
    for (size_t i = 0; i < kGuardBytes; ++i)
        if (guard[i] != kGuardByte) ++damaged;
    return damaged;
}

std::string Address(const void *pointer) {
    char text[32];
    std::snprintf(text, sizeof text, "%p", pointer);
    return text;
}

std::string BlockName(uint64_t serial, uint32_t size, const void *address) {
    return "block #" + std::to_string(serial) + " (" + std::to_string(size) + " bytes at " + Address(address) + ")";
}

}  // namespace

BlockAllocator::~BlockAllocator() {
    // Blocks the module never freed are released here, through base, because the user address lies
    // inside the allocation.
    for (auto &[address, record] : live_) std::free(record.base);
}

VxErr BlockAllocator::Allocate(uint32_t size, void **block) {
    if (!block) return kHostErrBadArgument;
    if (size_t(size) > SIZE_MAX - 2 * kGuardBytes) return kHostErrNoMemory;  // 32-bit targets
    // A request for 100 bytes allocates 132: guard at 0 to 15, user bytes at 16 to 115, guard at
    // 116 to 131. A request for 0 still yields an address of its own.
    size_t total = size_t(size) + 2 * kGuardBytes;
    auto *base = static_cast<unsigned char *>(std::malloc(total));
    if (!base) return kHostErrNoMemory;
    std::memset(base, kGuardByte, kGuardBytes);
    std::memset(base + kGuardBytes, kFreshByte, size);
    std::memset(base + kGuardBytes + size, kGuardByte, kGuardBytes);
    void *user = base + kGuardBytes;
    live_[user] = Record{base, size, nextSerial_++};
    freed_.erase(user);  // the address is live again; a later free of it is no double free
    stats_.liveBlocks++;
    // The byte counts cover what was asked for, without the guards.
    stats_.liveBytes += size;
    stats_.highWaterBytes = std::max(stats_.highWaterBytes, stats_.liveBytes);
    stats_.totalAllocations++;
    *block = user;
    return 0;
}

VxErr BlockAllocator::Free(void *block, std::string *problem) {
    // The pointer is just a lookup key until it is found in live_, so a foreign or stale address
    // is never read through.
    auto it = live_.find(block);
    if (it == live_.end()) {
        auto freed = freed_.find(block);
        std::string what = freed != freed_.end()
                               ? "double free of block #" + std::to_string(freed->second) + " at " + Address(block)
                               : Address(block) + " is not a block of this host";
        if (problem) *problem = what;
        return kHostErrBadArgument;
    }
    // Copied, because the size and serial are still needed after the map entry is erased.
    Record record = it->second;
    const unsigned char *user = record.base + kGuardBytes;
    // Both guards are counted before the fill below, which overwrites them along with the block.
    size_t before = CountDamaged(record.base);
    size_t after = CountDamaged(user + record.size);
    if (problem) {
        problem->clear();
        if (before || after)
            *problem = BlockName(record.serial, record.size, user) + " was overrun: " + std::to_string(before) +
                       " guard bytes before it and " + std::to_string(after) + " after it were overwritten";
    }
    std::memset(record.base, kFreedByte, size_t(record.size) + 2 * kGuardBytes);
    std::free(record.base);
    live_.erase(it);
    // At the limit the whole history is dropped rather than its oldest entry. A second free of a
    // block from before that is still refused, but reported as not being a block of this host.
    if (freed_.size() >= kFreedRemembered) freed_.clear();
    freed_[block] = record.serial;
    stats_.liveBlocks--;
    stats_.liveBytes -= record.size;
    stats_.totalFrees++;
    return 0;
}

std::vector<BlockInfo> BlockAllocator::LiveBlocks() const {
    std::vector<BlockInfo> blocks;
    blocks.reserve(live_.size());
    for (const auto &[address, record] : live_) blocks.push_back({address, record.size, record.serial});
    // The map has no useful order; sorting by serial lists blocks in the order they were
    // allocated, the same way on each call.
    std::sort(blocks.begin(), blocks.end(), [](const BlockInfo &a, const BlockInfo &b) { return a.serial < b.serial; });
    return blocks;
}

std::vector<std::string> BlockAllocator::CheckGuards() const {
    std::vector<BlockInfo> blocks = LiveBlocks();
    std::vector<std::string> damaged;
    for (const BlockInfo &info : blocks) {
        // The address comes from live_ itself a moment earlier, so at() finds it.
        const Record &record = live_.at(info.address);
        size_t before = CountDamaged(record.base);
        size_t after = CountDamaged(record.base + kGuardBytes + record.size);
        if (before || after)
            damaged.push_back(BlockName(record.serial, record.size, info.address) + " was overrun: " +
                              std::to_string(before) + " guard bytes before it and " + std::to_string(after) +
                              " after it were overwritten");
    }
    return damaged;
}

}  // namespace vx
