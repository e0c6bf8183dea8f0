#pragma once

#include <glm/vec2.hpp>

namespace tarn {

// A 2D segment from a start point to an end point.
template <typename T>
struct Seg2T {
    using Vec = glm::vec<2, T>;

    Vec start{0};
    Vec end{0};

    Seg2T() = default;
    Seg2T(const Vec& s, const Vec& e) : start(s), end(e) {}

    // p lies in the segment's axis-aligned box, bounds included; NaN never does.
    bool inBoundingBox(const Vec& p) const;
    // The meeting point of the two segments, or (NaN, NaN). A proper crossing counts when it lies
    // past the start (exclusive) up to the end (inclusive) of both segments; otherwise an end
    // point lying exactly on the other segment's line within its box is reported, in the order
    // other.start, other.end, start, end.
    Vec intersection(const Seg2T& other) const;
};

extern template struct Seg2T<float>;

} // namespace tarn
