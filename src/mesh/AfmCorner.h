#pragma once

#include <cstdint>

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

    AfmCorner(HalfedgeHandle in, HalfedgeHandle out, MeshEdgePath<T>* path);

    std::vector<HalfedgeHandle> close() override;
    // Whether p lies in the open parallelogram of the two edges at the corner, within the longer
    // edge's length of the corner vertex.
    bool isIn(const Vec3& p, double tolerance) const override;
    // Throws a C string when mStyle is not an AfmStyle.
    void update() override;

    friend bool operator<(const AfmCorner& a, const AfmCorner& b)
    {
        return a.mLevel != b.mLevel ? a.mLevel < b.mLevel : a.mAngle < b.mAngle;
    }

    std::int32_t mLevel = 0;
    std::int32_t mStyle = static_cast<std::int32_t>(AfmStyle::SurfaceSide);
    Vec3 mFrontNormal{T(0)};
    T mPrevLength = T(0);
    T mNextLength = T(0);
};

extern template class AfmCorner<float>;

} // namespace tarn
