#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>

#include "render/device/RenderValueTypes.h"
#include "render/scene/ecs/RenderSystemBase.h"

namespace tarn::_3d {

// One frame's groups and targets as the transparent group meets them.
struct TransparencyFrame {
    const RenderSystemBase::BatchMap* opaque = nullptr;
    const RenderSystemBase::BatchMap* transparent = nullptr;
    // The groups drawn after it (combine, HUD).
    std::vector<const RenderSystemBase::BatchMap*> later;
    // The images and framebuffers it draws into and tests against.
    std::vector<const void*> targets;
    unsigned width = 0;
    unsigned height = 0;
    glm::ivec2 origin{0};
    std::optional<RenderRect> clip;
    std::uint64_t contentGeneration = 0;
};

// What the transparent group leaves in the transparency images depends on, as bytes: the targets;
// the transparent batches (pass, camera, parameter and texture sets with the parameters' bytes,
// each entity's model matrix and mesh on the device); and the depth and stencil the opaque group
// leaves for them to test against: its batches whose passes write depth or stencil bits that a
// transparent pass reads, recorded the same way, but with the pass's depth stage instead of its
// parameters where it has one (a tint changed on hover or selection changes nothing here). Two
// frames with equal records draw the same transparency, so a frame may keep the images the last
// one drew. None when the group has to be drawn whatever the last frame drew: a transparent pass
// is not drawn from its batch alone (it reads the clock, say) or writes depth, an opaque pass
// that leaves depth or such stencil bits is not drawn from its batch alone, or a later group reads
// stencil bits the transparent group writes.
std::optional<std::vector<std::byte>> recordTransparencyInputs(const TransparencyFrame& frame);

} // namespace tarn::_3d
