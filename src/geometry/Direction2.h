#pragma once

#include <glm/vec2.hpp>

namespace tarn {

// A direction in the plane, kept apart from plain 2D vectors so that a value can say that it is
// one (parameter editors show it as a vector pair).
template <typename T>
struct Direction2T {
    glm::vec<2, T> direction{T(1), T(0)};

    bool operator==(const Direction2T&) const = default;
};

} // namespace tarn
