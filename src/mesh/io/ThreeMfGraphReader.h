#pragma once

#include <string>

#include "mesh/MeshGraph.h"
#include "mesh/io/ThreeMfPlainReader.h"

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

// How a bounded read ended.
enum class ThreeMfGraphRead {
    Read,
    Unreadable,
    // The package's parts inflate past the bound.
    TooLarge,
    // The bounds' stop answered true.
    Stopped,
};
// readThreeMfGraph within the bounds (ThreeMfPlainReader.h): the parts of a plain package are
// counted and the stop question asked as they are scanned; any other package is inflated and
// counted once before lib3mf reads it (lib3mf itself cannot be stopped). Only Read fills the graph
// and empties the bytes.
ThreeMfGraphRead readThreeMfGraph(std::string& bytes, MeshGraph<float>& graph, const ThreeMfReadBounds& bounds);

} // namespace tarn
