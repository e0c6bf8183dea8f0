#pragma once

#include <string>

#include "mesh/MeshGraph.h"

namespace tarn {

// Reads a 3MF package held in memory into the graph, which is cleared first and gets face and
// vertex normals. Every mesh object of the package is taken once with its coordinates as stored
// (no unit, no placement, no change of axes, no repair): what the program's own 3MF writer made
// of a graph comes back as that graph, vertex for vertex and face for face. Plain packages are
// read straight from their model part, every other one through lib3mf.
//
// A triangle with a repeated corner is left out; one that the graph's connectivity refuses is
// given vertices of its own, so that no other triangle is lost. False, with the graph cleared,
// for a package that cannot be read or holds no triangle; the bytes are then left as they were.
// On success they are emptied, as soon as the geometry is parsed and before the graph is built,
// so that the package and the graph are not held side by side. Any thread.
bool readThreeMfGraph(std::string& bytes, MeshGraph<float>& graph);

} // namespace tarn
