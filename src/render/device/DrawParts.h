#pragma once

#include <cstdint>
#include <vector>

namespace tarn::_3d {

// One part of a draw: its first vertex (or index) from the draw's own first, and how many.
struct DrawPart {
    uint32_t first = 0;
    uint32_t count = 0;

    bool operator==(const DrawPart&) const = default;
};

// A draw of `count` vertices (or indices) of the GL topology cut into parts of at most
// `maxPrimitives` primitives each, which together draw the same primitives in the same order.
// Lists are cut between primitives. A line strip's parts share their end vertex. A triangle
// strip's parts share two vertices and start at an even vertex, so that every triangle keeps its
// winding; each holds an even number of triangles, at least two. Every other topology (loops,
// fans, strips with adjacency, patches), a draw within the bound and a bound of 0 give the whole
// draw as one part.
std::vector<DrawPart> drawParts(unsigned int topology, uint32_t count, uint32_t maxPrimitives);

} // namespace tarn::_3d
