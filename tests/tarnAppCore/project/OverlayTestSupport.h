#pragma once

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "mesh/MeshGraph.h"
#include "render/scene/meshes/GraphMesh.h"

namespace tarn::test {

using GraphMeshPtr = std::shared_ptr<_3d::GraphMesh<float>>;

// Fresh face and vertex normals.
inline void refreshNormals(MeshGraph<float>& graph)
{
    graph.request_vertex_normals();
    graph.update_normals();
}

// A flat grid of squares x squares unit squares in the plane z = 0, two triangles per square, facing
// +z, without the squares listed (each interior one leaves a square hole; the grid's border is one
// more open contour).
inline GraphMeshPtr gridMesh(int squares, const std::set<std::pair<int, int>>& holes = {})
{
    MeshGraph<float> graph;
    std::vector<VertexHandle> vertices;
    for (int j = 0; j <= squares; ++j)
        for (int i = 0; i <= squares; ++i)
            vertices.push_back(graph.add_vertex(glm::vec3(float(i), float(j), 0.0f)));
    auto at = [&](int i, int j) { return vertices[std::size_t(j * (squares + 1) + i)]; };
    for (int j = 0; j < squares; ++j)
        for (int i = 0; i < squares; ++i) {
            if (holes.count({i, j}) != 0)
                continue;
            graph.add_face(at(i, j), at(i + 1, j), at(i + 1, j + 1));
            graph.add_face(at(i, j), at(i + 1, j + 1), at(i, j + 1));
        }
    refreshNormals(graph);
    return std::make_shared<_3d::GraphMesh<float>>(std::move(graph));
}

// The first count interior squares two apart, so that no two holes touch each other or the border.
inline std::set<std::pair<int, int>> separateHoles(int count, int squares)
{
    std::set<std::pair<int, int>> holes;
    for (int j = 1; j < squares - 1 && int(holes.size()) < count; j += 2)
        for (int i = 1; i < squares - 1 && int(holes.size()) < count; i += 2)
            holes.insert({i, j});
    return holes;
}

// A grid with exactly the given number of open contours: the border and count - 1 holes.
inline GraphMeshPtr meshWithLoops(int loops)
{
    int squares = 3;
    while (((squares - 1) / 2) * ((squares - 1) / 2) < loops - 1)
        squares += 2;
    return gridMesh(squares, separateHoles(loops - 1, squares));
}

// A band of triangles around the polygon (counter-clockwise seen from +z, in the plane z = 0): the
// polygon is a hole of that exact shape, and the band's outer rim (the polygon scaled by 3 about
// its centroid) a second open contour.
inline GraphMeshPtr ringAround(const std::vector<glm::vec3>& polygon)
{
    MeshGraph<float> graph;
    glm::vec3 centre(0.0f);
    for (const glm::vec3& p : polygon)
        centre += p / float(polygon.size());
    std::vector<VertexHandle> inner;
    std::vector<VertexHandle> outer;
    for (const glm::vec3& p : polygon) {
        inner.push_back(graph.add_vertex(p));
        outer.push_back(graph.add_vertex(centre + 3.0f * (p - centre)));
    }
    const std::size_t n = polygon.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t next = (i + 1) % n;
        graph.add_face(inner[i], outer[i], outer[next]);
        graph.add_face(inner[i], outer[next], inner[next]);
    }
    refreshNormals(graph);
    return std::make_shared<_3d::GraphMesh<float>>(std::move(graph));
}

} // namespace tarn::test
