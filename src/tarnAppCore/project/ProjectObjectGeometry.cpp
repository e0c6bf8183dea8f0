/*
 * Finds the lowest points of a subtree's meshes in world space and uses them to set an object down
 * at a height. absClosestPoint asks extremePoint for one vertex per object and merges the answers;
 * dropToBed turns the result into a new translation.
 */
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include "mesh/MeshGraphMeasurements.h"
#include "render/scene/meshes/Mesh.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/TreeThread.h"

namespace tarn::app {

namespace {

// Start value of the minimum in absClosestPoint; dropToBed reads it, left in all three components,
// as no mesh found.
constexpr float farAway = std::numeric_limits<float>::max();

// The world position of the object's mesh vertex that lies furthest against the direction, or
// nothing when the object has no mesh that counts.
bool extremePoint(const ProjectObject& object, const glm::vec3& direction, glm::vec3& point)
{
    if (object.objectType() == ProjectObjectType::Reference && object.hasRemovedFlag())
        return false;
    const auto& mesh = object.mesh();
    if (!mesh)
        return false;
    const auto* graph = mesh->graph();
    if (graph == nullptr || graph->n_faces() == 0)
        return false;
    const auto absolute = object.absoluteTransform();
    const glm::mat3& matrix = absolute.rotationAndScale();
    // Searching in mesh space spares transforming each vertex, since dot(d, M*v) equals
    // dot(transpose(M)*d, v). With y mirrored, up (0,1,0) becomes (0,-1,0), and the highest local
    // vertex is picked, the lowest in the world.
    const glm::vec3 local = glm::normalize(glm::transpose(matrix) * glm::normalize(direction));
    const glm::vec3 vertex = MeshGraphMeasurements<float>::closestPointFrom(*graph, local);
    point = matrix * vertex + absolute.translation();
    return true;
}

} // namespace

glm::vec3 ProjectObject::absClosestPoint(const glm::vec3& direction) const
{
    glm::vec3 result(farAway);
    for_self_and_each([&](ProjectObject* object) {
        glm::vec3 point;
        // Merged per component: (1,-2,0) and (3,-5,-1) give (1,-5,-1), which need not be a vertex.
        if (extremePoint(*object, direction, point))
            result = glm::min(result, point);
    });
    return result;
}

void ProjectObject::dropToBed(const glm::vec3* position, float height)
{
    if (!onTreeThread("ProjectObject::dropToBed"))
        return;
    const glm::vec3 lowest = absClosestPoint(glm::vec3(0.0f, 1.0f, 0.0f));
    // NaN equals nothing, so it would slip past the farAway test below.
    if (std::isnan(lowest.x) || std::isnan(lowest.y) || std::isnan(lowest.z))
        return;
    if (lowest.x == farAway && lowest.y == farAway && lowest.z == farAway)
        return;
    // A lowest y of -4 and a height of 0 give a shift of 4, taking a translation y of 2 to 6.
    const float shift = height - lowest.y;
    if (!std::isfinite(shift))
        return;
    glm::vec3 translation = transform().translation();
    translation.y += shift;
    if (position != nullptr) {
        // Nothing is written yet, so a non-finite x or z cancels the height change too. The
        // position's y is not read.
        if (!std::isfinite(position->x) || !std::isfinite(position->z))
            return;
        translation.x = position->x;
        translation.z = position->z;
    }
    transform().setTranslation(translation);
}

} // namespace tarn::app
