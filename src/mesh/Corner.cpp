#include "mesh/Corner.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "mesh/ExactPredicates3.h"

namespace tarn {

namespace {

constexpr float cornerEpsilon = 1.1920929e-7f;

// |value| equals 1 within a tolerance relative to the larger of |value| and 1.
bool cornerIsUnit(float value)
{
    const float magnitude = std::fabs(value);
    return std::fabs(magnitude - 1.0f) <= cornerEpsilon * std::max(magnitude, 1.0f);
}

} // namespace

template <typename T>
Corner<T>::Corner(HalfedgeHandle in, HalfedgeHandle out, MeshEdgePath<T>* path)
    : mInHalfedge(in)
    , mOutHalfedge(out)
    , mPath(path)
{
}

template <typename T>
typename Corner<T>::Vec3 Corner<T>::vertexNormal(VertexHandle vertex) const
{
    const Graph& mesh = graph();
    if (mesh.has_vertex_normals())
        return mesh.normal(vertex);
    Vec3 normal;
    mesh.calc_vertex_normal_correct(vertex, normal);
    return normal;
}

template <typename T>
void Corner<T>::refreshNormals(FaceHandle face, std::initializer_list<VertexHandle> vertices) const
{
    Graph& mesh = graph();
    if (mesh.has_face_normals())
        mesh.set_normal(face, mesh.calc_face_normal(face));
    if (!mesh.has_vertex_normals())
        return;
    for (const VertexHandle vertex : vertices) {
        Vec3 normal;
        mesh.calc_vertex_normal_correct(vertex, normal);
        mesh.set_normal(vertex, normal);
    }
}

template <typename T>
void Corner<T>::update()
{
    const Graph& mesh = graph();
    mPrevPoint = mesh.point(mesh.from_vertex_handle(mInHalfedge));
    mPoint = mesh.point(mesh.to_vertex_handle(mInHalfedge));
    mNextPoint = mesh.point(mesh.to_vertex_handle(mOutHalfedge));
    mToPrev = mPrevPoint - mPoint;
    mToNext = mNextPoint - mPoint;

    // The triangle's normal, unless a seeded normal parallel or anti-parallel to it is kept.
    Vec3 triangleNormal = exact_normal23(mPrevPoint, mPoint, mNextPoint);
    const T triangleLength = glm::length(triangleNormal);
    if (triangleLength > T(0))
        triangleNormal /= triangleLength;
    const bool seeded = mNormal != Vec3(T(0));
    if (!(seeded && cornerIsUnit(glm::dot(mNormal, triangleNormal))))
        mNormal = triangleNormal;

    if (mPrevPoint == mPoint || mPoint == mNextPoint || mPrevPoint == mNextPoint) {
        mBridgeLength = T(0);
        mNormal = Vec3(T(0));
        mAngle = T(2 * std::numbers::pi);
        mCandidate = true;
        return;
    }
    mBridgeLength = glm::length(mNextPoint - mPrevPoint);

    // The reference normal that decides convexity.
    Vec3 vertex = vertexNormal(mesh.to_vertex_handle(mInHalfedge));
    const T vertexLength = glm::length(vertex);
    if (vertexLength > T(0))
        vertex /= vertexLength;
    const T d = glm::dot(vertex, mNormal);
    Vec3 reference = mNormal;
    if (cornerIsUnit(d)) {
        reference = vertex;
    } else if (d == T(0) || std::fabs(d) < cornerEpsilon * std::max(std::fabs(d), T(1))) {
        // The vertex normal lies in the triangle's plane: orient the normal's dominant component
        // by the side the vertex normal turns the bridge to.
        const int axis = dominantAxis(mNormal);
        const T side = glm::cross(vertex, mNextPoint - mPrevPoint)[axis];
        mNormal[axis] = std::copysign(std::fabs(mNormal[axis]), side);
        reference = mNormal;
    }

    const T orientation = exact_orient23(mPrevPoint, mPoint, mNextPoint, reference);
    mCandidate = orientation < T(0);
    if (orientation == T(0)) {
        mAngle = T(std::numbers::pi);
        return;
    }
    const T q = glm::dot(mToPrev, mToNext);
    T angle = q == T(0) ? T(std::numbers::pi / 2) : std::atan(glm::length(reference) / q);
    if (q < T(0))
        angle += T(std::numbers::pi);
    if (orientation > T(0))
        angle += T(std::numbers::pi);
    mAngle = angle;
}

template <typename T>
bool Corner<T>::isIn(const Vec3& p, double) const
{
    if (p == mPoint || p == mPrevPoint || p == mNextPoint)
        return false;
    return exact_split23(mPrevPoint, mPoint, mNextPoint, p, mNormal);
}

template <typename T>
bool Corner<T>::reach(Vec3& low, Vec3& high) const
{
    low = glm::min(mPrevPoint, glm::min(mPoint, mNextPoint));
    high = glm::max(mPrevPoint, glm::max(mPoint, mNextPoint));
    const Vec3 extent = high - low;
    if (!std::isfinite(extent.x) || !std::isfinite(extent.y) || !std::isfinite(extent.z))
        return false;
    // Rounding slack: the tests run on these very coordinates, so a hair is enough.
    const T slack = T(1e-5) * (T(1) + std::max({std::fabs(low.x), std::fabs(low.y), std::fabs(low.z), std::fabs(high.x),
                                                 std::fabs(high.y), std::fabs(high.z)}));
    low -= Vec3(slack);
    high += Vec3(slack);
    // Two coinciding corners make the triangle a segment: its points lie between its ends.
    if (mPrevPoint == mPoint || mPoint == mNextPoint || mPrevPoint == mNextPoint)
        return true;
    // Otherwise a point counts when it projects into the triangle along the normal's dominant axis
    // and lies near the plane through B with that normal; along the other two axes it stays in the
    // triangle's box. A straight triangle or a missing normal leaves the dominant axis unbounded.
    if (mNormal == Vec3(T(0)) || exact_normal23(mPrevPoint, mPoint, mNextPoint) == Vec3(T(0)))
        return false;
    const int axis = dominantAxis(mNormal);
    // The normal's other components are at most as large as the dominant one, so the plane rises
    // along the axis by at most the triangle's extent along the other two; the plane's tolerance
    // (0.001 of the normal's length) adds at most sqrt(3) times that.
    const T rise = T(1.01) * (extent[(axis + 1) % 3] + extent[(axis + 2) % 3]) + T(0.002) + slack;
    low[axis] -= rise;
    high[axis] += rise;
    return true;
}

template <typename T>
bool Corner<T>::coversEdge(const Vec3&, const Vec3&) const
{
    return false;
}

template <typename T>
std::vector<HalfedgeHandle> Corner<T>::close()
{
    Graph& mesh = graph();
    const VertexHandle a = mesh.from_vertex_handle(mInHalfedge);
    const VertexHandle b = mesh.to_vertex_handle(mInHalfedge);
    const VertexHandle c = mesh.to_vertex_handle(mOutHalfedge);
    const FaceHandle face = mesh.add_face(a, b, c);
    if (!face.is_valid())
        return {};
    refreshNormals(face, {a, b, c});
    return {mesh.opposite_halfedge_handle(mesh.next_halfedge_handle(mOutHalfedge))};
}

template class Corner<float>;

} // namespace tarn
