#include "core/ProcessHeap.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tarn {

namespace {

// Heap growth step and the free room kept at the heap's top, in bytes.
constexpr int heapTopPadBytes = 64 * 1024 * 1024;

} // namespace

bool tuneProcessHeapForSlicing()
{
#if defined(__GLIBC__)
    return mallopt(M_TOP_PAD, heapTopPadBytes) == 1;
#else
    return false;
#endif
}

} // namespace tarn
