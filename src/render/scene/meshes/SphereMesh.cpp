/*
 * Generates a sphere as an unindexed triangle list by walking a grid of longitude and latitude.
 * One private walk, forEachPoint(), feeds both the positions and the normals, so the two arrays
 * keep the same order. The segment count passes through usableSegments() both when stored and when
 * read, which keeps the walk and pointCount() in step.
 */
#include "render/scene/meshes/SphereMesh.h"

#include <algorithm>
#include <cmath>

#include "core/log.h"
#include "render/scene/meshes/PrimitiveMeshSupport.h"

namespace tarn::_3d {

namespace {

// The angle constants of the sphere's parametrisation (not the exact 2 pi and pi).
constexpr float fullTurn = 6.28318f;
constexpr float halfTurn = 3.14159f;

} // namespace

template <typename T>
SphereMesh<T>::SphereMesh(T radius, int segments) : mRadius(radius), mSegments(segments)
{
    setSegments(segments);
}

template <typename T>
int SphereMesh<T>::usableSegments(int segments)
{
    // Clamping comes first, so the remainder is taken of a number that is not negative, and
    // rounding up cannot pass the limit, itself even: -3 gives 0, 7 gives 8, 4095 and 5000 give
    // 4096.
    const int bounded = std::clamp(segments, 0, primitive::maxSubdivisions);
    return bounded + (bounded % 2);
}

template <typename T>
void SphereMesh<T>::setSegments(int segments)
{
    const int usable = usableSegments(segments);
    if (usable != segments) {
        // The default logger of spdlog can be unset, hence the check; the count is corrected
        // either way.
        if (auto* logger = spdlog::default_logger_raw())
            logger->warn("Sphere segment count {} is not usable, taking {}", segments, usable);
    }
    mSegments = usable;
}

template <typename T>
std::uint32_t SphereMesh<T>::pointCount() const
{
    const auto n = static_cast<std::uint32_t>(segments());
    // 16 segments give 1536 points; 0 gives none.
    return 6 * n * n;
}

template <typename T>
template <typename Emit>
void SphereMesh<T>::forEachPoint(Emit&& emit) const
{
    const int n = segments();
    const auto direction = [](float theta, float phi) {
        // Theta turns about the y axis starting at +z, and phi rises from the xz plane towards +y.
        // The result has unit length and so serves as the normal too.
        return glm::vec3(std::sin(theta) * std::cos(phi), std::sin(phi), std::cos(theta) * std::cos(phi));
    };
    const float r = static_cast<float>(mRadius);
    // With 0 segments the body does not run, so nothing is divided by zero.
    for (int i = 0; i < n; ++i) {
        const float theta0 = float(i) / float(n) * fullTurn;
        const float theta1 = float(i + 1) / float(n) * fullTurn;
        // For n = 4, a runs from -2 to 1 and the bands cover -90 to 90 degrees. An odd n = 5 would
        // give the same four values of a, so 120 points instead of the 150 of pointCount(), and a
        // sphere open towards the poles.
        for (int a = -n / 2; a <= n / 2 - 1; ++a) {
            const float phi0 = float(a) / float(n) * halfTurn;
            const float phi1 = float(a + 1) / float(n) * halfTurn;
            const glm::vec3 d00 = direction(theta0, phi0);
            const glm::vec3 d10 = direction(theta1, phi0);
            const glm::vec3 d11 = direction(theta1, phi1);
            const glm::vec3 d01 = direction(theta0, phi1);
            // Counterclockwise seen from outside. In the bands at the poles one of the two
            // triangles shrinks to practically no area; it is emitted all the same, so that the
            // count stays 6 per cell.
            emit(d00, d00 * r);
            emit(d10, d10 * r);
            emit(d11, d11 * r);
            emit(d00, d00 * r);
            emit(d11, d11 * r);
            emit(d01, d01 * r);
        }
    }
}

template <typename T>
std::vector<std::uint8_t> SphereMesh<T>::vertexData() const
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(std::size_t(pointCount()) * 12);
    forEachPoint([&bytes](const glm::vec3&, const glm::vec3& point) { writeBuffer(bytes, point); });
    return bytes;
}

template <typename T>
std::vector<std::uint8_t> SphereMesh<T>::normalData() const
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(std::size_t(pointCount()) * 12);
    // Emits the direction, not the point, so the normals keep unit length whatever the radius.
    forEachPoint([&bytes](const glm::vec3& direction, const glm::vec3&) { writeBuffer(bytes, direction); });
    return bytes;
}

template <typename T>
std::vector<std::uint8_t> SphereMesh<T>::colourData() const
{
    return primitive::black(pointCount());
}

template <typename T>
AABBox3T<T> SphereMesh<T>::computeAABB() const
{
    AABBox3T<T> box;
    box.max = glm::vec<3, T>(mRadius);
    box.min = -box.max;
    return box;
}

template <typename T>
BSphere3T<T> SphereMesh<T>::computeBS() const
{
    BSphere3T<T> sphere;
    sphere.radius = mRadius;
    return sphere;
}

template class SphereMesh<float>;

} // namespace tarn::_3d
