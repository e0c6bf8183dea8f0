#pragma once

#include <array>
#include <cstdint>
#include <limits>

#include <glm/vec3.hpp>

#include "mesh/AABBox3.h"
#include "tarnAppCore/tools/Segment3.h"

namespace tarn::app {

class ProjectObject;

namespace snap {

// What a translation drag snaps to.
enum class SnappableType : std::uint32_t {
    None = 0,
    // The printable volumes of the trays under the dragged objects become grids.
    Printers = 1,
    // The boxes of the other visible objects are targets.
    Models = 2,
};

constexpr SnappableType operator|(SnappableType a, SnappableType b)
{
    return SnappableType(std::uint32_t(a) | std::uint32_t(b));
}
constexpr bool has(SnappableType set, SnappableType bit)
{
    return (std::uint32_t(set) & std::uint32_t(bit)) != 0;
}

// One box taking part in snapping: a target object, a tray or a dragged object. A dragged
// object's box is relative to the centre of the dragged selection's box.
struct ObjectData {
    ProjectObject* object = nullptr;
    AABBox3T<float> box;
};

// One snap segment of a box: the centre (both points the box centre) or the volume (minimum and
// maximum).
struct EdgeData {
    const ObjectData* data = nullptr;
    bool isCenter = false;
    Segment3T<float> segment;
};

// A tray's printable volume used as the step lattice's area.
struct Grid {
    glm::vec3 origin{0.0f};
    AABBox3T<float> box;
};

// Per axis, the chosen pair of segments and the dragged point minus the target point; the largest
// float where nothing was found.
struct SnapResult {
    glm::vec3 offset{std::numeric_limits<float>::max()};
    std::array<const EdgeData*, 3> targetEdge{};
    std::array<const EdgeData*, 3> draggedEdge{};
};

} // namespace snap
} // namespace tarn::app
