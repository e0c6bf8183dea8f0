#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "mesh/MeshGraph.h"

namespace tarn {

// The bytes of a plain 3MF package in one block of memory.
struct PlainThreeMfPackage {
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;
};

// Writes the live geometry of a mesh graph (vertices and faces that are not deleted; faces with a
// repeated corner are left out) as a plain 3MF package: the three usual parts, stored without
// compression, and one mesh object placed by one build item without a transform, coordinates in
// millimetres written as the shortest text that reads back to the same float. It is what
// readPlainThreeMf takes, and lib3mf reads it as well. The package is written straight into one
// block (no copies of the model part); the same graph always gives the same bytes. Throws
// std::runtime_error when the package would pass the 4 GB a zip without its 64-bit extension
// holds. Any thread.
PlainThreeMfPackage writePlainThreeMfPackage(const MeshGraph<float>& graph);
// The same package as a string.
std::string writePlainThreeMf(const MeshGraph<float>& graph);

} // namespace tarn
