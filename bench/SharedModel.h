#pragma once

// The shared test models as the program's model import makes them: read from the 3MF file (z-up
// turned y-up), split where the import always splits, converted to a mesh graph. Benchmarks only:
// a file that cannot be read ends the run.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>

#include <unistd.h>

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

// The shared model written once as a binary STL below the temporary folder: its faces as the
// 3MF file holds them, one facet each. Written beside and renamed into place, as another run may
// be reading it.
inline const std::string& sharedBenchyStl()
{
    static const std::string path = [] {
        const std::string stl = (std::filesystem::temp_directory_path() / "tarn_bench_benchy.stl").string();
        TopologyRepair soup;
        if (!soup.load(std::string(TARN_SHARED_MODELS_DIR) + "/3DBenchy.3mf", false))
            std::abort();
        const std::string beside = stl + "." + std::to_string(::getpid());
        std::ofstream out(beside, std::ios::binary);
        std::string header(80, ' ');
        out.write(header.data(), 80);
        const auto count = static_cast<std::uint32_t>(soup.faces().size());
        out.write(reinterpret_cast<const char*>(&count), 4);
        for (const auto& face : soup.faces()) {
            const float normal[3] = {0, 0, 0};
            out.write(reinterpret_cast<const char*>(normal), 12);
            for (const std::uint32_t v : face)
                out.write(reinterpret_cast<const char*>(&soup.points()[soup.vertexPoints()[v]]), 12);
            out.write("\0\0", 2);
        }
        out.close();
        std::filesystem::rename(beside, stl);
        return stl;
    }();
    return path;
}

} // namespace tarn::bench
