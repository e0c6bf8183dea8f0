#pragma once

#include <memory>

#include "mesh/MeshGraph.h"

// The generated meshes the surface tool tests work on.
namespace tarn::test {

// A cylinder wall round the y axis from y0 to y1 with `sides` corners, normals outward; a cap
// closes the bottom and/or the top. Each open end is one boundary loop.
std::unique_ptr<MeshGraph<float>> loftCup(int sides, float radius, float y0, float y1, bool capBottom, bool capTop);

// Two cups of radius 10 and height 10 in one mesh: the lower (y 0 to 10) open at its top, the upper
// (lifted by `lift`) open at its bottom; two boundary loops facing each other.
std::unique_ptr<MeshGraph<float>> loftFacingCups(int sides, float lift);

// A closed box of the size centred on the origin, every side a grid of `cells` x `cells` squares,
// each cut into two triangles; normals outward.
std::unique_ptr<MeshGraph<float>> cutGridBox(const glm::vec3& size, int cells);

} // namespace tarn::test
