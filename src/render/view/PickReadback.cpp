/*
 * Decodes the bytes read back from the pick images and the scene's depth, tests points against
 * viewports, and supplies the result for a miss. decodePickTexel takes each field from its offset
 * in PickReadbackLayout. The functions keep no state.
 */
#include "render/view/PickReadback.h"

#include <cmath>
#include <cstring>
#include <limits>

#include <glm/geometric.hpp>

namespace tarn::_3d {

namespace {

template <typename T>
T readAt(const std::byte* buffer, std::size_t offset)
{
    T value;
    // Copied rather than cast, since a byte buffer promises no alignment for T.
    std::memcpy(&value, buffer + offset, sizeof(T));
    return value;
}

// Truncation towards zero as an integer, without undefined behaviour for huge or NaN values.
long long truncatedPixel(float value)
{
    // NaN is not greater than 0, so it ends at the minimum together with negative infinity.
    if (!std::isfinite(value))
        return value > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    const double clamped = std::fmax(std::fmin(double(value), double(std::numeric_limits<int>::max())),
                                     double(std::numeric_limits<int>::min()));
    return static_cast<long long>(clamped);
}

} // namespace

glm::vec3 decodePickNormal(std::uint32_t packed)
{
    const auto channel = [packed](int shift) {
        // Maps a byte from 0..255 to -1..1: 0 gives -1 and 255 gives about 1.
        return float((packed >> shift) & 0xFFu) * 0.003921569f * 2.0f - 1.0f;
    };
    const glm::vec3 n(channel(0), channel(8), channel(16));
    const float length = glm::length(n);
    if (!(length > 0.0f))
        return glm::vec3(0.0f);
    return n / length;
}

PickTexel decodePickTexel(const std::byte* buffer)
{
    using Layout = PickReadbackLayout;
    PickTexel texel;
    texel.modelId = readAt<std::uint64_t>(buffer, Layout::modelOffset);
    texel.group = std::int32_t(readAt<std::uint32_t>(buffer, Layout::groupOffset) & 0xFFFFFFu);
    texel.face = readAt<std::uint32_t>(buffer, Layout::faceOffset);
    texel.depth = readAt<float>(buffer, Layout::depthOffset);
    texel.normal = decodePickNormal(readAt<std::uint32_t>(buffer, Layout::normalOffset));
    return texel;
}

std::optional<float> decodeWorldDepth(std::uint32_t depthStencil)
{
    // Drops the stencil byte: 0x80000012 leaves 0x800000, a depth of about 0.5.
    const std::uint32_t depth = depthStencil >> 8;
    if (depth == 0xFFFFFFu)
        return std::nullopt;
    return float(double(depth) / 16777215.0);
}

bool viewportTakesPoint(float viewportX, float viewportY, float width, float height, float x, float y)
{
    const long long px = truncatedPixel(x);
    const long long py = truncatedPixel(y);
    const long long vx = truncatedPixel(viewportX);
    const long long vy = truncatedPixel(viewportY);
    const long long vx1 = truncatedPixel(viewportX + width);
    const long long vy1 = truncatedPixel(viewportY + height);
    // The product is positive only when both edges lie on the same side of the point. For edges 0
    // and 100, point 100 gives 0 and is inside, while 101 gives (-101) * (-1) = 101 and is
    // outside. Swapped edges work as well.
    return (vx - px) * (vx1 - px) <= 0 && (vy - py) * (vy1 - py) <= 0;
}

PickResult<float> missedPickResult()
{
    PickResult<float> result;
    result.hit = false;
    result.model = nullptr;
    result.group = 0;
    result.face = 0;
    const float inf = std::numeric_limits<float>::infinity();
    result.position = glm::vec3(inf);
    result.normal = glm::vec3(0.0f, 0.0f, 1.0f);
    result.rayOrigin = glm::vec3(0.0f);
    result.rayDirection = glm::vec3(0.0f);
    return result;
}

} // namespace tarn::_3d
