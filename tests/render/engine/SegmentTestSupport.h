#pragma once

#include <cstring>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "render/scene/meshes/Mesh.h"
#include "slicer/printer/PreviewValues.h"

// Tool-path segment meshes as the G-code preview uploads them: one VTState per point, drawn as a
// line strip, positions from bytes 0 to 11 and the four-float texture coordinate from bytes 12
// to 27 of each state.
namespace tarn::_3d::test {

class SegmentMesh : public Mesh<float> {
public:
    // A point of the strip; the segment ending here takes radius, half height, type and colour
    // coordinate from it.
    void add(glm::vec3 position, float radius, float halfHeight, std::uint32_t type, float colour)
    {
        slicer::VTState state;
        state.position = position;
        state.radius() = radius;
        state.thickness() = halfHeight;
        state.setSegType(type);
        state.value() = colour;
        mStates.push_back(state);
    }

    std::vector<std::uint8_t> vertexData() const override { return slice(0, 12); }
    std::vector<std::uint8_t> texcrdData() const override { return slice(12, 16); }
    std::uint32_t pointCount() const override { return static_cast<std::uint32_t>(mStates.size()); }
    MeshInfo info() const override
    {
        MeshInfo meshInfo(false, false, true, false);
        meshInfo.descriptor = std::make_unique<WideTexCoordVertexDescriptor>();
        return meshInfo;
    }
    AABBox3T<float> computeAABB() const override { return {}; }
    BSphere3T<float> computeBS() const override { return {}; }

    std::vector<slicer::VTState> mStates;

private:
    std::vector<std::uint8_t> slice(std::size_t offset, std::size_t size) const
    {
        std::vector<std::uint8_t> out(mStates.size() * size);
        for (std::size_t i = 0; i < mStates.size(); ++i)
            std::memcpy(out.data() + i * size, reinterpret_cast<const std::uint8_t*>(&mStates[i]) + offset, size);
        return out;
    }
};

} // namespace tarn::_3d::test
