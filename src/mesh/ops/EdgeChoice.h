#pragma once

#include <glm/vec3.hpp>

namespace tarn {

// Decides, step by step, on which of two loops a loft band advances: given the current vertex a
// and the next vertex a' of the first loop and b, b' of the second, true advances on the first
// loop (triangle a, a', b) and false on the second (triangle b', b, a).
template <typename T>
class EdgeChoice {
public:
    using Vec3 = glm::vec<3, T>;

    virtual ~EdgeChoice() = default;
    virtual bool operator()(const Vec3& a, const Vec3& aNext, const Vec3& b, const Vec3& bNext) = 0;
};

// Keeps the two loops' progress in step: each loop's walked length is weighed by the other
// loop's length.
template <typename T>
class SmallestProgress : public EdgeChoice<T> {
public:
    using Vec3 = glm::vec<3, T>;

    SmallestProgress(T firstLength, T secondLength) : mFirstLength(firstLength), mSecondLength(secondLength) {}
    bool operator()(const Vec3& a, const Vec3& aNext, const Vec3& b, const Vec3& bNext) override;

private:
    T mFirstLength;
    T mSecondLength;
    T mSecondProgress = T(0);
    T mFirstProgress = T(0);
};

// The candidate triangle whose normal turns least from the previous triangle's.
template <typename T>
class SmallestAngle : public EdgeChoice<T> {
public:
    using Vec3 = glm::vec<3, T>;

    bool operator()(const Vec3& a, const Vec3& aNext, const Vec3& b, const Vec3& bNext) override;

private:
    bool mStarted = false;
    // The third vertex of the previous triangle (a, S, b).
    Vec3 mPrevious{T(0)};
};

// The shorter of the two new diagonals (equal diagonals advance on the first loop).
template <typename T>
class ShortestDiagonal : public EdgeChoice<T> {
public:
    using Vec3 = glm::vec<3, T>;

    bool operator()(const Vec3& a, const Vec3& aNext, const Vec3& b, const Vec3& bNext) override;
};

// The candidate triangle with the smaller perimeter (without the shared edge a-b).
template <typename T>
class SmallestCircumference : public EdgeChoice<T> {
public:
    using Vec3 = glm::vec<3, T>;

    bool operator()(const Vec3& a, const Vec3& aNext, const Vec3& b, const Vec3& bNext) override;
};

extern template class SmallestProgress<float>;
extern template class SmallestAngle<float>;
extern template class ShortestDiagonal<float>;
extern template class SmallestCircumference<float>;

} // namespace tarn
