#pragma once

// Meshes with a vertex of very high valence, for the tests and the import benchmark: a cone whose
// side and base are fans of triangles round their apex and centre (the caps of a finely divided
// cylinder are the same shape), with the variants a model file may bring round such a vertex.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "TestMesh.h"

namespace tarn::test {

// The ways round a fan's vertex that the fan meshes are laid out.
enum class FanShape {
    // A closed cone: half its triangles round the apex, half round the base's centre, fan order.
    cone,
    // The cone's facets in the reverse order: each fan grows the other way round.
    reversedCone,
    // The cone's facets in a shuffled order.
    shuffledCone,
    // The cone's facets every second one first (0, 2, 4, ... then 1, 3, 5, ...): separate wedges
    // round the apex and round the base's centre, which the second half joins one by one.
    evenThenOddCone,
    // The cone with a triangle without area (two corners at one point) beside every side
    // triangle, as an STL's merge of equal corners leaves a collapsed facet at the apex.
    coneWithSlivers,
    // Two cones that touch at their apexes, one after the other: two fans round one vertex.
    twoConesTipToTip,
    // Eight cones that touch at their apexes: eight separate fans round one vertex.
    conesTipToTip,
    // The cone's facets twice over (a shell exported twice): fans that share every edge at the
    // apex, each edge of four faces.
    doubledCone,
};

inline std::string fanShapeName(FanShape shape)
{
    switch (shape) {
    case FanShape::cone:
        return "cone";
    case FanShape::reversedCone:
        return "reversedCone";
    case FanShape::shuffledCone:
        return "shuffledCone";
    case FanShape::evenThenOddCone:
        return "evenThenOddCone";
    case FanShape::coneWithSlivers:
        return "coneWithSlivers";
    case FanShape::twoConesTipToTip:
        return "twoConesTipToTip";
    case FanShape::conesTipToTip:
        return "conesTipToTip";
    case FanShape::doubledCone:
        return "doubledCone";
    }
    return "?";
}

// Every shape, in the order above.
inline constexpr std::array<FanShape, 8> allFanShapes{
    FanShape::cone,
    FanShape::reversedCone,
    FanShape::shuffledCone,
    FanShape::evenThenOddCone,
    FanShape::coneWithSlivers,
    FanShape::twoConesTipToTip,
    FanShape::conesTipToTip,
    FanShape::doubledCone,
};

namespace fan_meshes {

// Appends a closed cone of 2 * sides triangles, facing outward, with its apex at the given
// vertex (appended when apex is the mesh's vertex count) and its axis along the direction from
// the apex. The rim's points lie on a grid of 1/4096 mm, exact in a float.
inline void appendCone(TestMesh& mesh, unsigned int apex, const glm::vec3& tip, const glm::vec3& axis,
                       unsigned int sides)
{
    if (apex == mesh.vertices.size())
        mesh.vertices.push_back(tip);
    // Two directions across the axis.
    const glm::vec3 helper = std::abs(axis.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    const glm::vec3 u = glm::normalize(glm::cross(axis, helper));
    const glm::vec3 w = glm::cross(axis, u);
    const auto onGrid = [](glm::vec3 p) {
        for (int i = 0; i < 3; ++i)
            p[i] = std::round(p[i] * 4096.0f) / 4096.0f;
        return p;
    };
    const float radius = 20.0f;
    const glm::vec3 centre = tip + 30.0f * axis;
    const auto centreIndex = static_cast<unsigned int>(mesh.vertices.size());
    mesh.vertices.push_back(onGrid(centre));
    const auto rim = static_cast<unsigned int>(mesh.vertices.size());
    for (unsigned int i = 0; i < sides; ++i) {
        const double angle = 2.0 * 3.14159265358979 * static_cast<double>(i) / static_cast<double>(sides);
        mesh.vertices.push_back(onGrid(centre + radius * (static_cast<float>(std::cos(angle)) * u +
                                                          static_cast<float>(std::sin(angle)) * w)));
    }
    const auto at = [rim, sides](unsigned int i) { return rim + i % sides; };
    for (unsigned int i = 0; i < sides; ++i)
        mesh.triangles.push_back({apex, at(i), at(i + 1)});
    for (unsigned int i = 0; i < sides; ++i)
        mesh.triangles.push_back({centreIndex, at(i + 1), at(i)});
}

// Cones of 2 * sides triangles each that touch at one apex, their axes towards the corners of a
// cube round it (two cones: opposite corners).
inline void appendConesTipToTip(TestMesh& mesh, const glm::vec3& tip, unsigned int cones, unsigned int sides)
{
    for (unsigned int k = 0; k < cones; ++k) {
        const unsigned int corner = cones == 2 ? 7 * k : k;
        const glm::vec3 axis = glm::normalize(
            glm::vec3(corner & 1 ? 1.0f : -1.0f, corner & 2 ? 1.0f : -1.0f, corner & 4 ? 1.0f : -1.0f));
        appendCone(mesh, 0, tip, axis, sides);
    }
}

} // namespace fan_meshes

// The shape with about that many triangles (those without area not counted).
inline TestMesh fanMesh(FanShape shape, unsigned int triangles)
{
    TestMesh mesh;
    const glm::vec3 tip(0.0f, 0.0f, 40.0f);
    const glm::vec3 down(0.0f, 0.0f, -1.0f);
    switch (shape) {
    case FanShape::cone:
        fan_meshes::appendCone(mesh, 0, tip, down, triangles / 2);
        break;
    case FanShape::reversedCone:
        fan_meshes::appendCone(mesh, 0, tip, down, triangles / 2);
        std::reverse(mesh.triangles.begin(), mesh.triangles.end());
        break;
    case FanShape::shuffledCone: {
        fan_meshes::appendCone(mesh, 0, tip, down, triangles / 2);
        std::mt19937 random(20240601);
        std::shuffle(mesh.triangles.begin(), mesh.triangles.end(), random);
        break;
    }
    case FanShape::evenThenOddCone: {
        fan_meshes::appendCone(mesh, 0, tip, down, triangles / 2);
        std::vector<std::array<unsigned int, 3>> reordered;
        reordered.reserve(mesh.triangles.size());
        for (std::size_t first = 0; first < 2; ++first)
            for (std::size_t f = first; f < mesh.triangles.size(); f += 2)
                reordered.push_back(mesh.triangles[f]);
        mesh.triangles = std::move(reordered);
        break;
    }
    case FanShape::coneWithSlivers: {
        fan_meshes::appendCone(mesh, 0, tip, down, triangles / 2);
        // Beside every side triangle (apex, a, b) one of (apex, b, b) and (apex, apex, b).
        std::vector<std::array<unsigned int, 3>> withSlivers;
        for (std::size_t f = 0; f < mesh.triangles.size(); ++f) {
            const auto& t = mesh.triangles[f];
            withSlivers.push_back(t);
            if (t[0] == 0)
                withSlivers.push_back(f % 2 == 0 ? std::array<unsigned int, 3>{0, t[2], t[2]}
                                                 : std::array<unsigned int, 3>{0, 0, t[2]});
        }
        mesh.triangles = std::move(withSlivers);
        break;
    }
    case FanShape::twoConesTipToTip:
        fan_meshes::appendConesTipToTip(mesh, tip, 2, triangles / 4);
        break;
    case FanShape::conesTipToTip:
        fan_meshes::appendConesTipToTip(mesh, tip, 8, triangles / 16);
        break;
    case FanShape::doubledCone: {
        fan_meshes::appendCone(mesh, 0, tip, down, triangles / 4);
        const auto once = mesh.triangles;
        mesh.triangles.insert(mesh.triangles.end(), once.begin(), once.end());
        break;
    }
    }
    return mesh;
}

} // namespace tarn::test
