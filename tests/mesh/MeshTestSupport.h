#pragma once

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include "mesh/MeshGraph.h"
#include "mesh/MeshGraphMeasurements.h"

namespace tarn::test {

using Graph = MeshGraph<float>;

// The corners of the unit cube: 0 (0,0,0), 1 (1,0,0), 2 (1,1,0), 3 (0,1,0), then the same at z = 1.
inline const glm::vec3 cubeCorners[8] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                         {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
// Its twelve triangles, wound counter-clockwise seen from outside: bottom, top, front, back, left, right.
inline const int cubeFaces[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                                     {3, 7, 6}, {3, 6, 2}, {0, 4, 7}, {0, 7, 3}, {1, 2, 6}, {1, 6, 5}};

// Adds the faces of a cube over the given corner vertices, leaving out the face numbered skip.
inline void addCubeFaces(Graph& graph, const std::vector<VertexHandle>& corners, int skip = -1)
{
    for (int f = 0; f < 12; ++f)
        if (f != skip)
            graph.add_face(corners[cubeFaces[f][0]], corners[cubeFaces[f][1]], corners[cubeFaces[f][2]]);
}

// Adds an axis-aligned cube, wound counter-clockwise seen from outside; returns its first vertex.
inline VertexHandle addCube(Graph& graph, glm::vec3 origin = glm::vec3(0.0f), float size = 1.0f)
{
    std::vector<VertexHandle> v;
    for (const glm::vec3& corner : cubeCorners)
        v.push_back(graph.add_vertex(origin + corner * size));
    addCubeFaces(graph, v);
    return v[0];
}

inline std::unique_ptr<Graph> makeCube(glm::vec3 origin = glm::vec3(0.0f), float size = 1.0f)
{
    auto graph = std::make_unique<Graph>();
    addCube(*graph, origin, size);
    graph->update_face_normals();
    return graph;
}

// A flat grid of nx by ny unit cells in the plane z = 0, normals up, without the listed cells
// (column, row); vertex (i, j) has index j * (nx + 1) + i.
inline std::unique_ptr<Graph> makeGrid(int nx, int ny, const std::set<std::pair<int, int>>& holes = {})
{
    auto graph = std::make_unique<Graph>();
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i)
            graph->add_vertex(glm::vec3(static_cast<float>(i), static_cast<float>(j), 0.0f));
    auto at = [&](int i, int j) { return VertexHandle(j * (nx + 1) + i); };
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            if (holes.count({i, j}))
                continue;
            graph->add_face(at(i, j), at(i + 1, j), at(i + 1, j + 1));
            graph->add_face(at(i, j), at(i + 1, j + 1), at(i, j + 1));
        }
    graph->request_vertex_normals();
    graph->update_normals();
    return graph;
}

// How many halfedges of the graph lie on a border (have no face).
inline size_t boundaryHalfedges(const Graph& graph)
{
    size_t count = 0;
    for (auto halfedge : graph.halfedges())
        count += graph.is_boundary(halfedge);
    return count;
}

// Every halfedge has a face (so every directed edge occurs once, its opposite once) and the
// enclosed volume is positive: a closed body wound counter-clockwise seen from outside.
inline void expectClosedOutwardBody(const Graph& graph)
{
    EXPECT_EQ(boundaryHalfedges(graph), 0u);
    EXPECT_GT(MeshGraphMeasurements<float>::volume(graph), 0.0f);
}

// Collects what the default logger writes while it lives (the logger itself stays in place, so
// code logging afterwards still has it).
class MeshLogCapture {
public:
    MeshLogCapture() : mSink(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(1024))
    {
        spdlog::default_logger()->sinks().push_back(mSink);
    }
    ~MeshLogCapture() { std::erase(spdlog::default_logger()->sinks(), mSink); }
    MeshLogCapture(const MeshLogCapture&) = delete;
    MeshLogCapture& operator=(const MeshLogCapture&) = delete;

    std::vector<std::string> lines() const { return mSink->last_formatted(); }
    // How many logged lines contain the text.
    int count(const std::string& text) const
    {
        int found = 0;
        for (const std::string& line : lines())
            found += line.find(text) != std::string::npos ? 1 : 0;
        return found;
    }

private:
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> mSink;
};

} // namespace tarn::test
