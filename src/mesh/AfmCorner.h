#pragma once

#include <array>
#include <cstdint>

#include <glm/vec2.hpp>

#include "mesh/Corner.h"

namespace tarn {

// How an advancing-front corner makes its front normal.
enum class AfmStyle : std::int32_t {
    Keep = 0,            // leave the front normal unchanged
    TriangleNormal = 1,  // the unit triangle normal, negated at acute corners
    VertexNormal = 2,    // the unit vertex normal
    SurfaceSide = 3,     // the unit triangle normal turned to the side of the vertex normal
};

// The advancing-front corner of the hole filler: fills its opening angle with a fan of triangles
// of about 60 degrees each, adding vertices between them, so the hole's boundary moves inwards
// with nearly equilateral triangles.
template <typename T>
class AfmCorner : public Corner<T> {
public:
    using typename Corner<T>::Vec3;
    using typename Corner<T>::Graph;

    // Its own isIn already excludes the neighbouring vertices.
    static constexpr bool skipsNeighboursInEarTest = false;
    // A fan reaches beyond the corner's two edges, so a loop edge can cross it with both ends outside.
    static constexpr bool testsLoopEdges = true;

    AfmCorner(HalfedgeHandle in, HalfedgeHandle out, MeshEdgePath<T>* path);

    std::vector<HalfedgeHandle> close() override;
    // Whether p lies in the open parallelogram of the two edges at the corner, within the longer
    // edge's length of the corner vertex.
    bool isIn(const Vec3& p, double tolerance) const override;
    // Throws a C string when mStyle is not an AfmStyle.
    void update() override;
    // The box around the corner vertex that holds the parallelogram of isIn and the fan of close().
    bool reach(Vec3& low, Vec3& high) const override;
    // Whether the loop edge from p to q would overlap the fan close() makes: p lies in the fan (its
    // triangles seen along the front normal, edges included) without being one of the corner's own
    // three vertices, or the edge crosses the fan's outer rim. Only edges that come within the fan's
    // reach of the corner vertex count, so that a far side of a curved hole does not.
    bool coversEdge(const Vec3& p, const Vec3& q) const override;

    friend bool operator<(const AfmCorner& a, const AfmCorner& b)
    {
        return a.mLevel != b.mLevel ? a.mLevel < b.mLevel : a.mAngle < b.mAngle;
    }

    std::int32_t mLevel = 0;
    std::int32_t mStyle = static_cast<std::int32_t>(AfmStyle::SurfaceSide);
    Vec3 mFrontNormal{T(0)};
    T mPrevLength = T(0);
    T mNextLength = T(0);
    // The length the fill aims at for its new edges: when positive, the distance of a new vertex
    // from the corner vertex (the length of the edge vector swung between the corner's edges) is
    // kept between 0.75 and 1 times it, so that a front that shrinks does not shrink its triangles
    // with it (a round hole would otherwise never close).
    T mTargetLength = T(0);
    // When positive, the most fan triangles close() makes (a corner whose full fan would overlap
    // the loop may still close with fewer, larger triangles).
    int mStepLimit = 0;

private:
    using Vec2 = glm::vec<2, T>;

    // The number of fan triangles close() makes: the angle in steps of 60 degrees.
    int fanSteps() const;
    // Where close() puts the i-th new vertex of a fan of the given steps, relative to the corner vertex.
    Vec3 fanOffset(int i, int steps) const;
    void updateFan();

    // The fan's rim from A through the new vertices to C, relative to B in the plane across the
    // front normal (axes mFanAxisX and mFanAxisY); mFanRim points, none when no plane could be formed.
    std::array<Vec2, 7> mFanOutline{};
    int mFanRim = 0;
    Vec3 mFanAxisX{T(0)};
    Vec3 mFanAxisY{T(0)};
    // The front normal turned to the side of the surface, about which the fan turns clockwise.
    Vec3 mSweepNormal{T(0)};
    // The farthest of A, C and the new vertices from B.
    T mFanReach = T(0);
};

extern template class AfmCorner<float>;

} // namespace tarn
