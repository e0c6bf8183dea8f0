#include "render/device/DrawParts.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace tarn::_3d {

namespace {

// The vertices of one primitive of a list topology; 0 for every other topology.
uint32_t listPrimitiveSize(unsigned int topology)
{
    switch (topology) {
    case GL_POINTS:
        return 1;
    case GL_LINES:
        return 2;
    case GL_TRIANGLES:
        return 3;
    case GL_LINES_ADJACENCY:
        return 4;
    case GL_TRIANGLES_ADJACENCY:
        return 6;
    default:
        return 0;
    }
}

// Parts that start every `step` vertices and reach `overlap` vertices into the next one.
std::vector<DrawPart> steppedParts(uint32_t count, uint64_t step, uint32_t overlap)
{
    std::vector<DrawPart> parts;
    for (uint64_t first = 0; first + overlap < count; first += step) {
        const uint64_t length = std::min<uint64_t>(step + overlap, count - first);
        parts.push_back({static_cast<uint32_t>(first), static_cast<uint32_t>(length)});
    }
    return parts;
}

} // namespace

std::vector<DrawPart> drawParts(unsigned int topology, uint32_t count, uint32_t maxPrimitives)
{
    const std::vector<DrawPart> whole{{0, count}};
    if (maxPrimitives == 0)
        return whole;
    if (const uint32_t size = listPrimitiveSize(topology); size != 0) {
        const uint64_t step = uint64_t(maxPrimitives) * size;
        return count > step ? steppedParts(count, step, 0) : whole;
    }
    if (topology == GL_LINE_STRIP)
        return count > uint64_t(maxPrimitives) + 1 ? steppedParts(count, maxPrimitives, 1) : whole;
    if (topology == GL_TRIANGLE_STRIP) {
        // An even step keeps every part's first triangle turning as the strip's does there.
        const uint64_t step = std::max<uint64_t>(2, maxPrimitives & ~uint32_t(1));
        return count > step + 2 ? steppedParts(count, step, 2) : whole;
    }
    return whole;
}

} // namespace tarn::_3d
