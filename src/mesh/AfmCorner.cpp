#include "mesh/AfmCorner.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>

#include "core/log.h"
#include "mesh/ExactPredicates3.h"

namespace tarn {

namespace {

// The fan's step: 60 degrees.
constexpr float afmStep = 1.0471976f;

} // namespace

template <typename T>
AfmCorner<T>::AfmCorner(HalfedgeHandle in, HalfedgeHandle out, MeshEdgePath<T>* path) : Corner<T>(in, out, path)
{
}

template <typename T>
void AfmCorner<T>::update()
{
    const Graph& mesh = this->graph();
    this->mCandidate = true;
    const VertexHandle a = mesh.from_vertex_handle(this->mInHalfedge);
    const VertexHandle b = mesh.to_vertex_handle(this->mInHalfedge);
    const VertexHandle c = mesh.to_vertex_handle(this->mOutHalfedge);
    this->mPoint = mesh.point(b);
    this->mPrevPoint = mesh.point(a);
    this->mNextPoint = mesh.point(c);
    this->mToPrev = this->mPrevPoint - this->mPoint;
    this->mToNext = this->mNextPoint - this->mPoint;
    this->mBridgeLength = glm::length(this->mPrevPoint - this->mNextPoint);
    this->mNormal = glm::cross(this->mToPrev, this->mToNext);
    mPrevLength = glm::length(this->mToPrev);
    mNextLength = glm::length(this->mToNext);

    const Vec3 e1 = this->mToPrev / mPrevLength;
    const Vec3 e2 = this->mToNext / mNextLength;
    const T theta = std::acos(std::clamp(glm::dot(e1, e2), T(-1), T(1)));
    Vec3 vertex = this->vertexNormal(b);
    this->mAngle = glm::dot(vertex, glm::cross(e2, e1)) >= T(0) ? theta : T(2 * std::numbers::pi) - theta;

    const T normalLength = glm::length(this->mNormal);
    vertex = glm::normalize(vertex);
    // A straight corner has no triangle normal; the surface's normal stands in for it.
    const Vec3 triangle = normalLength > T(0) ? this->mNormal / normalLength : vertex;
    switch (static_cast<AfmStyle>(mStyle)) {
    case AfmStyle::Keep:
        break;
    case AfmStyle::TriangleNormal:
        mFrontNormal = glm::dot(e1, e2) > T(0) ? -triangle : triangle;
        break;
    case AfmStyle::VertexNormal:
        mFrontNormal = vertex;
        break;
    case AfmStyle::SurfaceSide:
        mFrontNormal = glm::dot(triangle, vertex) < T(0) ? -triangle : triangle;
        break;
    default:
        throw "not proper AfmStyle";
    }
    if (std::isnan(mFrontNormal.x))
        log::error("Normal error: {} {} {}", a.idx(), b.idx(), c.idx());
    // Without a direction for its new vertices the corner must not be cut.
    if (std::isnan(mFrontNormal.x) || !(mPrevLength > T(0)) || !(mNextLength > T(0)))
        this->mCandidate = false;
}

template <typename T>
bool AfmCorner<T>::isIn(const Vec3& p, double) const
{
    const Vec3 d = p - this->mPoint;
    const Vec3 n = glm::cross(this->mToPrev, this->mToNext);
    const T nn = glm::dot(n, n);
    if (!(nn > T(0)))
        return false;
    const T s = glm::dot(glm::cross(d, this->mToNext), n) / nn;
    const T t = glm::dot(glm::cross(this->mToPrev, d), n) / nn;
    return s > T(0) && s < T(1) && t > T(0) && t < T(1) && glm::length(d) < std::max(mPrevLength, mNextLength);
}

template <typename T>
std::vector<HalfedgeHandle> AfmCorner<T>::close()
{
    Graph& mesh = this->graph();
    const VertexHandle a = mesh.from_vertex_handle(this->mInHalfedge);
    const VertexHandle b = mesh.to_vertex_handle(this->mInHalfedge);
    const VertexHandle c = mesh.to_vertex_handle(this->mOutHalfedge);
    auto checkNormal = [&](FaceHandle face) {
        if (std::isnan(glm::normalize(mesh.calc_face_normal(face)).x))
            log::error("Normal error: {} {} {}", a.idx(), b.idx(), c.idx());
    };

    const int steps = static_cast<int>(std::round(this->mAngle / afmStep));
    std::vector<HalfedgeHandle> boundary;
    HalfedgeHandle edge = this->mInHalfedge;
    VertexHandle previous = a;
    for (int i = 1; i < steps; ++i) {
        const T t = static_cast<T>(i) / static_cast<T>(steps);
        const Vec3 d = interpolations::elerp(this->mToPrev, this->mToNext, t);
        const Vec3 inPlane = glm::cross(glm::cross(mFrontNormal, d), mFrontNormal);
        const T inPlaneLength = glm::length(inPlane);
        const Vec3 offset = inPlaneLength > T(0) ? inPlane * (glm::length(d) / inPlaneLength) : d;
        const VertexHandle added = mesh.add_vertex(this->mPoint + offset);
        log::info("Created vertex: {}", added.idx());

        log::info("Adding triangle: {} {} {}", previous.idx(), b.idx(), added.idx());
        const FaceHandle face = mesh.add_face(previous, b, added);
        if (!face.is_valid())
            return {};
        checkNormal(face);
        log::info("Update normal: {}", previous.idx());
        this->refreshNormals(face, {previous});

        boundary.push_back(mesh.opposite_halfedge_handle(mesh.prev_halfedge_handle(edge)));
        log::info("new Edge: {} {}", mesh.from_vertex_handle(boundary.back()).idx(),
                  mesh.to_vertex_handle(boundary.back()).idx());
        edge = mesh.next_halfedge_handle(edge);
        log::info("last edge: {} {}", mesh.to_vertex_handle(edge).idx(), mesh.from_vertex_handle(edge).idx());
        edge = mesh.opposite_halfedge_handle(edge);
        previous = added;
    }

    log::info("Adding triangle: {} {} {}", previous.idx(), b.idx(), c.idx());
    const FaceHandle face = mesh.add_face(previous, b, c);
    if (!face.is_valid())
        return {};
    checkNormal(face);
    log::info("Update normal: {}", previous.idx());
    log::info("Update normal: {}", c.idx());
    log::info("Update center normal: {}", b.idx());
    this->refreshNormals(face, {previous, c, b});
    boundary.push_back(mesh.opposite_halfedge_handle(mesh.prev_halfedge_handle(edge)));
    log::info("new Edge {} {}", mesh.from_vertex_handle(boundary.back()).idx(),
              mesh.to_vertex_handle(boundary.back()).idx());
    return boundary;
}

template class AfmCorner<float>;

} // namespace tarn
