/*
 * Keeps the free blocks of the active chunks in one linked list. reserve only obtains a chunk and
 * notes its block count in the chunk's first bytes; activate reads that count and puts the chunk's
 * first block on the list, where the block's link overwrites it. allocate activates further chunks
 * through expand while no block is free, then threads one more block of the active chunk and takes
 * the list's head. deallocate puts a block back at the head, so the block returned last is handed
 * out first.
 */
#include "core/MemoryPool.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>

#include "core/Assert.h"

namespace tarn {

namespace {

// Blocks need not be aligned for a pointer, so links and counts are copied bytewise.
unsigned char* memoryPoolLink(const unsigned char* block)
{
    unsigned char* link = nullptr;
    std::memcpy(&link, block, sizeof link);
    return link;
}

void memoryPoolSetLink(unsigned char* block, unsigned char* link)
{
    std::memcpy(block, &link, sizeof link);
}

std::size_t memoryPoolCount(const unsigned char* chunk)
{
    std::uint64_t count = 0;
    std::memcpy(&count, chunk, sizeof count);
    return static_cast<std::size_t>(count);
}

// The count takes 8 bytes, which fit because no block is smaller and a chunk has at least one.
void memoryPoolSetCount(unsigned char* chunk, std::size_t count)
{
    const auto value = static_cast<std::uint64_t>(count);
    std::memcpy(chunk, &value, sizeof value);
}

// A free block holds one link; smaller requests get blocks of 8 bytes.
std::size_t memoryPoolBlockSize(std::size_t requested)
{
    // Larger sizes are not rounded up: a request of 5 gives 8, but 12 stays 12, which puts the
    // second block at offset 12.
    return requested < 9 ? 8 : requested;
}

} // namespace

MemoryPool::MemoryPool(std::size_t blockSize) : mBlockSize(memoryPoolBlockSize(blockSize))
{
}

MemoryPool::MemoryPool(std::size_t blockSize, std::size_t count) : MemoryPool(blockSize, count, nullptr)
{
}

MemoryPool::MemoryPool(std::size_t blockSize, std::size_t count, unsigned char* buffer)
    : MemoryPool(blockSize)
{
    // The buffer belongs to the pool from the call on, so it is released even when no chunk is
    // made of it.
    if (count == 0) {
        delete[] buffer;
        return;
    }
    reserve(count, buffer);
    activate(0);
}

MemoryPool::MemoryPool(MemoryPool&& other) noexcept
    : mBlockSize(other.mBlockSize)
    , mCapacity(std::exchange(other.mCapacity, 0))
    , mActiveCapacity(std::exchange(other.mActiveCapacity, 0))
    , mChunkSize(std::exchange(other.mChunkSize, 0))
    , mInitCount(std::exchange(other.mInitCount, 0))
    , mActiveChunk(std::exchange(other.mActiveChunk, 0))
    , mUsed(std::exchange(other.mUsed, 0))
    , mChunks(std::move(other.mChunks))
    , mHead(std::exchange(other.mHead, nullptr))
{
}

MemoryPool& MemoryPool::operator=(MemoryPool&& other) noexcept
{
    // Moving a pool onto itself would otherwise release the very chunks it is about to keep.
    if (this != &other) {
        releaseChunks();
        mBlockSize = other.mBlockSize;
        mCapacity = std::exchange(other.mCapacity, 0);
        mActiveCapacity = std::exchange(other.mActiveCapacity, 0);
        mChunkSize = std::exchange(other.mChunkSize, 0);
        mInitCount = std::exchange(other.mInitCount, 0);
        mActiveChunk = std::exchange(other.mActiveChunk, 0);
        mUsed = std::exchange(other.mUsed, 0);
        mChunks = std::move(other.mChunks);
        mHead = std::exchange(other.mHead, nullptr);
    }
    return *this;
}

MemoryPool::~MemoryPool()
{
    releaseChunks();
}

unsigned char* MemoryPool::makeChunk(std::size_t count) const
{
    // Tested by division because the product itself could wrap round and yield a chunk smaller
    // than its count says.
    if (count > std::numeric_limits<std::size_t>::max() / mBlockSize)
        throw std::length_error("MemoryPool chunk of " + std::to_string(count) + " blocks is too large");
    return new unsigned char[count * mBlockSize];
}

void MemoryPool::reserve(std::size_t count, unsigned char* buffer)
{
    if (mCapacity >= count) {
        delete[] buffer; // adopted, but not needed
        return;
    }
    // Only the shortfall is added: with a capacity of 4, reserve(10) makes a chunk of 6 blocks.
    const std::size_t added = count - mCapacity;
    unsigned char* chunk = buffer ? buffer : makeChunk(added);
    try {
        mChunks.push_back(chunk);
    } catch (...) {
        delete[] chunk;
        throw;
    }
    memoryPoolSetCount(chunk, added);
    mCapacity = count;
}

void MemoryPool::activate(std::size_t index)
{
    // Activating while blocks of the active chunks are still free would cut them off the free
    // list, so it is refused.
    if (!TARN_ASSERT_TEXT(activeFull(), "activeFull()", ""))
        return;
    // A chunk's count word becomes block 0's link on activation, so a chunk is activated once.
    if (!TARN_ASSERT(index < mChunks.size() && (mActiveCapacity == 0 || index > mActiveChunk),
                     "only a chunk that was never activated can be activated"))
        return;
    unsigned char* chunk = mChunks[index];
    mActiveChunk = index;
    mInitCount = 0;
    mChunkSize = memoryPoolCount(chunk);
    mActiveCapacity += mChunkSize;
    listPushFront(chunk);
}

void MemoryPool::expand()
{
    if (!TARN_ASSERT_TEXT(activeFull(), "activeFull()", ""))
        return;
    const std::size_t next = mActiveCapacity == 0 ? 0 : mActiveChunk + 1;
    if (next >= mChunks.size()) {
        if (mCapacity > std::numeric_limits<std::size_t>::max() / 2)
            throw std::length_error("MemoryPool cannot grow further");
        // Doubling makes the new chunk as large as all earlier ones together: a capacity of 4
        // becomes 8 through a chunk of 4.
        const std::size_t total = mActiveCapacity == 0 ? 1 : 2 * mCapacity;
        if (total > mCapacity)
            reserve(total);
    }
    activate(next);
}

void* MemoryPool::allocate()
{
    while (activeFull())
        expand();
    if (!TARN_ASSERT_TEXT(mHead != nullptr, "mHead.ptr() != nullptr", ""))
        throw std::logic_error("MemoryPool has no free block although its active chunks are not full");
    // Must come before the pop: the head may be the block whose link to its successor has not been
    // written yet.
    listIncrementalInit();
    unsigned char* block = mHead;
    ++mUsed;
    listPopFront();
    return block;
}

void MemoryPool::deallocate(void* block)
{
    if (!block)
        return;
    if (mUsed == 0)
        throw std::logic_error("MemoryPool is empty, there is nothing to deallocate");
    // The link overwrites the first bytes of the block, so its contents are lost from here on.
    listPushFront(static_cast<unsigned char*>(block));
    --mUsed;
}

// The block size stays, so the pool can be used again and then grows from one block.
void MemoryPool::clear()
{
    releaseChunks();
    mChunks.clear();
    mCapacity = 0;
    mActiveCapacity = 0;
    mChunkSize = 0;
    mInitCount = 0;
    mActiveChunk = 0;
    mUsed = 0;
    mHead = nullptr;
}

// Leaves the released pointers in mChunks; callers that live on must empty or replace the array.
void MemoryPool::releaseChunks()
{
    for (unsigned char* chunk : mChunks)
        delete[] chunk;
}

void MemoryPool::listPushFront(unsigned char* block)
{
    memoryPoolSetLink(block, mHead);
    mHead = block;
}

void MemoryPool::listPopFront()
{
    mHead = memoryPoolLink(mHead);
}

// Threads block mInitCount to its neighbour, one per allocation, so activating a large chunk costs
// no walk over it. In a chunk of 3, the first call links block 0 to 1, the second 1 to 2, and the
// third ends the list at 2; later calls do nothing.
void MemoryPool::listIncrementalInit()
{
    TARN_ASSERT_TEXT(!activeFull(), "!activeFull()", "");
    if (mInitCount >= mChunkSize)
        return;
    unsigned char* chunk = mChunks[mActiveChunk];
    unsigned char* block = chunk + mInitCount * mBlockSize;
    unsigned char* next = mInitCount + 1 < mChunkSize ? block + mBlockSize : nullptr;
    memoryPoolSetLink(block, next);
    ++mInitCount;
}

} // namespace tarn
