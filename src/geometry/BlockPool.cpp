#include "geometry/BlockPool.h"

namespace tarn::slicer {

namespace {

// The bound of each thread's cache.
constexpr std::size_t maxCachedBytes = std::size_t(32) << 20;

struct ChunkCache {
    std::vector<std::pair<std::size_t, BlockPoolChunks::Chunk>> chunks;
    std::size_t bytes = 0;
    ~ChunkCache() { cacheGone() = true; }

    // Set when the thread's cache is destroyed; trivially destructible, so readable until the
    // thread ends.
    static bool& cacheGone()
    {
        thread_local bool gone = false;
        return gone;
    }
};

ChunkCache& threadCache()
{
    thread_local ChunkCache cache;
    return cache;
}

} // namespace


BlockPoolChunks::Chunk BlockPoolChunks::take(std::size_t bytes)
{
    if (ChunkCache::cacheGone())
        return std::make_unique_for_overwrite<std::byte[]>(bytes);
    ChunkCache& cache = threadCache();
    for (std::size_t i = cache.chunks.size(); i-- > 0;) {
        if (cache.chunks[i].first == bytes) {
            Chunk chunk = std::move(cache.chunks[i].second);
            ASAN_UNPOISON_MEMORY_REGION(chunk.get(), bytes);
            cache.chunks[i] = std::move(cache.chunks.back());
            cache.chunks.pop_back();
            cache.bytes -= bytes;
            return chunk;
        }
    }
    return std::make_unique_for_overwrite<std::byte[]>(bytes);
}

void BlockPoolChunks::give(std::size_t bytes, Chunk chunk)
{
    // Pools that outlive the thread's cache (those of static objects, destroyed after it) free
    // their chunks.
    if (ChunkCache::cacheGone())
        return;
    ChunkCache& cache = threadCache();
    if (cache.bytes + bytes > maxCachedBytes) {
        ASAN_UNPOISON_MEMORY_REGION(chunk.get(), bytes);
        return;
    }
    // A cached chunk is no one's: the address sanitizer reports any use of it.
    ASAN_POISON_MEMORY_REGION(chunk.get(), bytes);
    cache.bytes += bytes;
    cache.chunks.emplace_back(bytes, std::move(chunk));
}

} // namespace tarn::slicer
