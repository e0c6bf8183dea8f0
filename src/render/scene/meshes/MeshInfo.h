#pragma once

#include <cstdint>
#include <memory>

#include "render/scene/VertexDescriptor.h"

namespace tarn::_3d {

// Which arrays a mesh provides or a pass requires, with the layout of their elements.
struct MeshInfo {
    bool positions = true;
    bool colors = false;
    bool normals = false;
    bool texcrds = false;
    bool indexed = false;
    // Owned; every mesh and pass hands out a new standard descriptor.
    std::unique_ptr<VertexDescriptorBase> descriptor = std::make_unique<StandardVertexDescriptor>();

    MeshInfo() = default;
    MeshInfo(bool colors, bool normals, bool texcrds, bool indexed)
        : colors(colors), normals(normals), texcrds(texcrds), indexed(indexed)
    {
    }
    MeshInfo(MeshInfo&&) noexcept = default;
    MeshInfo& operator=(MeshInfo&&) noexcept = default;
    MeshInfo(const MeshInfo&) = delete;
    MeshInfo& operator=(const MeshInfo&) = delete;
    ~MeshInfo() = default;

    // The five flags pairwise equal; the descriptors are not compared.
    bool operator==(const MeshInfo& other) const;
    // False when the other info has a flag set that this one lacks.
    bool isSupersetOf(const MeshInfo& other) const;
};

// The byte sizes a mesh's five arrays should have.
struct VertexDataSizes {
    std::uint32_t point = 0;
    std::uint32_t colour = 0;
    std::uint32_t normal = 0;
    std::uint32_t texcrd = 0;
    std::uint32_t index = 0;

    bool operator==(const VertexDataSizes&) const = default;

    // Element size times the point count for each per-point array whose flag is set, the index
    // count times the index size with the index flag; 0 for the others. Unsigned 32-bit products.
    static VertexDataSizes fromCounts(std::uint32_t pointCount, std::uint32_t indexCount, const MeshInfo& info);
};

// What is drawn of a mesh, in the units of its vertexCount(): start and count, where the count
// 0xFFFFFFFF means everything from start on.
struct MeshRange {
    static constexpr std::uint32_t full = 0xFFFFFFFFu;

    std::uint32_t start = 0;
    std::uint32_t count = full;

    bool isFull() const { return count == full; }
    bool operator==(const MeshRange&) const = default;
};

} // namespace tarn::_3d
