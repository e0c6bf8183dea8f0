#pragma once

#include <unordered_set>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "mesh/MeshGraph.h"
#include "mesh/Plane3.h"

namespace tarn {

// One edge that touches or crosses the cutting plane.
template <typename T>
struct z_intersection {
    enum Type : int {
        Crossing = 1,     // the edge crosses the plane at position
        FirstOnPlane = 2, // its first endpoint lies on the plane
        SecondOnPlane = 3,
        BothOnPlane = 4,
    };
    int type = 0;
    // Where a crossing edge meets the plane (mesh coordinates); the endpoint on the plane otherwise.
    glm::vec<3, T> position{T(0)};
    // The edge; its first endpoint is the start of its first halfedge.
    int edge = -1;
};

// Cuts a mesh graph along a plane in place: classifies the vertices by side, inserts a vertex where
// an edge crosses the plane, can separate the surface along the cut line and erase one side.
template <typename T>
class MeshCutter {
public:
    using Graph = MeshGraph<T>;
    using Vec3 = glm::vec<3, T>;
    using Mat4 = glm::mat<4, 4, T>;

    // The graph is not owned: the cut tool keeps the object's mesh alive during the cut. The
    // transform maps mesh to world coordinates, in which the plane is given.
    MeshCutter(Graph* mesh, const Mat4& transform);

    // Fills the side lists (one entry per incident edge, so vertices repeat) and the intersection
    // records; the mesh is not changed.
    void cut(const Plane3T<T>& plane);
    // Inserts a vertex at every crossing (splitting the edge and its triangles) and collects the
    // vertices on the cut in the on-plane set.
    void insert_intersections();
    // Separates the surface along the cut line, leaving a gap between the two sides. A cut line
    // that branches leaves the mesh as it was. The graph is compacted; the side lists and the
    // on-plane set follow the renumbering (vertices it removes leave them).
    void split_mesh();
    // Deletes the listed vertices with their faces (repeated, stale and removed entries are
    // skipped) and compacts the graph; the side lists follow the renumbering.
    void eraseVertices(const std::vector<VertexHandle>& vertices);

    const std::vector<VertexHandle>& upperVertices() const { return mUpperVertices; }
    const std::vector<VertexHandle>& lowerVertices() const { return mLowerVertices; }
    const std::vector<z_intersection<T>>& intersections() const { return mIntersections; }
    const std::unordered_set<int>& onPlaneVertices() const { return mOnPlaneVertices; }

private:
    // Compacts the graph, renumbering the side lists and the on-plane set.
    void collectGarbage();

    std::vector<VertexHandle> mUpperVertices;
    std::vector<VertexHandle> mLowerVertices;
    Graph* mMesh;
    Mat4 mTransform;
    std::vector<z_intersection<T>> mIntersections;
    std::unordered_set<int> mOnPlaneVertices;
};

extern template class MeshCutter<float>;

} // namespace tarn
