#pragma once

// The shared test models as the program's model import makes them: read from the 3MF file (z-up
// turned y-up), split where the import always splits, converted to a mesh graph. Benchmarks only:
// a file that cannot be read ends the run.

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "mesh/io/TopologyRepair.h"

namespace tarn::bench {

inline std::unique_ptr<MeshGraph<float>> loadSharedModel(const std::string& fileName)
{
    TopologyRepair soup;
    if (!soup.load(std::string(TARN_SHARED_MODELS_DIR) + "/" + fileName, true))
        std::abort();
    if (soup.isSingular(manifold_property::vertex))
        soup.split_non_manifold_elements(manifold_property::vertex);
    soup.split_non_oriented_manifold_elements();
    return std::move(soup).toMeshGraph();
}

} // namespace tarn::bench
