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
// The sine of the smallest angle a fan triangle may open at the corner vertex (about 2 degrees).
constexpr float afmFlatSine = 0.035f;
// How near another loop vertex may come to a fan, as a share of the fan's reach, before the fan
// counts as overlapping it: closer ones would leave slivers between the two fronts.
constexpr float afmClearance = 0.1f;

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
    // The fan turns from the previous edge to the next one clockwise about the surface's normal
    // (that is what makes the angle convex or reflex above): the front normal on the surface's side.
    mSweepNormal = glm::dot(mFrontNormal, vertex) < T(0) ? -mFrontNormal : mFrontNormal;
    // Without a direction for its new vertices the corner must not be cut.
    if (std::isnan(mFrontNormal.x) || !(mPrevLength > T(0)) || !(mNextLength > T(0)))
        this->mCandidate = false;
    updateFan();
}

template <typename T>
int AfmCorner<T>::fanSteps() const
{
    // A corner without an angle (an edge of length 0) is closed with its one triangle.
    if (!std::isfinite(this->mAngle))
        return 1;
    const int steps = static_cast<int>(std::round(this->mAngle / afmStep));
    return mStepLimit > 0 ? std::min(steps, mStepLimit) : steps;
}

template <typename T>
typename AfmCorner<T>::Vec3 AfmCorner<T>::fanOffset(int i, int steps) const
{
    const T t = static_cast<T>(i) / static_cast<T>(steps);
    Vec3 d = interpolations::elerp(this->mToPrev, this->mToNext, t);
    // The swing between the two edges takes the shorter way round, which is the hole's side only
    // at a convex corner, and has no way round at a straight one: a reflex or straight corner turns
    // the previous edge through its own angle about the surface normal instead.
    const T straightness = glm::length(glm::cross(this->mToPrev, this->mToNext));
    const bool wide = this->mAngle > T(std::numbers::pi)
        || !(straightness > T(1.1920929e-7) * mPrevLength * mNextLength);
    const T sweepLength = glm::length(mSweepNormal);
    if (wide && sweepLength > T(0) && std::isfinite(sweepLength)) {
        const Vec3 n = mSweepNormal / sweepLength;
        const Vec3 across = this->mToPrev - n * glm::dot(n, this->mToPrev);
        const T acrossLength = glm::length(across);
        if (acrossLength > T(0)) {
            const Vec3 e1 = across / acrossLength;
            const T phi = t * this->mAngle;
            d = (std::cos(phi) * e1 - std::sin(phi) * glm::cross(n, e1))
                * ((T(1) - t) * mPrevLength + t * mNextLength);
        }
    }
    const Vec3 inPlane = glm::cross(glm::cross(mFrontNormal, d), mFrontNormal);
    const T inPlaneLength = glm::length(inPlane);
    const T length = mTargetLength > T(0) ? std::clamp(glm::length(d), T(0.75) * mTargetLength, mTargetLength) : glm::length(d);
    if (inPlaneLength > T(0))
        return inPlane * (length / inPlaneLength);
    const T dLength = glm::length(d);
    return mTargetLength > T(0) && dLength > T(0) ? d * (length / dLength) : d;
}

template <typename T>
void AfmCorner<T>::updateFan()
{
    mFanRim = 0;
    mFanReach = T(0);
    const int steps = fanSteps();
    if (steps > 6)
        return;
    // The plane across the front normal, or across the triangle's own normal without one.
    Vec3 normal = mFrontNormal;
    if (!(glm::dot(normal, normal) > T(0)) || !std::isfinite(glm::dot(normal, normal)))
        normal = this->mNormal;
    const T normalLength = glm::length(normal);
    if (!(normalLength > T(0)) || !std::isfinite(normalLength))
        return;
    normal /= normalLength;
    Vec3 axis = this->mToPrev - normal * glm::dot(normal, this->mToPrev);
    if (!(glm::length(axis) > T(0)))
        axis = this->mToNext - normal * glm::dot(normal, this->mToNext);
    const T axisLength = glm::length(axis);
    if (!(axisLength > T(0)) || !std::isfinite(axisLength))
        return;
    mFanAxisX = axis / axisLength;
    mFanAxisY = glm::cross(normal, mFanAxisX);
    auto addRimPoint = [&](const Vec3& offset) {
        mFanOutline[static_cast<std::size_t>(mFanRim++)] = Vec2(glm::dot(offset, mFanAxisX), glm::dot(offset, mFanAxisY));
        mFanReach = std::max(mFanReach, glm::length(offset));
    };
    addRimPoint(this->mToPrev);
    for (int i = 1; i < steps; ++i)
        addRimPoint(fanOffset(i, steps));
    addRimPoint(this->mToNext);
    if (!std::isfinite(mFanReach)) {
        mFanRim = 0;
        return;
    }
    // Every triangle of the fan must turn the way the fan sweeps and open at least a little at the
    // corner vertex: a folded or flat triangle would lie over the surface or have no normal, and
    // the surface normals it spoils would turn the next corners' fans over the surface too.
    const T sweep = glm::dot(normal, mSweepNormal) < T(0) ? T(1) : T(-1);
    for (int i = 0; i + 1 < mFanRim; ++i) {
        const Vec2 a = mFanOutline[static_cast<std::size_t>(i)];
        const Vec2 b = mFanOutline[static_cast<std::size_t>(i + 1)];
        if (!(sweep * (a.x * b.y - a.y * b.x) > afmFlatSine * glm::length(a) * glm::length(b)))
            this->mCandidate = false;
    }
}

template <typename T>
bool AfmCorner<T>::reach(Vec3& low, Vec3& high) const
{
    const T radius = std::max({mPrevLength, mNextLength, mFanReach});
    const T slack = T(1e-5) * (T(1) + std::max({std::fabs(this->mPoint.x), std::fabs(this->mPoint.y),
                                                 std::fabs(this->mPoint.z)}));
    const T extent = radius * T(1.001) + slack;
    if (!std::isfinite(extent))
        return false;
    low = this->mPoint - Vec3(extent);
    high = this->mPoint + Vec3(extent);
    return true;
}

namespace {

template <typename V>
auto afmCross2(const V& a, const V& b)
{
    return a.x * b.y - a.y * b.x;
}

// Whether the segments pq and ab cross at a point inside both.
template <typename V>
bool afmSegmentsCross(const V& p, const V& q, const V& a, const V& b)
{
    const auto d1 = afmCross2(b - a, p - a);
    const auto d2 = afmCross2(b - a, q - a);
    const auto d3 = afmCross2(q - p, a - p);
    const auto d4 = afmCross2(q - p, b - p);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

// Whether p lies in the triangle (0, a, b), edges included within the distance tolerance.
template <typename V, typename S>
bool afmInFanTriangle(const V& p, const V& a, const V& b, S tolerance)
{
    const S area = afmCross2(a, b);
    if (area == S(0))
        return false;
    const S side = area > S(0) ? S(1) : S(-1);
    const V edges[3] = {a, b - a, -b};
    const V starts[3] = {V(S(0)), a, b};
    for (int i = 0; i < 3; ++i) {
        const S length = std::sqrt(edges[i].x * edges[i].x + edges[i].y * edges[i].y);
        if (side * afmCross2(edges[i], p - starts[i]) < -tolerance * length)
            return false;
    }
    return true;
}

} // namespace

template <typename T>
bool AfmCorner<T>::coversEdge(const Vec3& p, const Vec3& q) const
{
    if (mFanRim < 2)
        return false;
    const Vec3 dp = p - this->mPoint;
    const Vec3 dq = q - this->mPoint;
    const T reach = mFanReach * T(1.0001);
    // The nearest point of the edge to the corner vertex must lie within the fan's reach.
    const Vec3 segment = dq - dp;
    const T length2 = glm::dot(segment, segment);
    const T t = length2 > T(0) ? std::clamp(-glm::dot(dp, segment) / length2, T(0), T(1)) : T(0);
    const Vec3 nearest = dp + segment * t;
    if (!(glm::dot(nearest, nearest) < reach * reach))
        return false;
    const Vec2 p2(glm::dot(dp, mFanAxisX), glm::dot(dp, mFanAxisY));
    const Vec2 q2(glm::dot(dq, mFanAxisX), glm::dot(dq, mFanAxisY));
    // A corner closed with its one triangle adds no vertex, so it leaves no sliver to keep clear of.
    const T tolerance = (mStepLimit == 1 ? T(1e-5) : T(afmClearance)) * mFanReach;
    if (glm::dot(dp, dp) < reach * reach && p != this->mPoint && p != this->mPrevPoint && p != this->mNextPoint)
        for (int i = 0; i + 1 < mFanRim; ++i)
            if (afmInFanTriangle(p2, mFanOutline[static_cast<std::size_t>(i)], mFanOutline[static_cast<std::size_t>(i + 1)],
                                 tolerance))
                return true;
    for (int i = 0; i + 1 < mFanRim; ++i)
        if (afmSegmentsCross(p2, q2, mFanOutline[static_cast<std::size_t>(i)], mFanOutline[static_cast<std::size_t>(i + 1)]))
            return true;
    return false;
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

    const int steps = fanSteps();
    std::vector<HalfedgeHandle> boundary;
    HalfedgeHandle edge = this->mInHalfedge;
    VertexHandle previous = a;
    for (int i = 1; i < steps; ++i) {
        const VertexHandle added = mesh.add_vertex(this->mPoint + fanOffset(i, steps));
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
