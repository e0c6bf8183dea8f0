#include "mesh/io/LargeBlockAllocator.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace tarn {

namespace {

// The large page size of x86-64 and of the usual arm64 configuration.
constexpr std::size_t largePageBytes = std::size_t(2) << 20;
// From this size on a block is made of large pages: touching a whole large page costs less than
// faulting in a quarter of one page by page.
constexpr std::size_t largeBlockThreshold = largePageBytes / 4;

// The whole large pages inside the range get the advice.
void adviseWholeLargePages(const void* begin, std::size_t bytes, int advice) noexcept
{
    const auto first = reinterpret_cast<std::uintptr_t>(begin);
    if (begin == nullptr || bytes > std::numeric_limits<std::uintptr_t>::max() - first)
        return;
    const std::uintptr_t start = (first + largePageBytes - 1) / largePageBytes * largePageBytes;
    const std::uintptr_t end = (first + bytes) / largePageBytes * largePageBytes;
    if (start < end)
        madvise(reinterpret_cast<void*>(start), end - start, advice);
}

} // namespace

void adviseLargePages(const void* begin, std::size_t bytes) noexcept
{
    adviseWholeLargePages(begin, bytes, MADV_HUGEPAGE);
}

void endLargePageAdvice(const void* begin, std::size_t bytes) noexcept
{
    adviseWholeLargePages(begin, bytes, MADV_NOHUGEPAGE);
}

LargePageAdviceScope::~LargePageAdviceScope()
{
    for (const auto& [begin, bytes] : mRanges)
        endLargePageAdvice(begin, bytes);
}

void LargePageAdviceScope::advise(const void* begin, std::size_t bytes)
{
    mRanges.emplace_back(begin, bytes);
    adviseLargePages(begin, bytes);
}

namespace detail {

void* allocateLargeBlock(std::size_t bytes, std::size_t alignment)
{
    if (bytes < largeBlockThreshold || alignment > largePageBytes)
        return ::operator new(bytes, std::align_val_t(alignment));
    if (bytes > std::numeric_limits<std::size_t>::max() - largePageBytes)
        throw std::bad_alloc();
    const std::size_t rounded = (bytes + largePageBytes - 1) / largePageBytes * largePageBytes;
    void* block = std::aligned_alloc(largePageBytes, rounded);
    if (block == nullptr)
        throw std::bad_alloc();
    // Advice only: without transparent large pages the block stays ordinary memory.
    madvise(block, rounded, MADV_HUGEPAGE);
    return block;
}

void releaseLargeBlock(void* block, std::size_t bytes, std::size_t alignment) noexcept
{
    if (block == nullptr)
        return;
    if (bytes < largeBlockThreshold || alignment > largePageBytes) {
        ::operator delete(block, std::align_val_t(alignment));
        return;
    }
    // The heap reuses the block's pages for blocks of any size: without the advice, so that each
    // small block put there does not take a whole large page.
    const std::size_t rounded = (bytes + largePageBytes - 1) / largePageBytes * largePageBytes;
    madvise(block, rounded, MADV_NOHUGEPAGE);
    std::free(block);
}

} // namespace detail
} // namespace tarn
