#pragma once

// The inputs that the geometry benchmarks and the kernel comparison share: those of
// GeometryKernelInputs.h and the slice loops of the shared model at a height. Benchmarks only.

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>

#include "GeometryKernelInputs.h"
#include "core/DynamicArray.h"
#include "geometry/Path2D.h"
#include "geometry/Polygon2D.h"
#include "mesh/io/Lib3mf.h"
#include "mesh/io/ThreeMfGeometry.h"

namespace tarn::bench {

// Cuts the model's triangles at height z into closed loops, oriented with the material on their
// right (outlines clockwise, holes counter-clockwise seen from above).
inline std::vector<BenchPath> sliceLayer(const std::vector<ThreeMfMesh>& meshes, float z)
{
    std::vector<BenchPath> loops;
    for (const ThreeMfMesh& mesh : meshes) {
        using Edge = std::pair<unsigned, unsigned>;
        std::map<Edge, std::pair<Edge, glm::vec2>> next;
        for (const auto& tri : mesh.triangles) {
            const glm::vec3 v[3] = {mesh.vertices[tri[0]], mesh.vertices[tri[1]], mesh.vertices[tri[2]]};
            Edge crossed[2];
            glm::vec2 at[2];
            int count = 0;
            for (int e = 0; e < 3 && count < 2; ++e) {
                const glm::vec3 a = v[e];
                const glm::vec3 b = v[(e + 1) % 3];
                if ((a.z < z) == (b.z < z))
                    continue;
                const float t = (z - a.z) / (b.z - a.z);
                at[count] = glm::vec2(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y));
                crossed[count] = {std::min(tri[e], tri[(e + 1) % 3]), std::max(tri[e], tri[(e + 1) % 3])};
                ++count;
            }
            if (count != 2)
                continue;
            const glm::vec3 n = glm::cross(v[1] - v[0], v[2] - v[0]);
            const glm::vec2 d = at[1] - at[0];
            const bool forward = d.x * n.y - d.y * n.x > 0;
            const int from = forward ? 0 : 1;
            next[crossed[from]] = {crossed[1 - from], at[1 - from]};
        }
        while (!next.empty()) {
            std::vector<glm::vec2> points;
            Edge edge = next.begin()->first;
            const Edge first = edge;
            for (auto it = next.find(edge); it != next.end(); it = next.find(edge)) {
                points.push_back(it->second.second);
                edge = it->second.first;
                next.erase(it);
                if (edge == first)
                    break;
            }
            if (points.size() >= 3) {
                BenchPath loop(points.begin(), points.end(), true);
                loop.simplifyTrivial();
                if (loop.isValid())
                    loops.push_back(std::move(loop));
            }
        }
    }
    return loops;
}

// A polygon for each path (kept in `owned`), listed in order.
inline DynamicArray<slicer::Polygon2D<float>*> polygonsOf(const std::vector<BenchPath>& paths,
                                                         std::vector<std::unique_ptr<slicer::Polygon2D<float>>>& owned)
{
    DynamicArray<slicer::Polygon2D<float>*> list;
    for (const BenchPath& p : paths) {
        owned.emplace_back(new slicer::Polygon2D<float>(p));
        list.push_back(owned.back().get());
    }
    return list;
}

// The meshes of the shared model, as its 3MF file holds them.
inline std::vector<ThreeMfMesh> loadSharedModelMeshes()
{
    std::ifstream file(TARN_SHARED_MODELS_DIR "/3DBenchy.3mf", std::ios::binary);
    lib3mf::Handle model = lib3mf::createModel();
    lib3mf::Handle reader = lib3mf::queryReader(model, "3mf");
    lib3mf::readFromStream(reader, file);
    std::vector<ThreeMfMesh> meshes;
    visitThreeMfMeshes(model, [&](const ThreeMfMesh& mesh) { meshes.push_back(mesh); });
    return meshes;
}

} // namespace tarn::bench
