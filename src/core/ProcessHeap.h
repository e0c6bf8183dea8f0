#pragma once

namespace tarn {

// Tunes the C library's heap for slicing, once at start-up before the first worker thread runs.
//
// A slice allocates and frees some hundred megabytes of small blocks in waves (one per stage,
// one per layer on every worker). By default the heap grows only by what each request needs and
// gives freed memory at its top back to the system, so every wave faults its pages in again.
// Growing the heap by a 64 MiB step at a time and keeping that much at its top when trimming
// removes about a fifth of the slice's page faults (and some 7-10 % of its wall time) without
// raising its peak. Returns whether the C library took the setting (false where the heap is not
// glibc's, e.g. under a sanitizer's allocator; nothing else changes then).
//
// The programs that slice link jemalloc as their heap (tarn_use_program_heap in the build); its
// settings come with this function's source file, so a program that calls it has them. Under
// jemalloc the C library's setting above has no effect.
bool tuneProcessHeapForSlicing();

// Gives the heap's free pages back to the system now instead of when the heap would (jemalloc
// keeps freed pages for a second, the C library keeps what lies below a used block). For the end
// of a short wave of large blocks, such as a model import's tables, that the next steps would not
// fill again as they are: their blocks have other sizes, so the freed pages would stay resident
// beside the new ones. Costs a page fault for each page that is used again.
void returnFreeHeapPages();

// Hands the blocks the calling thread's heap cache keeps for its next requests back to the shared
// heap, for a worker that has nothing to do: what it cached would otherwise sit beside the blocks
// the busy threads take fresh. No effect under a heap without thread caches.
void flushThreadHeapCache();

} // namespace tarn
