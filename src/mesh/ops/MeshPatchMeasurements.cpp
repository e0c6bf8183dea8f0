/*
 * Flattens each face along the direction and sums the areas in double precision.
 */
#include "mesh/ops/MeshPatchMeasurements.h"

#include <glm/geometric.hpp>

namespace tarn {

template <typename T>
T MeshPatchMeasurements<T>::areaProjected(const MeshPatch<T>& patch, const glm::vec<3, T>& direction)
{
    const MeshGraph<T>* graph = patch.graph();
    if (!graph)
        return T(0);
    const glm::dvec3 u(direction);
    double twiceArea = 0.0;
    for (const FaceHandle face : patch.mFaces) {
        glm::dvec3 projected[3];
        const auto corners = faceVertices(*graph, face);
        for (int i = 0; i < 3; ++i) {
            const glm::dvec3 p(graph->point(corners[i]));
            projected[i] = p - glm::dot(p, u) * u;
        }
        // The length of the cross product has no sign, so faces turned either way add up and
        // overlapping ones count repeatedly: a closed unit cube seen along one of its axes gives
        // 2, not 1.
        twiceArea += glm::length(glm::cross(projected[1] - projected[0], projected[2] - projected[0]));
    }
    return static_cast<T>(0.5 * twiceArea);
}

template class MeshPatchMeasurements<float>;

} // namespace tarn
