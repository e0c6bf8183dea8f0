#pragma once

#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "render/scene/meshes/GraphMesh.h"

namespace tarn::test {

// The mesh's triangles in the world, three points each, for silhouetteMask (SilhouetteMask.h):
// every face's first three corners placed by the model-to-world matrix (a model's
// absoluteTransform().matrix()).
inline std::vector<glm::vec3> worldTriangles(const _3d::GraphMesh<float>& mesh, const glm::mat4& modelToWorld)
{
    std::vector<glm::vec3> points;
    const auto* graph = mesh.graph();
    if (graph == nullptr)
        return points;
    points.reserve(graph->n_faces() * 3);
    for (const auto face : graph->faces()) {
        glm::vec3 corners[3];
        int count = 0;
        for (const auto vertex : graph->fv_range(face)) {
            if (count == 3)
                break;
            corners[count++] = glm::vec3(modelToWorld * glm::vec4(glm::vec3(graph->point(vertex)), 1.0f));
        }
        // A face of fewer corners has no area.
        if (count == 3)
            points.insert(points.end(), corners, corners + 3);
    }
    return points;
}

} // namespace tarn::test
