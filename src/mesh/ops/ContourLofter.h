#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include <glm/mat4x4.hpp>

#include "mesh/MeshEdgePath.h"
#include "mesh/MeshGraph.h"

namespace tarn {

// How the loft band chooses the loop to advance on.
enum class LoftMethod : std::int32_t {
    SmallestProgress = 0,
    SmallestAngle = 1,
    ShortestDiagonal = 2,
    SmallestCircumference = 3,
};

// Bridges two open boundary loops (contours) with a band of triangles and welds the band, with the
// second mesh when the loops lie on different graphs, into one graph. The band is built first as a
// mesh of its own in world coordinates (the preview); every boundary halfedge of both loops occurs
// in one band face in its own direction, so that the welded band closes both loops.
template <typename T>
class ContourLofter {
public:
    using Graph = MeshGraph<T>;
    using Mat4 = glm::mat<4, 4, T>;
    using VertexMap = std::map<VertexHandle, VertexHandle>;

    ContourLofter() = default;
    ContourLofter(const ContourLofter&) = delete;
    ContourLofter& operator=(const ContourLofter&) = delete;
    ~ContourLofter();

    // The graphs are not owned: the loft tool keeps the contours' objects alive while the lofter
    // works on them. Setting a graph resets the lofter and discards the band; the transform's
    // bottom row is taken as (0, 0, 0, 1).
    void setGraphFirst(Graph* graph, const Mat4& transform);
    void setGraphSecond(Graph* graph, const Mat4& transform);

    // Builds the band between the two loops (closed boundary loops of the first and the second
    // graph) and returns it; the lofter owns it, the caller copies it. Loops of fewer than 3
    // halfedges give an empty band. Once the band is welded, or while a graph is missing, the band
    // is returned unchanged. Throws std::out_of_range when a path is not a closed loop, and
    // std::invalid_argument for a method outside LoftMethod.
    Graph* createLoft(const MeshEdgePath<T>& first, const MeshEdgePath<T>& second, LoftMethod method);
    // Welds the band into the graph with more vertices (the first on a tie), copying the other
    // graph into it when the loops lie on different graphs; returns that graph, or null when there
    // is nothing to weld. A second call returns the same graph without adding anything.
    Graph* joinGraphs();

    // Appends a copy of the live part of source, mapped by the matrix, to target; map receives
    // source vertex -> target vertex (vertices already in it are reused).
    static void copyMeshGraph(const Graph& source, Graph& target, const Mat4& matrix, VertexMap& map);
    // Adds the band's faces to the target: band vertices in the inverse of bigMap become their
    // target vertices, the others go through the inverse of smallMap and, when given,
    // smallerToBigger.
    void copyLoftFaces(Graph& target, const VertexMap& bigMap, const VertexMap& smallMap,
                       const VertexMap* smallerToBigger) const;
    // out[v] = k for every pair k -> v in ascending key order; out is not cleared first.
    static void revertMap(const VertexMap& map, VertexMap& out);

    bool joined() const { return mJoined; }
    bool joinedToSecond() const { return mJoinedToSecond; }

private:
    void reset();

    bool mJoined = false;
    bool mJoinedToSecond = false;
    Graph* mGraphFirst = nullptr;
    Mat4 mTransformFirst{T(1)};
    Graph* mGraphSecond = nullptr;
    Mat4 mTransformSecond{T(1)};
    std::unique_ptr<Graph> mLoftMesh;
    VertexMap mFirstToLoft;
    VertexMap mSecondToLoft;
};

extern template class ContourLofter<float>;

} // namespace tarn
