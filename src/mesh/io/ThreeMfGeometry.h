#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "mesh/io/Lib3mf.h"

namespace tarn {

// One piece of a read 3MF model: vertices in millimetres and triangles indexing them.
struct ThreeMfMesh {
    std::vector<glm::vec3> vertices;
    std::vector<std::array<unsigned int, 3>> triangles;
};

// The most geometry a build may place once its components are expanded: far beyond any real
// model, and a bound on the work that nested components sharing objects can ask for.
inline constexpr std::uint64_t threeMfMaxPlacedTriangles = 50'000'000;
inline constexpr std::uint64_t threeMfMaxPlacedVertices = 50'000'000;
inline constexpr std::uint64_t threeMfMaxPlacedMeshes = 1'000'000;

// Components nested deeper than this are taken for a cycle.
inline constexpr int threeMfMaxComponentDepth = 64;

// Throws the ELib3MFException that refuses a build placing `count` of `what` (triangles,
// vertices, meshes) against the limit.
[[noreturn]] void refuseThreeMfExpansion(const char* what, std::uint64_t count, std::uint64_t limit);
// Throws the ELib3MFException that refuses components nested beyond threeMfMaxComponentDepth.
[[noreturn]] void refuseThreeMfNesting(unsigned int object);

// a + b, or the largest value where that overflows: expansion counts saturate.
constexpr std::uint64_t threeMfSaturatingAdd(std::uint64_t a, std::uint64_t b)
{
    constexpr std::uint64_t largest = std::numeric_limits<std::uint64_t>::max();
    return a > largest - b ? largest : a + b;
}

// Hands the geometry of a read lib3mf model to visit, one mesh per placed object:
// - every build item in build order, its object expanded through its components, each mesh
//   placed by the build item's and the components' transforms (a mirroring transform reverses
//   the triangles so that they keep facing outwards); repeated items give repeated meshes;
// - a model without build items gives every mesh object once, in its own coordinates;
// - coordinates are scaled from the model's unit to millimetres.
// Mesh objects that the build does not reach are left out with a warning naming them (an object
// that the build reaches only as a component is placed through it, never on its own). Every
// triangle index is checked against its mesh's vertex count. lib3mf failures, and a build that
// expands to more than the limits above, throw ELib3MFException before anything is visited.
void visitThreeMfMeshes(const lib3mf::Handle& model, const std::function<void(const ThreeMfMesh&)>& visit);

// Hands every mesh object of the model to visit once, in lib3mf's order, with its coordinates as
// stored: no unit conversion, no transform; components and build items are not looked at. Every
// triangle index is checked against its mesh's vertex count.
void visitThreeMfMeshObjects(const lib3mf::Handle& model, const std::function<void(const ThreeMfMesh&)>& visit);

// The factor from the model's unit (lib3mf's unit number) to millimetres; 1 for an unknown unit.
float threeMfUnitToMillimetres(unsigned int unit);
// The same factor for a unit as the model part writes it ("micron", "millimeter", "centimeter",
// "inch", "foot", "meter"); nullopt for any other text.
std::optional<float> threeMfUnitNamedToMillimetres(std::string_view unit);

// The stored mesh as visitThreeMfMeshes delivers a build item without transform that places it,
// scaled to millimetres by scale: the same arithmetic, bit for bit. The indices are taken as
// they are (the caller has checked them).
void placeThreeMfMesh(const ThreeMfMesh& stored, float scale, ThreeMfMesh& placed);
// The same placement made on the stored mesh itself.
void placeThreeMfMeshInPlace(ThreeMfMesh& mesh, float scale);

} // namespace tarn
