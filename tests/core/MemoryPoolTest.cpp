/*
 * Checks MemoryPool, which hands out blocks of one size from chunks it adds as needed. The tests
 * follow three numbers, the chunk count, the capacity in blocks and the blocks in use, and collect
 * addresses in a set to show that no block is given out twice. They also cover buffers passed in
 * by the caller, moves, and misuse, which ends in an exception or a logged assertion.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <stdexcept>
#include <vector>

#include "LogCapture.h"
#include "core/MemoryPool.h"

namespace tarn {
namespace {

TEST(MemoryPool, SmallBlocksHoldALink)
{
    // A free block stores the link to the next one, so sizes below 8 are raised to 8. Larger sizes
    // stay as given: 9 is not rounded up.
    for (std::size_t size = 0; size <= 8; ++size)
        EXPECT_EQ(MemoryPool(size).blockSize(), 8u) << size;
    EXPECT_EQ(MemoryPool(9).blockSize(), 9u);
}

TEST(MemoryPool, EmptyPoolGrowsByDoubling)
{
    MemoryPool pool(9);
    // A full pool adds a chunk as large as its capacity. The third block finds 2 of 2 in use, so a
    // third chunk brings the capacity to 4; the fifth and ninth lead to 8 and 16.
    const std::size_t expectedChunks[] = {1, 2, 3, 3, 4, 4, 4, 4, 5};
    const std::size_t expectedCapacity[] = {1, 2, 4, 4, 8, 8, 8, 8, 16};
    std::set<void*> blocks;
    for (std::size_t i = 0; i < 9; ++i) {
        void* block = pool.allocate();
        std::memset(block, int(i), pool.blockSize()); // the whole block is usable
        blocks.insert(block);
        EXPECT_EQ(pool.chunkCount(), expectedChunks[i]) << i;
        EXPECT_EQ(pool.capacity(), expectedCapacity[i]) << i;
    }
    EXPECT_EQ(blocks.size(), 9u);
    EXPECT_EQ(pool.used(), 9u);
}

TEST(MemoryPool, ReservedChunksAreUsedBeforeNewOnes)
{
    MemoryPool pool(16, 4);
    // The argument is the total wanted, so the second chunk holds only the 10 - 4 = 6 missing
    // blocks.
    pool.reserve(10);
    pool.reserve(5); // below the capacity: nothing
    EXPECT_EQ(pool.chunkCount(), 2u);
    std::set<void*> blocks;
    for (int i = 0; i < 10; ++i)
        blocks.insert(pool.allocate());
    EXPECT_EQ(pool.chunkCount(), 2u);
    EXPECT_EQ(pool.capacity(), 10u);
    blocks.insert(pool.allocate());
    EXPECT_EQ(pool.chunkCount(), 3u);
    EXPECT_EQ(pool.capacity(), 20u);
    EXPECT_EQ(blocks.size(), 11u);
}

TEST(MemoryPool, FreedBlocksComeBackLastInFirstOut)
{
    MemoryPool pool(24, 8);
    void* a = pool.allocate();
    void* b = pool.allocate();
    void* c = pool.allocate();
    pool.deallocate(a);
    pool.deallocate(c);
    // The block freed last, c, is returned first and then a. b was never freed, so the next
    // allocation must differ from it.
    EXPECT_EQ(pool.allocate(), c);
    EXPECT_EQ(pool.allocate(), a);
    void* d = pool.allocate();
    EXPECT_NE(d, b);
    EXPECT_EQ(pool.used(), 4u);
}

TEST(MemoryPool, DeallocateChecksForHandedOutBlocks)
{
    MemoryPool pool(8);
    // Null is ignored even by a pool without blocks, while another pointer throws there.
    pool.deallocate(nullptr);
    EXPECT_THROW(pool.deallocate(&pool), std::logic_error);
    try {
        pool.deallocate(&pool);
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "MemoryPool is empty, there is nothing to deallocate");
    }
    void* block = pool.allocate();
    pool.deallocate(block);
    EXPECT_EQ(pool.used(), 0u);
}

TEST(MemoryPool, ClearStartsOver)
{
    MemoryPool pool(12, 3);
    for (int i = 0; i < 5; ++i)
        pool.allocate();
    pool.clear();
    EXPECT_EQ(pool.capacity(), 0u);
    EXPECT_EQ(pool.chunkCount(), 0u);
    EXPECT_EQ(pool.blockSize(), 12u);
    // After clear() the initial size of 3 no longer counts. The pool grows from nothing, by one
    // block and then another.
    pool.allocate();
    pool.allocate();
    EXPECT_EQ(pool.capacity(), 2u);
    EXPECT_EQ(pool.chunkCount(), 2u);
}

TEST(MemoryPool, AdoptsBuffersAndMoves)
{
    // The pool takes over the array, which must hold the stated number of blocks: 2 * 8 = 16
    // bytes.
    MemoryPool pool(8, 2, new unsigned char[16]);
    void* first = pool.allocate();
    // This buffer supplies only the blocks missing up to 4, which is again 2 * 8 bytes.
    pool.reserve(4, new unsigned char[16]);
    pool.reserve(2, new unsigned char[8]); // not needed: released at once
    MemoryPool moved(std::move(pool));
    EXPECT_EQ(moved.used(), 1u);
    EXPECT_EQ(pool.capacity(), 0u);
    std::set<void*> blocks{first};
    for (int i = 0; i < 3; ++i)
        blocks.insert(moved.allocate());
    EXPECT_EQ(blocks.size(), 4u);
    EXPECT_EQ(moved.chunkCount(), 2u);
    pool = std::move(moved);
    EXPECT_EQ(pool.used(), 4u);
    MemoryPool none(8, 0);
    EXPECT_EQ(none.chunkCount(), 0u);
}

TEST(MemoryPool, ActivationOutOfOrderIsRefused)
{
    test::LogCapture log;
    MemoryPool pool(8, 2);
    void* a = pool.allocate();
    pool.reserve(4);
    pool.activate(1); // a block of chunk 0 is still free
    EXPECT_EQ(log.count("Assertion failed [activeFull()] : "), 1);
    pool.allocate();
    pool.activate(0); // full now, but chunk 0 was activated before
    EXPECT_EQ(log.count("Assertion failed"), 2);
    std::set<void*> blocks;
    pool.deallocate(a);
    // The refused calls must not have disturbed the free blocks. These four are the returned one,
    // two from the reserved chunk and one from a new chunk; with the block still in use that makes
    // 5.
    for (int i = 0; i < 4; ++i)
        blocks.insert(pool.allocate());
    EXPECT_EQ(blocks.size(), 4u);
    EXPECT_EQ(pool.used(), 5u);
}

} // namespace
} // namespace tarn
