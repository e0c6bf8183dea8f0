/*
 * Compares the array flags of two infos and turns counts into the byte sizes that a mesh's packed
 * arrays are checked against.
 */
#include "render/scene/meshes/MeshInfo.h"

namespace tarn::_3d {

bool MeshInfo::operator==(const MeshInfo& other) const
{
    return positions == other.positions && colors == other.colors && normals == other.normals
        && texcrds == other.texcrds && indexed == other.indexed;
}

bool MeshInfo::isSupersetOf(const MeshInfo& other) const
{
    // Extra arrays do no harm: colours and normals cover a need for normals alone, but not one for
    // texture coordinates.
    return !((other.positions && !positions) || (other.colors && !colors) || (other.normals && !normals)
             || (other.texcrds && !texcrds) || (other.indexed && !indexed));
}

VertexDataSizes VertexDataSizes::fromCounts(std::uint32_t pointCount, std::uint32_t indexCount, const MeshInfo& info)
{
    // An info without a descriptor is read with the standard layout.
    static const StandardVertexDescriptor standard;
    // The pointer is null in a moved-from info. The cast gives both branches the base type, so the
    // reference binds to the descriptor itself.
    const VertexDescriptorBase& descriptor = info.descriptor ? *info.descriptor : static_cast<const VertexDescriptorBase&>(standard);
    const auto times = [](std::int32_t elementSize, std::uint32_t count) {
        return static_cast<std::uint32_t>(elementSize) * count;
    };
    VertexDataSizes sizes;
    // With the standard 12-byte position, 4 points take 48 bytes; 6 indices of 4 bytes take 24,
    // whatever the point count.
    sizes.point = info.positions ? times(descriptor.positionSize(), pointCount) : 0;
    sizes.normal = info.normals ? times(descriptor.normalSize(), pointCount) : 0;
    sizes.colour = info.colors ? times(descriptor.colourSize(), pointCount) : 0;
    sizes.texcrd = info.texcrds ? times(descriptor.texSize(), pointCount) : 0;
    sizes.index = info.indexed ? times(descriptor.indexSize(), indexCount) : 0;
    return sizes;
}

} // namespace tarn::_3d
