#pragma once

#include <cmath>
#include <limits>

#include <glm/common.hpp>
#include <glm/vec2.hpp>

namespace tarn {

// Axis-aligned 2D box of a minimum and a maximum corner. The default box is empty: its minimum is
// the largest finite value and its maximum the lowest, so that growing it by a point gives that
// point's box.
template <typename T>
struct AABBox2T {
    using Vec = glm::vec<2, T>;

    Vec min{std::numeric_limits<T>::max()};
    Vec max{std::numeric_limits<T>::lowest()};

    void extend(const Vec& p)
    {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }

    // Grows the box to hold the other one too; an empty box adds nothing.
    void extend(const AABBox2T& other)
    {
        min = glm::min(min, other.min);
        max = glm::max(max, other.max);
    }

    // The closed boxes share at least one point; an empty box meets nothing.
    bool overlaps(const AABBox2T& other) const
    {
        return min.x <= other.max.x && other.min.x <= max.x && min.y <= other.max.y && other.min.y <= max.y;
    }

    void reset() { *this = AABBox2T{}; }

    bool isEmpty() const { return min.x > max.x || min.y > max.y; }

    // The minimum is nowhere above the maximum and every coordinate is finite.
    bool isProper() const
    {
        return !isEmpty() && std::isfinite(min.x) && std::isfinite(min.y) && std::isfinite(max.x)
            && std::isfinite(max.y);
    }

    // On the border: on one of the four lines of the box. A NaN coordinate never is.
    bool onBorder(const Vec& p) const { return p.y == min.y || p.y == max.y || p.x == min.x || p.x == max.x; }

    Vec center() const { return (min + max) * T(0.5); }

    bool operator==(const AABBox2T&) const = default;
};

} // namespace tarn
