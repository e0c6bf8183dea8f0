#pragma once

#include "mesh/io/MeshCodec.h"

namespace tarn {

// Reads Wavefront OBJ through tinyobjloader (polygons triangulated, materials not loaded): every
// vertex position in file order, then the triangles of every shape. Face indices are checked
// against the vertex count.
class _OBJReader : public MeshCodec {
public:
    using MeshCodec::MeshCodec;

    bool read(std::istream& stream) const override;
};

} // namespace tarn
