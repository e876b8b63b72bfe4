// The block allocator's accounting and its detection of the module's memory faults.
#include <gtest/gtest.h>

#include <cstring>

#include "core/block_allocator.h"
#include "core/host_codes.h"

namespace vx {
namespace {

TEST(BlockAllocator, CountsLiveBytesAndKeepsTheHighWater) {
    BlockAllocator blocks;
    void *a = nullptr, *b = nullptr, *c = nullptr;
    ASSERT_EQ(blocks.Allocate(100, &a), 0);
    ASSERT_EQ(blocks.Allocate(50, &b), 0);
    std::string problem;
    ASSERT_EQ(blocks.Free(a, &problem), 0);
    EXPECT_EQ(problem, "");
    ASSERT_EQ(blocks.Allocate(10, &c), 0);

    // The live bytes go from 100 to 150, down to 50 after the first free and up to 60. The high
    // water stays at the peak of 150, while the totals count calls and do not fall when a block is
    // freed.
    BlockStats stats = blocks.Stats();
    EXPECT_EQ(stats.liveBlocks, 2u);
    EXPECT_EQ(stats.liveBytes, 60u);
    EXPECT_EQ(stats.highWaterBytes, 150u);
    EXPECT_EQ(stats.totalAllocations, 3u);
    EXPECT_EQ(stats.totalFrees, 1u);

    std::vector<BlockInfo> live = blocks.LiveBlocks();
    ASSERT_EQ(live.size(), 2u);
    // Live blocks are listed in the order of their allocation. Serials are not given out again, so
    // after block 1 is freed the list holds 2 and 3.
    EXPECT_EQ(live[0].address, b);
    EXPECT_EQ(live[0].size, 50u);
    EXPECT_EQ(live[0].serial, 2u);
    EXPECT_EQ(live[1].address, c);
    EXPECT_EQ(live[1].serial, 3u);
}

TEST(BlockAllocator, BlocksAreAlignedWritableAndDistinct) {
    BlockAllocator blocks;
    void *a = nullptr, *b = nullptr, *empty = nullptr;
    ASSERT_EQ(blocks.Allocate(24, &a), 0);
    ASSERT_EQ(blocks.Allocate(24, &b), 0);
    // A request for zero bytes succeeds and gives a block that can be freed like another, so
    // callers need no special case for it.
    ASSERT_EQ(blocks.Allocate(0, &empty), 0);
    EXPECT_NE(a, b);
    // The block must suit every standard type, as memory from malloc does, so guard bytes placed
    // in front of it may not shift it off that alignment.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % alignof(std::max_align_t), 0u);
    std::memset(a, 0x11, 24);
    std::memset(b, 0x22, 24);
    // Both blocks were filled to their last byte, so this shows that the full size asked for may
    // be written without touching a guard.
    EXPECT_TRUE(blocks.CheckGuards().empty());
    EXPECT_EQ(blocks.Free(empty, nullptr), 0);
}

TEST(BlockAllocator, ReportsADoubleFreeByItsBlockNumber) {
    BlockAllocator blocks;
    void *a = nullptr;
    ASSERT_EQ(blocks.Allocate(8, &a), 0);
    ASSERT_EQ(blocks.Free(a, nullptr), 0);
    std::string problem;
    // The allocator still knows the number of a block after it is freed, which lets it tell a
    // double free from a foreign pointer.
    EXPECT_EQ(blocks.Free(a, &problem), kHostErrBadArgument);
    EXPECT_NE(problem.find("double free of block #1"), std::string::npos) << problem;
    // The refused second free is not counted, so the total stays at 1.
    EXPECT_EQ(blocks.Stats().totalFrees, 1u);
}

TEST(BlockAllocator, RefusesAPointerItNeverGaveOut) {
    BlockAllocator blocks;
    void *a = nullptr;
    ASSERT_EQ(blocks.Allocate(32, &a), 0);
    int onTheStack = 0;
    std::string problem;
    // The address is looked up, not followed: memory in front of a foreign pointer cannot be
    // relied on to hold anything of the allocator's.
    EXPECT_EQ(blocks.Free(&onTheStack, &problem), kHostErrBadArgument);
    EXPECT_NE(problem.find("is not a block of this host"), std::string::npos) << problem;
    // A pointer into a live block is not the block either, and the block stays live.
    EXPECT_EQ(blocks.Free(static_cast<char *>(a) + 4, &problem), kHostErrBadArgument);
    EXPECT_EQ(blocks.Stats().liveBlocks, 1u);
}

struct OverrunCase {
    const char *name;
    int offset;  // relative to the block's start
    // A part of the expected message. It counts the damaged guard bytes on each side, so the test
    // also checks on which side the write was found.
    const char *damage;
};

class BlockOverrun : public testing::TestWithParam<OverrunCase> {};

TEST_P(BlockOverrun, IsFoundByTheGuardCheckAndReportedAtFree) {
    BlockAllocator blocks;
    void *block = nullptr;
    ASSERT_EQ(blocks.Allocate(16, &block), 0);
    // The block is 16 bytes long. Offset 16 is the first byte behind it, 31 the last of the 16
    // guard bytes there, and -1 the byte just in front. Writing 0 is noticed because the guard
    // bytes hold another value at these places.
    static_cast<unsigned char *>(block)[GetParam().offset] = 0;

    // The check covers live blocks and frees nothing, so the same damage can be reported again by
    // the free below.
    std::vector<std::string> damaged = blocks.CheckGuards();
    ASSERT_EQ(damaged.size(), 1u);
    EXPECT_NE(damaged[0].find("block #1"), std::string::npos) << damaged[0];
    EXPECT_NE(damaged[0].find(GetParam().damage), std::string::npos) << damaged[0];

    std::string problem;
    // Result and problem are separate answers here: a damaged block is freed with result 0, so a
    // caller that looks at the result alone does not learn of the overrun.
    EXPECT_EQ(blocks.Free(block, &problem), 0);  // the block is gone all the same
    EXPECT_NE(problem.find(GetParam().damage), std::string::npos) << problem;
    EXPECT_EQ(blocks.Stats().liveBlocks, 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, BlockOverrun,
                         testing::Values(OverrunCase{"OneAfterTheEnd", 16, "0 guard bytes before it and 1 after it"},
                                         OverrunCase{"LastGuardByte", 31, "0 guard bytes before it and 1 after it"},
                                         OverrunCase{"OneBeforeTheStart", -1, "1 guard bytes before it and 0 after"}),
                         [](const auto &info) { return info.param.name; });

TEST(BlockAllocator, RefusesANullPlaceForThePointer) {
    BlockAllocator blocks;
    EXPECT_EQ(blocks.Allocate(8, nullptr), kHostErrBadArgument);
    // A request with no place for the pointer is turned away before a block is made, since nobody
    // could ever free it.
    EXPECT_EQ(blocks.Stats().totalAllocations, 0u);
}

TEST(BlockAllocator, ANewBlockAtAFreedAddressIsNoDoubleFree) {
    BlockAllocator blocks;
    // malloc hands the same address out again; the allocator must forget the old free then.
    for (int i = 0; i < 64; ++i) {
        void *block = nullptr;
        ASSERT_EQ(blocks.Allocate(40, &block), 0);
        std::string problem;
        // If the earlier free of an address were still remembered after it is handed out again, a
        // correct free in a later round would be reported as a double free.
        ASSERT_EQ(blocks.Free(block, &problem), 0) << "round " << i << ": " << problem;
    }
}

}  // namespace
}  // namespace vx
