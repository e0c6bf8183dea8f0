#include "geometry/PathRefPolyBlocks.h"

#include <atomic>
#include <cstdint>
#include <new>

namespace tarn::slicer::pathRefPolyBlocks {

namespace {

constexpr std::size_t blocksAlign = blockAlignment;
static_assert(alignof(std::atomic<std::uint64_t>) <= blocksAlign);
constexpr std::size_t blocksChunkBytes = 64 * 1024;

constexpr std::size_t blocksRound(std::size_t n)
{
    return (n + blocksAlign - 1) / blocksAlign * blocksAlign;
}

// While a thread cuts blocks from a chunk, the chunk's count stands at this less the blocks freed
// since it was started; the thread hands it over by taking off this less the blocks it cut, which
// leaves the number of blocks still out.
constexpr std::uint64_t blocksOwnerShare = std::uint64_t{1} << 62;

struct BlocksChunk {
    std::atomic<std::uint64_t> count{blocksOwnerShare};
    // Touched only by the thread that cuts from the chunk.
    std::size_t used = 0;
    std::uint64_t cut = 0;
};

// Each block is preceded by this: its chunk, or null for a block of its own.
struct BlocksHeader {
    BlocksChunk* chunk;
};

constexpr std::size_t blocksHeaderBytes = blocksRound(sizeof(BlocksHeader));
constexpr std::size_t blocksChunkStart = blocksRound(sizeof(BlocksChunk));

void blocksDrop(BlocksChunk* chunk, std::uint64_t share) noexcept
{
    if (chunk->count.fetch_sub(share, std::memory_order_acq_rel) == share) {
        chunk->~BlocksChunk();
        ::operator delete(chunk);
    }
}

// The chunk the thread cuts from; handed over when the thread ends.
struct BlocksCurrent {
    BlocksChunk* chunk = nullptr;
    ~BlocksCurrent()
    {
        if (chunk)
            blocksDrop(chunk, blocksOwnerShare - chunk->cut);
        chunk = nullptr;
    }
};

thread_local BlocksCurrent blocksCurrent;

BlocksChunk* blocksFreshChunk()
{
    auto* chunk = new (::operator new(blocksChunkBytes)) BlocksChunk;
    chunk->used = blocksChunkStart;
    return chunk;
}

} // namespace

void* allocate(std::size_t bytes)
{
    const std::size_t need = blocksHeaderBytes + blocksRound(bytes == 0 ? 1 : bytes);
    if (bytes > chunkBlockLimit) {
        void* own = ::operator new(need);
        static_cast<BlocksHeader*>(own)->chunk = nullptr;
        return static_cast<std::byte*>(own) + blocksHeaderBytes;
    }
    BlocksCurrent& current = blocksCurrent;
    BlocksChunk* chunk = current.chunk;
    if (!chunk) {
        chunk = current.chunk = blocksFreshChunk();
    } else if (chunk->used + need > blocksChunkBytes) {
        if (chunk->count.load(std::memory_order_acquire) == blocksOwnerShare - chunk->cut) {
            // Every block cut from it has gone: it starts again.
            chunk->count.store(blocksOwnerShare, std::memory_order_relaxed);
            chunk->used = blocksChunkStart;
            chunk->cut = 0;
        } else {
            BlocksChunk* fresh = blocksFreshChunk();
            blocksDrop(chunk, blocksOwnerShare - chunk->cut);
            chunk = current.chunk = fresh;
        }
    }
    std::byte* at = reinterpret_cast<std::byte*>(chunk) + chunk->used;
    chunk->used += need;
    ++chunk->cut;
    reinterpret_cast<BlocksHeader*>(at)->chunk = chunk;
    return at + blocksHeaderBytes;
}

void release(void* block) noexcept
{
    if (!block)
        return;
    std::byte* at = static_cast<std::byte*>(block) - blocksHeaderBytes;
    BlocksChunk* chunk = reinterpret_cast<BlocksHeader*>(at)->chunk;
    if (!chunk) {
        ::operator delete(at);
        return;
    }
    blocksDrop(chunk, 1);
}

} // namespace tarn::slicer::pathRefPolyBlocks
