#pragma once

#include <cmath>
#include <limits>

#include <glm/common.hpp>
#include <glm/fwd.hpp>
#include <glm/vec3.hpp>

namespace tarn {

// Axis-aligned 3D box of a minimum and a maximum corner. The default box is empty: its minimum is
// the largest finite value and its maximum the lowest, so that growing it by a point gives that
// point's box.
template <typename T>
struct AABBox3T {
    using Vec = glm::vec<3, T>;

    Vec min{std::numeric_limits<T>::max()};
    Vec max{std::numeric_limits<T>::lowest()};

    void extend(const Vec& p)
    {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }

    bool isEmpty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }

    // The minimum is nowhere above the maximum and every coordinate is finite.
    bool isProper() const
    {
        return !isEmpty() && std::isfinite(min.x) && std::isfinite(min.y) && std::isfinite(min.z)
            && std::isfinite(max.x) && std::isfinite(max.y) && std::isfinite(max.z);
    }

    Vec center() const { return (min + max) * T(0.5); }

    // Replaces the box by the box of its eight corners mapped through the matrix (with the
    // division by w). An empty or improper box is mapped like any other: test isProper() first.
    // The caller includes <glm/mat4x4.hpp>.
    template <glm::qualifier Q>
    void transform(const glm::mat<4, 4, T, Q>& m)
    {
        const AABBox3T source = *this;
        *this = AABBox3T();
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec<4, T, Q> p(corner & 1 ? source.max.x : source.min.x, corner & 2 ? source.max.y : source.min.y,
                                      corner & 4 ? source.max.z : source.min.z, T(1));
            const glm::vec<4, T, Q> q = m * p;
            extend(Vec(q.x, q.y, q.z) / q.w);
        }
    }

    bool operator==(const AABBox3T&) const = default;
};

} // namespace tarn
