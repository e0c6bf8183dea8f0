#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include <sanitizer/asan_interface.h>

namespace tarn::slicer {

// The memory chunks that the block pools of one thread released, kept (up to a bound) for the
// next pools of the thread to take, so that the many short-lived graphs of a slicing task reuse
// memory that is mapped already. Freed when the thread ends.
class BlockPoolChunks {
public:
    using Chunk = std::unique_ptr<std::byte[]>;

    // A chunk of the size: a cached one of exactly that size, else a new one.
    static Chunk take(std::size_t bytes);
    // Keeps the chunk for the thread's next pools while the cache stays within its bound, else
    // frees it.
    static void give(std::size_t bytes, Chunk chunk);
};

// Equally sized memory blocks carved from chunks that grow with use: a freed block is reused by
// the next allocation, and every chunk is released with the pool (to the thread's chunk cache).
// Objects placed in the blocks are constructed and destroyed by the pool's owner. Not
// thread-safe: it belongs to one owner.
class BlockPool {
public:
    // Blocks of blockSize bytes at multiples of alignment (at least that of a pointer), which
    // the objects placed in them need (a power of two, at most that of std::max_align_t).
    explicit BlockPool(std::size_t blockSize, std::size_t alignment = alignof(std::max_align_t))
        : mBlockSize(roundUp(std::max(blockSize, sizeof(FreeBlock)), std::max(alignment, alignof(FreeBlock))))
    {
    }
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;
    ~BlockPool()
    {
        for (auto& [bytes, chunk] : mChunks) {
            ASAN_UNPOISON_MEMORY_REGION(chunk.get(), bytes);
            BlockPoolChunks::give(bytes, std::move(chunk));
        }
    }

    void* allocate()
    {
        if (mFree) {
            FreeBlock* block = mFree;
            ASAN_UNPOISON_MEMORY_REGION(block, mBlockSize);
            mFree = block->next;
            return block;
        }
        if (mCursor == mEnd) {
            // Chunks double from a few blocks, so that a small graph takes little memory: most
            // graphs are the outline graphs of small polygons, kept with their polygon.
            const std::size_t blocks =
                std::min<std::size_t>(maxChunkBlocks, firstChunkBlocks << std::min<std::size_t>(mChunks.size(), 10));
            mChunks.emplace_back(blocks * mBlockSize, BlockPoolChunks::take(blocks * mBlockSize));
            mCursor = mChunks.back().second.get();
            mEnd = mCursor + blocks * mBlockSize;
        }
        void* block = mCursor;
        mCursor += mBlockSize;
        return block;
    }
    std::size_t blockSize() const { return mBlockSize; }
    void deallocate(void* p)
    {
        auto* block = static_cast<FreeBlock*>(p);
        block->next = mFree;
        mFree = block;
        // A freed block is no one's until it is handed out again: the address sanitizer reports
        // any use of it.
        ASAN_POISON_MEMORY_REGION(block, mBlockSize);
    }

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    static constexpr std::size_t roundUp(std::size_t bytes, std::size_t alignment)
    {
        return (bytes + alignment - 1) / alignment * alignment;
    }
    static constexpr std::size_t firstChunkBlocks = 4;
    static constexpr std::size_t maxChunkBlocks = 4096;

    std::size_t mBlockSize;
    // Each chunk with its size in bytes.
    std::vector<std::pair<std::size_t, BlockPoolChunks::Chunk>> mChunks;
    FreeBlock* mFree = nullptr;
    std::byte* mCursor = nullptr;
    std::byte* mEnd = nullptr;
};

// An allocator for the nodes of a node-based container: single objects come from a block pool
// that the allocator makes on first use and shares with its copies (the pool lives while any of
// them does), arrays from the heap. A container copied or moved from keeps no share of the pool,
// so that two containers never use one pool. Like the pool, for one thread at a time.
template <typename V>
class PoolAllocator {
public:
    using value_type = V;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;
    using is_always_equal = std::false_type;

    PoolAllocator() = default;
    template <typename U>
    PoolAllocator(const PoolAllocator<U>& other) : mPool(other.mPool)
    {
    }
    PoolAllocator select_on_container_copy_construction() const { return PoolAllocator(); }

    V* allocate(std::size_t n)
    {
        if (n != 1)
            return std::allocator<V>().allocate(n);
        if (!mPool)
            mPool = std::make_shared<BlockPool>(sizeof(V), alignof(V));
        if (mPool->blockSize() < sizeof(V))
            return std::allocator<V>().allocate(n);
        return static_cast<V*>(mPool->allocate());
    }
    void deallocate(V* p, std::size_t n)
    {
        if (n != 1 || !mPool || mPool->blockSize() < sizeof(V))
            std::allocator<V>().deallocate(p, n);
        else
            mPool->deallocate(p);
    }

    template <typename U>
    bool operator==(const PoolAllocator<U>& other) const
    {
        return mPool == other.mPool;
    }

private:
    template <typename U>
    friend class PoolAllocator;

    std::shared_ptr<BlockPool> mPool;
};

} // namespace tarn::slicer
