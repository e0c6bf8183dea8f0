#pragma once

#include "mesh/MeshEdgePath.h"
#include "tarnAppCore/project/AttachedMesh.h"

namespace tarn::_3d {

// The line list of one open contour (a loop of boundary halfedges) of the attached graph: two
// points per halfedge, its from- and its to-vertex, in path order. Only the halfedge handles are
// kept; positions, colours and texture coordinates are read from the graph on every call. Handles
// that the graph no longer has (it was edited in place and not yet detected again) make the mesh
// read as empty rather than read past the graph's arrays.
template <typename T>
class ContourMesh : public AttachedMesh<T> {
public:
    ContourMesh() = default;
    ~ContourMesh() override = default;

    std::vector<std::uint8_t> vertexData() const override;
    // Per point the unit bisector of the contour's angle at the point's own vertex; where the two
    // contour edges are collinear and opposite (or a neighbour coincides) the unit vertex normal.
    // Present when the graph has vertex normals.
    std::vector<std::uint8_t> normalData() const override;
    // Per point the vertex colour; black when the graph has none.
    std::vector<std::uint8_t> colourData() const override;
    // Per point the 2D texture coordinate; empty when the graph has none.
    std::vector<std::uint8_t> texcrdData() const override;
    // Twice the number of halfedges while attached, 0 otherwise.
    std::uint32_t pointCount() const override;
    // Over the halfedges' from-vertices; the empty box when there is none.
    AABBox3T<T> computeAABB() const override;
    // Grown from the origin with radius 0 over the halfedges' from-vertices.
    BSphere3T<T> computeBS() const override;

    // Empties the path when detaching or when a graph mesh was attached (the handles belong to
    // one graph); attaches another graph mesh and notifies. The same graph mesh again only empties.
    void setGraphMesh(GraphMesh<T>* graphMesh) override;
    // Empties the path and notifies.
    void clear() override;

    // Copies the path's graph and halfedges and notifies; attaching is the owner's business.
    void setContourEdges(const MeshEdgePath<T>& path);
    const MeshEdgePath<T>& contourEdges() const { return mPath; }

private:
    // The attached graph when every handle of the path lies within it, else null.
    const typename AttachedMesh<T>::TriMesh* usableGraph() const;

    MeshEdgePath<T> mPath;
};

extern template class ContourMesh<float>;

} // namespace tarn::_3d
