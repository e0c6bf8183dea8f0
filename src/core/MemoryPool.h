#pragma once

#include <cstddef>

#include "core/DynamicArray.h"

namespace tarn {

// Hands out fixed-size blocks of raw memory in constant time. Memory comes in chunks of many
// blocks; free blocks form a singly linked list whose links live in the blocks themselves; a newly
// activated chunk is threaded into that list one block per allocation, and the pool grows by
// doubling its capacity. Blocks are aligned only as far as the block size allows. Not thread-safe:
// the owner uses a pool from one thread at a time.
class MemoryPool {
public:
    explicit MemoryPool(std::size_t blockSize);
    // A first chunk of count blocks, made and activated at once (none for a count of 0).
    MemoryPool(std::size_t blockSize, std::size_t count);
    // The same with a buffer of at least count blocks made with array new, which the pool adopts
    // and releases with array delete; with a null buffer the pool makes one.
    MemoryPool(std::size_t blockSize, std::size_t count, unsigned char* buffer);
    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;
    MemoryPool(MemoryPool&& other) noexcept;
    MemoryPool& operator=(MemoryPool&& other) noexcept;
    ~MemoryPool();

    // Raises the capacity to count blocks with one more chunk, activated once the active ones are
    // full; nothing when the capacity is count or more already.
    void reserve(std::size_t count, unsigned char* buffer = nullptr);
    // Makes a chunk that has not been activated yet the active chunk. Both refuse (with a failed
    // check logged) while blocks of the active chunks are still free.
    void activate(std::size_t index);
    // Activates the next chunk, making one first when none is left: 1, 1, 2, 4, ... blocks.
    void expand();

    // A block of blockSize() uninitialised bytes.
    void* allocate();
    // Gives a block of this pool back; null is ignored; std::logic_error when nothing is handed
    // out.
    void deallocate(void* block);
    // Releases every chunk; blocks handed out before become invalid.
    void clear();

    std::size_t blockSize() const { return mBlockSize; }
    std::size_t capacity() const { return mCapacity; }
    std::size_t used() const { return mUsed; }
    std::size_t chunkCount() const { return mChunks.size(); }

private:
    bool activeFull() const { return mUsed >= mActiveCapacity; }
    unsigned char* makeChunk(std::size_t count) const;
    void releaseChunks();
    void listPushFront(unsigned char* block);
    void listPopFront();
    void listIncrementalInit();

    std::size_t mBlockSize;
    std::size_t mCapacity = 0;
    std::size_t mActiveCapacity = 0;
    std::size_t mChunkSize = 0;
    std::size_t mInitCount = 0;
    std::size_t mActiveChunk = 0;
    std::size_t mUsed = 0;
    DynamicArray<unsigned char*> mChunks;
    unsigned char* mHead = nullptr;
};

} // namespace tarn
