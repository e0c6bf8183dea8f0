#pragma once

#include <cstddef>
#include <cstdint>

namespace tarn::slicer::pathRefPolyBlocks {

// Blocks for the faces of the joint graph, which a traversal makes by the thousand and its caller
// frees soon after. Each thread cuts its blocks one after the other from a chunk of its own; a
// chunk goes back to the heap once it is full and its last block has gone, and a thread starts
// its chunk again when every block in it has gone. A block may be freed on any thread. A block
// too large for a chunk is a heap block of its own. A block carries no header: its owner keeps
// the place that allocate gave with it and hands it to release.

// The largest block that a chunk holds.
inline constexpr std::size_t chunkBlockLimit = 4096;

// The alignment of every block: that of a pointer, which is all a face and its cycle need (a
// face is made for nearly every crossing, so its block takes no padding beyond that).
inline constexpr std::size_t blockAlignment = alignof(void*);

// A block of at least `bytes` bytes at a multiple of blockAlignment, and its place (where it lies
// in its chunk); never null (throws std::bad_alloc).
void* allocate(std::size_t bytes, std::uint32_t& place);
// Gives back a block that allocate made, with the place it gave; null is ignored.
void release(void* block, std::uint32_t place) noexcept;

} // namespace tarn::slicer::pathRefPolyBlocks
