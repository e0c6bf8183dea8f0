/*
 * Moves each selected vertex on its own: the stored normal is taken to world space, made unit
 * length there, and the resulting step is brought back to mesh coordinates.
 */
#include "mesh/ops/MeshEmbosser.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include "core/Assert.h"

namespace tarn {

template <typename T>
void MeshEmbosser<T>::emboss(MeshPatch<T>* selection, T distance, const _3d::Transform<T>& transform)
{
    if (!selection || !selection->graph())
        return;
    MeshGraph<T>& graph = *selection->graph();
    if (!TARN_ASSERT(graph.has_vertex_normals(), "embossing needs vertex normals"))
        return;
    const glm::mat<3, 3, T>& linear = transform.rotationAndScale();
    const T determinant = glm::determinant(linear);
    if (!TARN_ASSERT(determinant != T(0) && std::isfinite(determinant), "the object's transform has no inverse"))
        return;
    const glm::mat<3, 3, T> inverse = glm::inverse(linear);
    // The inverse transpose keeps normals perpendicular to the surface under uneven scaling, where
    // the plain matrix would tilt them.
    const glm::mat<3, 3, T> normalMatrix = glm::transpose(inverse);

    for (const VertexHandle vertex : selection->mVertices) {
        const glm::vec<3, T> normal = graph.normal(vertex);
        const T length = glm::length(normal);
        // Written as a negation so that a NaN length is skipped too.
        if (!(length > T(0)) || !std::isfinite(length))
            continue;
        // With a uniform scale of 2, the normal (0, 0, 1) becomes (0, 0, 0.5) and is made unit
        // length again; a distance of 1 then gives a mesh step of 0.5, which the object's scale
        // turns back into 1.
        const glm::vec<3, T> world = normalMatrix * (normal / length);
        const T worldLength = glm::length(world);
        if (!(worldLength > T(0)) || !std::isfinite(worldLength))
            continue;
        // A step of `distance` along the world normal, brought back into mesh coordinates.
        graph.set_point(vertex, graph.point(vertex) + distance * (inverse * (world / worldLength)));
    }
}

template class MeshEmbosser<float>;

} // namespace tarn
