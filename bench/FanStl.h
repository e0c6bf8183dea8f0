#pragma once

// The fan meshes of the tests (tests/mesh/io/FanMeshes.h) as binary STL files for the benchmarks,
// written once per process below the temporary folder.

#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>

#include "../tests/mesh/io/FanMeshes.h"

namespace tarn::bench {

// The shape's STL file and the number of its facets. Written beside and renamed into place:
// another run may be reading the file.
inline std::pair<std::string, std::size_t> fanStl(test::FanShape shape, unsigned int triangles)
{
    static std::map<std::pair<test::FanShape, unsigned int>, std::pair<std::string, std::size_t>> written;
    auto& entry = written[{shape, triangles}];
    if (entry.first.empty()) {
        const test::TestMesh mesh = test::fanMesh(shape, triangles);
        entry.first = (std::filesystem::temp_directory_path() /
                       ("tarn_bench_fan_" + test::fanShapeName(shape) + "_" + std::to_string(triangles) + ".stl"))
                          .string();
        entry.second = mesh.triangles.size();
        const std::string beside = entry.first + "." + std::to_string(::getpid());
        std::ofstream(beside, std::ios::binary | std::ios::trunc) << test::binaryStl(mesh);
        std::filesystem::rename(beside, entry.first);
    }
    return entry;
}

} // namespace tarn::bench
