#pragma once

#include <memory>
#include <string>

#include "mesh/MeshGraph.h"

namespace tarn {

class MeshGraphAhead;
class TopologyRepair;

// The one road from a model file to a mesh of the scene, shared by the program's model import and
// everything that must see a model as the import makes it: read by extension (3MF, OBJ, PLY, STL),
// turned from the file's z-up axes to the scene's y-up axes, split where the topology is not
// manifold or not consistently oriented, and converted into a mesh graph.
namespace ModelFileImport {

// Reads the file into the cleared soup with z-up turned y-up. False, with the soup left empty, for
// a file that cannot be read, an exception of a reader, a file without triangles or a vertex that
// is not a finite number (a slice would refuse it later).
// With ahead, the graph's build starts on its thread as soon as the triangles are in, beside the
// incidence tables; a failed read cancels it.
bool read(TopologyRepair& soup, const std::string& path, MeshGraphAhead* ahead = nullptr);
// Whether some vertex of the soup is not manifold (its faces do not form one fan).
bool hasNonManifoldVertex(const TopologyRepair& soup);
// The import's repair: non-manifold vertices are split only when asked; elements of inconsistent
// orientation always are.
// A graph built ahead is cancelled before the first change, and only then.
void repair(TopologyRepair& soup, bool splitNonManifoldVertices, MeshGraphAhead* ahead = nullptr);
// The soup's mesh graph into the graph (the one ahead builds, when there is one): taken from ahead
// when the soup stayed as it was, else converted. The soup is of no use afterwards: emptied by the
// conversion, or left as it was for the caller to free when the graph came from ahead (a caller
// in a hurry frees it after handing the graph on).
void convert(TopologyRepair& soup, MeshGraph<float>& graph, MeshGraphAhead* ahead = nullptr);
// read, repair (splitting non-manifold vertices) and convert, with the graph built ahead as the
// program's import builds it, leaving nothing of the soup behind. std::runtime_error naming the
// path when the file cannot be read.
std::unique_ptr<MeshGraph<float>> load(const std::string& path);

} // namespace ModelFileImport
} // namespace tarn
