#include "core/ProcessHeap.h"

#include <cstddef>
#include <string>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// jemalloc's control entry, present when the program links it as its heap (a weak reference: null
// under any other heap).
extern "C" int mallctl(const char* name, void* oldValue, std::size_t* oldLength, void* newValue, std::size_t newLength)
    __attribute__((weak));

namespace tarn {

namespace {

// Heap growth step and the free room kept at the heap's top, in bytes.
constexpr int heapTopPadBytes = 64 * 1024 * 1024;

} // namespace

} // namespace tarn

// The settings of jemalloc, which the slicing programs link as their heap (read by jemalloc when it
// starts; unused by any other heap). Freed pages that stay unused for a second go back to the
// system instead of after ten: the waves of a slice (one per stage) then do not stack up in the
// resident memory, at no measurable cost in time (end-to-end slice: peak 178 -> 170 MiB).
// One arena for all threads instead of four per processor: the workers of a stage end with it, and
// the next stage's new threads would otherwise be given other arenas and fault in fresh pages while
// the pages freed by the last stage wait in theirs. The thread caches take the small allocations,
// so the shared arena is seldom contended (end-to-end slice: a sixth fewer page faults and less
// processor time, the same peak; the same on the model scaled 2x).
// The thread caches keep blocks of up to 2 KiB instead of 32 KiB: every worker's cache of larger
// blocks sat idle beside the others' (end-to-end slice on 15 processors: peak 75 -> 69 MiB; on two,
// 60 -> 59 MiB; the same processor time on two, about 3 % more on 15).
// A background thread gives those freed pages back on time: without it jemalloc returns them only
// while the program allocates, so a window that went idle after a slice kept the slice's freed
// pages resident (Benchy sliced, the G-code page shown: 633 MB resident after 5 idle seconds, 546 MB
// with the thread, the same as after a purge).
extern "C" {
// NOLINTNEXTLINE: the name and type are jemalloc's.
const char* malloc_conf = "dirty_decay_ms:1000,narenas:1,tcache_max:2048,background_thread:true";
}

namespace tarn {

bool tuneProcessHeapForSlicing()
{
#if defined(__GLIBC__)
    return mallopt(M_TOP_PAD, heapTopPadBytes) == 1;
#else
    return false;
#endif
}

void flushThreadHeapCache()
{
    if (mallctl != nullptr)
        mallctl("thread.tcache.flush", nullptr, nullptr, nullptr, 0);
}

void returnFreeHeapPages()
{
    if (mallctl != nullptr) {
        // Every arena at once (jemalloc's MALLCTL_ARENAS_ALL).
        const std::string purge = "arena." + std::to_string(4096) + ".purge";
        mallctl(purge.c_str(), nullptr, nullptr, nullptr, 0);
        return;
    }
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace tarn
