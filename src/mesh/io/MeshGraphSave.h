#pragma once

#include <ostream>
#include <string>

#include "mesh/MeshGraph.h"
#include "mesh/io/ThreeMfModules.h"

namespace tarn {

// Saving a mesh graph through OpenMesh's IO manager, by extension: "3mf" reaches the program's
// own 3MF writer, other extensions the library's writers (binary where the format has it).
template <typename T>
class MeshGraphSave {
public:
    // False for an empty path or a file that cannot be opened; else as the stream form with the
    // path's extension.
    static bool save(const MeshGraph<T>& graph, const std::string& path);
    // False for an empty extension, and, after logging "The graph cannot be saved!", when the IO
    // manager has no writer for the extension or the writer refuses.
    static bool save(const MeshGraph<T>& graph, std::ostream& stream, const std::string& extension);
};

extern template class MeshGraphSave<float>;

} // namespace tarn
