#pragma once

#include <cstddef>
#include <limits>
#include <new>
#include <utility>
#include <vector>

namespace tarn {

namespace detail {

// Allocates a block of a quarter of a large page or more as whole large pages, aligned to them,
// and asks the system to back it with them (where it does not, the block is ordinary memory, of
// which only what is touched is used); smaller requests go to operator new. Releases what either
// handed out.
void* allocateLargeBlock(std::size_t bytes, std::size_t alignment);
void releaseLargeBlock(void* block, std::size_t bytes, std::size_t alignment) noexcept;

} // namespace detail

// Asks the system to back the whole large pages inside the range with large pages, for memory
// that is about to be filled but that another allocator handed out. Advice only: nothing changes
// where the system does not take it.
void adviseLargePages(const void* begin, std::size_t bytes) noexcept;
// Takes the advice back once the range is filled: the large pages it has stay, but the heap that
// later reuses the range (after its owner freed it) is not given a whole large page for each small
// block it puts there. Call it with the range given to adviseLargePages.
void endLargePageAdvice(const void* begin, std::size_t bytes) noexcept;

// The large-page advice for the arrays of one fill: each range advised through it has the advice
// taken back when the scope ends (also for a range that a reallocation has freed since: the heap
// keeps it).
class LargePageAdviceScope {
public:
    LargePageAdviceScope() = default;
    LargePageAdviceScope(const LargePageAdviceScope&) = delete;
    LargePageAdviceScope& operator=(const LargePageAdviceScope&) = delete;
    ~LargePageAdviceScope();

    void advise(const void* begin, std::size_t bytes);

private:
    std::vector<std::pair<const void*, std::size_t>> mRanges;
};

// The allocator of the repair's big arrays and tables: those of a model of a few hundred thousand
// triangles take tens of megabytes, and large pages make both the first touch of that memory
// (one fault for each large page instead of one for each small one) and the random access to it
// much cheaper. Stateless: every instance can free what any other allocated.
template <typename T>
class LargeBlockAllocator {
public:
    using value_type = T;

    LargeBlockAllocator() = default;
    template <typename U>
    LargeBlockAllocator(const LargeBlockAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t count)
    {
        if (count > std::numeric_limits<std::size_t>::max() / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(detail::allocateLargeBlock(count * sizeof(T), alignof(T)));
    }
    void deallocate(T* block, std::size_t count) noexcept
    {
        detail::releaseLargeBlock(block, count * sizeof(T), alignof(T));
    }

    template <typename U>
    bool operator==(const LargeBlockAllocator<U>&) const noexcept
    {
        return true;
    }
};

template <typename T>
using LargeBlockVector = std::vector<T, LargeBlockAllocator<T>>;

} // namespace tarn
