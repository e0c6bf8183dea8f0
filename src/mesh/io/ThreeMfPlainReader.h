#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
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

// Bounds for reading a package from outside: how many bytes its parts may inflate to together
// (what their headers declare and what actually comes out), and a question asked between chunks
// whether to stop reading.
struct ThreeMfReadBounds {
    std::uint64_t partBytes = std::numeric_limits<std::uint64_t>::max();
    std::function<bool()> stop;
};

// Why a bounded read ended early.
class ThreeMfReadEnded : public std::exception {
public:
    enum class Reason {
        TooLarge,
        Stopped,
    };
    ThreeMfReadEnded(Reason reason, std::uint64_t limit);
    Reason reason() const { return mReason; }
    // "... more than the limit of N bytes", or that the read was stopped.
    const char* what() const noexcept override { return mMessage.c_str(); }

private:
    Reason mReason;
    std::string mMessage;
};

// readPlainThreeMf within the bounds: throws ThreeMfReadEnded once the parts pass them or stop
// answers true.
std::optional<ThreeMfPlainModel> readPlainThreeMf(const void* bytes, std::size_t size, const ThreeMfReadBounds& bounds);
// Inflates every part of the package once, counting, and throws ThreeMfReadEnded as the bounded
// readPlainThreeMf would: for a package another reader (lib3mf, which has no bounds) takes next.
// A package that is no zip archive passes.
void checkThreeMfPackageBounds(const void* bytes, std::size_t size, const ThreeMfReadBounds& bounds);

// Hands the model's meshes to visit as visitThreeMfMeshes hands those of the same package read by
// lib3mf: one per build item in build order, scaled to millimetres.
void visitThreeMfPlainModel(const ThreeMfPlainModel& model, const std::function<void(const ThreeMfMesh&)>& visit);
// The same from a model that is not needed afterwards: an object placed once is placed where it
// is stored, handed over without a copy and freed once visited.
void visitThreeMfPlainModel(ThreeMfPlainModel&& model, const std::function<void(const ThreeMfMesh&)>& visit);

} // namespace tarn
