#pragma once

#include "mesh/MeshPatch.h"
#include "render/scene/Transform.h"

namespace tarn {

// Pushes the vertices of a surface selection along their stored vertex normals.
template <typename T>
class MeshEmbosser {
public:
    // Moves every vertex of the selection by the distance in world units along its world-space
    // normal, under the object's transform (so the distance does not depend on the object's
    // scale). Normals are left as they were; a vertex whose stored normal has length 0, or a graph
    // without vertex normals, gives no direction and stays. Nothing happens for a null selection,
    // a selection of no graph or a transform without inverse.
    static void emboss(MeshPatch<T>* selection, T distance, const _3d::Transform<T>& transform);
};

extern template class MeshEmbosser<float>;

} // namespace tarn
