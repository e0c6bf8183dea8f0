/*
 * Holds the fixed table of region directions and finds a region from the signs of a vector. The
 * position in the table is the region number that the mesh builder writes and the click handler
 * reads back, so reordering entries changes what both mean.
 */
#include "render/scene/gizmos/ViewCubeRegions.h"

namespace tarn::_3d {

namespace {

float regionSignOf(float value)
{
    return value > 0.0f ? 1.0f : (value < 0.0f ? -1.0f : 0.0f);
}

} // namespace

const std::array<glm::vec3, viewCubeRegionCount>& viewCubeRegionDirections()
{
    constexpr float s = 0.70710677f;
    constexpr float c = 0.57735f;
    static const std::array<glm::vec3, viewCubeRegionCount> directions = {
        glm::vec3(1, 0, 0),   glm::vec3(-1, 0, 0),  glm::vec3(0, 0, 1),   glm::vec3(0, 0, -1),
        glm::vec3(0, 1, 0),   glm::vec3(0, -1, 0),  glm::vec3(0, s, s),   glm::vec3(0, s, -s),
        glm::vec3(s, s, 0),   glm::vec3(-s, s, 0),  glm::vec3(0, -s, s),  glm::vec3(0, -s, -s),
        glm::vec3(s, -s, 0),  glm::vec3(-s, -s, 0), glm::vec3(s, 0, s),   glm::vec3(-s, 0, s),
        glm::vec3(s, 0, -s),  glm::vec3(-s, 0, -s), glm::vec3(c, c, c),   glm::vec3(-c, c, c),
        glm::vec3(c, c, -c),  glm::vec3(-c, c, -c), glm::vec3(c, -c, c),  glm::vec3(-c, -c, c),
        glm::vec3(c, -c, -c), glm::vec3(-c, -c, -c),
    };
    return directions;
}

int viewCubeRegionOfSigns(const glm::vec3& direction)
{
    const glm::vec3 signs(regionSignOf(direction.x), regionSignOf(direction.y), regionSignOf(direction.z));
    const auto& directions = viewCubeRegionDirections();
    // Only signs are compared, so length and proportions don't matter: (0.2, -5, 0) has signs (1,
    // -1, 0) and gives region 12. No two entries share a sign pattern, so the first match is the
    // only one.
    for (std::size_t i = 0; i < directions.size(); ++i) {
        const glm::vec3& d = directions[i];
        if (regionSignOf(d.x) == signs.x && regionSignOf(d.y) == signs.y && regionSignOf(d.z) == signs.z)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace tarn::_3d
