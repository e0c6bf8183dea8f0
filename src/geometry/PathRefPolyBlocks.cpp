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

// A block's place is its distance from the start of its chunk, which is never 0 (the chunk
// starts with its counts); 0 is the place of a block of its own.
constexpr std::uint32_t blocksOwnPlace = 0;
constexpr std::size_t blocksChunkStart = blocksRound(sizeof(BlocksChunk));
static_assert(blocksChunkStart > blocksOwnPlace);
static_assert(blocksChunkBytes <= UINT32_MAX);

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

void* allocate(std::size_t bytes, std::uint32_t& place)
{
    const std::size_t need = blocksRound(bytes == 0 ? 1 : bytes);
    if (bytes > chunkBlockLimit) {
        place = blocksOwnPlace;
        return ::operator new(need);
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
    place = static_cast<std::uint32_t>(chunk->used);
    chunk->used += need;
    ++chunk->cut;
    return at;
}

void release(void* block, std::uint32_t place) noexcept
{
    if (!block)
        return;
    if (place == blocksOwnPlace) {
        ::operator delete(block);
        return;
    }
    blocksDrop(reinterpret_cast<BlocksChunk*>(static_cast<std::byte*>(block) - place), 1);
}

} // namespace tarn::slicer::pathRefPolyBlocks
