#pragma once

#include <array>
#include <cstddef>

#include <glm/vec3.hpp>

namespace tarn::_3d {

// The regions of the view cube: the 6 faces, the 12 edges and the 8 corners. Region i is the
// group i of the cube's mesh (its vertex colour's red byte), and its direction points from the
// cube's centre out through it.
inline constexpr std::size_t viewCubeRegionCount = 26;

// The unit direction of each region, in region order: faces +X, -X, +Z, -Z, +Y, -Y; then the
// edges; then the corners.
const std::array<glm::vec3, viewCubeRegionCount>& viewCubeRegionDirections();

// The region whose direction has the signs of the given direction on every axis (each of -1, 0
// or 1 after sign()); -1 when no region has them (the zero vector).
int viewCubeRegionOfSigns(const glm::vec3& direction);

} // namespace tarn::_3d
