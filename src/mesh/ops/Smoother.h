#pragma once

#include "mesh/MeshPatch.h"

namespace tarn {

// Smoothing of a selected surface region.
template <typename T>
class Smoother {
public:
    // Runs the mesh library's Jacobi-Laplace smoother (uniform weights, C0) for the given number of
    // iterations over the patch's vertices; every other vertex, the mesh's border and, with
    // keepBoundary, the patch's boundary edges stay fixed. Then refreshes the face normals round
    // the moved vertices and, where the mesh carries them, the moved vertices' normals. A count
    // of 0 or less only refreshes the normals.
    static void jacobiLaplaceSmooth(MeshGraph<T>& mesh, const MeshPatch<T>& patch, int steps, bool keepBoundary);
};

extern template class Smoother<float>;

} // namespace tarn
