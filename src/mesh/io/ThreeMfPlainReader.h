#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "mesh/io/ThreeMfGeometry.h"

namespace tarn {

// The geometry of a plain 3MF package as written in its model part.
struct ThreeMfPlainModel {
    // The model's unit as written ("millimeter", "inch", ...).
    std::string unit = "millimeter";
    // The mesh objects in the order of the resources, coordinates as stored.
    std::vector<ThreeMfMesh> objects;
    // Per build item in build order, the index of its object in `objects`.
    std::vector<std::size_t> build;
};

// Reads a 3MF package straight from its model part when it is a plain one, as most writers make
// them: the three usual parts only (content types, the relationship naming one model part, the
// model part) and a model of mesh objects placed by build items without transforms; numbers
// written plainly; no extensions, components, materials, metadata, comments or references; every
// object placed; within the limits of ThreeMfGeometry.h. Anything else, well formed or not, is
// declined with nullopt: lib3mf then reads the package and gives its answer or its error, so
// that every package this reader takes gives the same meshes through both.
std::optional<ThreeMfPlainModel> readPlainThreeMf(const void* bytes, std::size_t size);

// Hands the model's meshes to visit as visitThreeMfMeshes hands those of the same package read by
// lib3mf: one per build item in build order, scaled to millimetres.
void visitThreeMfPlainModel(const ThreeMfPlainModel& model, const std::function<void(const ThreeMfMesh&)>& visit);
// The same from a model that is not needed afterwards: an object placed once is placed where it
// is stored, handed over without a copy and freed once visited.
void visitThreeMfPlainModel(ThreeMfPlainModel&& model, const std::function<void(const ThreeMfMesh&)>& visit);

} // namespace tarn
