#pragma once

#include <string>

#include "mesh/MeshGraph.h"

namespace tarn {

// Writes the live geometry of a mesh graph (vertices and faces that are not deleted; faces with a
// repeated corner are left out) as a plain 3MF package: the three usual parts, stored without
// compression, and one mesh object placed by one build item without a transform, coordinates in
// millimetres written as the shortest text that reads back to the same float. It is what
// readPlainThreeMf takes, and lib3mf reads it as well. Any thread.
std::string writePlainThreeMf(const MeshGraph<float>& graph);

} // namespace tarn
