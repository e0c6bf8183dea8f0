#include "mesh/MeshGraph.h"

// The OpenMesh code every user of MeshGraph<float> would otherwise compile again: the property
// classes of the kernel's element data, points, normals and texture coordinates, the garbage
// collection and the normal updates. MeshGraph.h declares them extern.
namespace OpenMesh {

template class PropertyT<tarn::MeshGraphKernel<float>::VertexData>;
template class PropertyT<tarn::MeshGraphKernel<float>::HalfedgeData>;
template class PropertyT<tarn::MeshGraphKernel<float>::EdgeData>;
template class PropertyT<tarn::MeshGraphKernel<float>::FaceData>;
template class PropertyT<glm::vec3>;
template class PropertyT<glm::vec2>;
template class PropertyT<float>;

template void ArrayKernel::garbage_collection<std::vector<VertexHandle*>, std::vector<HalfedgeHandle*>,
                                              std::vector<FaceHandle*>>(std::vector<VertexHandle*>&,
                                                                        std::vector<HalfedgeHandle*>&,
                                                                        std::vector<FaceHandle*>&, bool, bool, bool);

template void PolyMeshT<tarn::MeshGraphKernel<float>>::update_normals();
template void PolyMeshT<tarn::MeshGraphKernel<float>>::update_face_normals();
template void PolyMeshT<tarn::MeshGraphKernel<float>>::update_vertex_normals();
template void PolyMeshT<tarn::MeshGraphKernel<float>>::update_halfedge_normals(const double);
template PolyMeshT<tarn::MeshGraphKernel<float>>::Normal
PolyMeshT<tarn::MeshGraphKernel<float>>::calc_face_normal(FaceHandle) const;
template PolyMeshT<tarn::MeshGraphKernel<float>>::Normal
PolyMeshT<tarn::MeshGraphKernel<float>>::calc_halfedge_normal(HalfedgeHandle, const double) const;
template PolyMeshT<tarn::MeshGraphKernel<float>>::Normal
PolyMeshT<tarn::MeshGraphKernel<float>>::calc_vertex_normal(VertexHandle) const;

} // namespace OpenMesh
