#include "core/ProcessHeap.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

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
extern "C" {
// NOLINTNEXTLINE: the name and type are jemalloc's.
const char* malloc_conf = "dirty_decay_ms:1000";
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

} // namespace tarn
