#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include <glm/vec3.hpp>

#include "render/scene/PickResult.h"

namespace tarn::_3d {

// The 24-byte read-back buffer of one pick: the texel under the point of each pick image, copied
// one after the other.
struct PickReadbackLayout {
    static constexpr std::size_t modelOffset = 0;   // u64 model identity, 0 where nothing pickable is
    static constexpr std::size_t groupOffset = 8;   // u32, the low 24 bits are the group id
    static constexpr std::size_t faceOffset = 12;   // u32 triangle or segment index
    static constexpr std::size_t depthOffset = 16;  // f32 window depth
    static constexpr std::size_t normalOffset = 20; // u32, three bytes of n * 0.5 + 0.5
    static constexpr std::size_t size = 24;
};

// What the pick images hold under one point.
struct PickTexel {
    std::uint64_t modelId = 0;
    std::int32_t group = 0;
    std::uint32_t face = 0;
    float depth = 1.0f;
    glm::vec3 normal{0.0f, 0.0f, 1.0f};
};

PickTexel decodePickTexel(const std::byte* buffer);

// The packed normal bytes back into a unit vector; (0, 0, 0) for bytes that decode to no direction.
glm::vec3 decodePickNormal(std::uint32_t packed);

// The scene's depth under a point, from the 24-bit depth of a depth-stencil texel (the stencil in
// the low byte): the window depth, or nothing at the far plane (nothing drawn there).
std::optional<float> decodeWorldDepth(std::uint32_t depthStencil);

// Whether the point lies in the viewport, both edges included, with the point and the edges cut to
// whole pixels.
bool viewportTakesPoint(float viewportX, float viewportY, float width, float height, float x, float y);

// The answer to a request that no camera takes: nothing hit, the position infinitely far, the
// normal facing the viewer and no ray.
PickResult<float> missedPickResult();

} // namespace tarn::_3d
