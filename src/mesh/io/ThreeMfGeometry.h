#pragma once

#include <array>
#include <functional>
#include <vector>

#include <glm/vec3.hpp>

#include "mesh/io/Lib3mf.h"

namespace tarn {

// One piece of a read 3MF model: vertices in millimetres and triangles indexing them.
struct ThreeMfMesh {
    std::vector<glm::vec3> vertices;
    std::vector<std::array<unsigned int, 3>> triangles;
};

// Hands the geometry of a read lib3mf model to visit, one mesh per placed object:
// - every build item in build order, its object expanded through its components, each mesh
//   placed by the build item's and the components' transforms (a mirroring transform reverses
//   the triangles so that they keep facing outwards); repeated items give repeated meshes;
// - a model without build items gives every mesh object once, in its own coordinates;
// - coordinates are scaled from the model's unit to millimetres.
// Mesh objects that the build does not reach are left out with a warning naming them. Every
// triangle index is checked against its mesh's vertex count. lib3mf failures throw
// ELib3MFException.
void visitThreeMfMeshes(const lib3mf::Handle& model, const std::function<void(const ThreeMfMesh&)>& visit);

// The factor from the model's unit (lib3mf's unit number) to millimetres; 1 for an unknown unit.
float threeMfUnitToMillimetres(unsigned int unit);

} // namespace tarn
