#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "mesh/MeshEdgePath.h"

namespace tarn {

// One vertex of a hole's boundary loop for the iterative hole filler: the boundary halfedge
// arriving at the vertex (A to B) and the one leaving it (B to C). Cutting the corner adds the
// triangle A, B, C. The path is not owned: it lives in the filler's list of paths, which outlives
// the corner.
template <typename T>
class Corner {
public:
    using Graph = MeshGraph<T>;
    using Vec3 = glm::vec<3, T>;

    // The ear test skips the corners next to this one (their vertices are corners of its triangle).
    static constexpr bool skipsNeighboursInEarTest = true;
    // The ear test needs only the loop's vertices: a loop edge cannot cross the triangle without
    // one of its ends inside it, as the triangle's other two sides are loop edges themselves.
    static constexpr bool testsLoopEdges = false;

    // All other fields zero and a candidate; the filler seeds mNormal and then calls update().
    Corner(HalfedgeHandle in, HalfedgeHandle out, MeshEdgePath<T>* path);
    Corner(const Corner&) = default;
    Corner& operator=(const Corner&) = default;
    virtual ~Corner() = default;

    // Adds the corner's triangle; returns the boundary halfedges that replace the corner's two, in
    // loop order, or nothing when the triangle cannot be added.
    virtual std::vector<HalfedgeHandle> close();
    // Whether p lies on the corner's triangle (the tolerance is not used by this kind).
    virtual bool isIn(const Vec3& p, double tolerance) const;
    // Recomputes the corner from the mesh.
    virtual void update();
    // The axis-aligned box that holds every point isIn can accept, so that a search may skip the
    // points outside it; false when no finite box bounds them (a straight corner's triangle, whose
    // containment test ignores the distance from its plane).
    virtual bool reach(Vec3& low, Vec3& high) const;
    // Whether the triangles close() would add overlap the loop edge from p to q (another corner's
    // vertex and the one after it) other than at its ends. The ear-clipping triangle needs no such
    // test (see testsLoopEdges).
    virtual bool coversEdge(const Vec3& p, const Vec3& q) const;

    MeshEdgePath<T>& path() const { return *mPath; }
    Graph& graph() const { return *mPath->graph(); }

    friend bool operator<(const Corner& a, const Corner& b) { return a.mAngle < b.mAngle; }

    HalfedgeHandle mInHalfedge;
    HalfedgeHandle mOutHalfedge;
    MeshEdgePath<T>* mPath;
    Vec3 mPoint{T(0)};
    Vec3 mPrevPoint{T(0)};
    Vec3 mNextPoint{T(0)};
    Vec3 mToPrev{T(0)};
    Vec3 mToNext{T(0)};
    Vec3 mNormal{T(0)};
    T mAngle = T(0);
    T mBridgeLength = T(0);
    bool mCandidate = true;

protected:
    // The stored vertex normal, or one computed from the faces when the graph stores none.
    Vec3 vertexNormal(VertexHandle vertex) const;
    // Stores the normal of a new face and refreshes the vertex normals of the given vertices.
    void refreshNormals(FaceHandle face, std::initializer_list<VertexHandle> vertices) const;
};

extern template class Corner<float>;

} // namespace tarn
