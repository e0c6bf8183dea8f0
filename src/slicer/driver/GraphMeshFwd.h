#pragma once

// The triangle mesh of the slicer without OpenMesh's headers: the layer tree and the slice meshes
// only pass pointers to it around. Whoever touches the mesh includes mesh/MeshGraph.h.
namespace OpenMesh {
template <class Traits>
class TriMesh_ArrayKernelT;
}

namespace tarn {
template <typename T>
struct MeshGraphTraits;
}

namespace tarn::slicer {
// The same type as tarn::MeshGraph<float>.
using GraphMesh = OpenMesh::TriMesh_ArrayKernelT<MeshGraphTraits<float>>;
} // namespace tarn::slicer
