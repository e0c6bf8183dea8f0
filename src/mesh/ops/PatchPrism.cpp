/*
 * Builds a solid from a patch: a copy of its faces, a second layer moved by the offset with
 * reversed winding, and two wall triangles for each open edge. A single triangle gives 6 vertices
 * and 1 + 1 + 6 = 8 faces. The matrix goes in before the offset, so it does not act on the offset.
 */
#include <unordered_map>

#include "core/DynamicArray.h"
#include "mesh/MeshOperations.h"
#include "mesh/Prism.h"

namespace tarn {

template <typename T>
std::unique_ptr<typename Prism<T>::Graph> Prism<T>::prism(const MeshPatch<T>& patch, const glm::mat<4, 4, T>& matrix,
                                                          const Vec3& offset, CreatedGraphType, std::int32_t)
{
    std::unique_ptr<Graph> solid = patch.copyAsGraph();
    MeshOperations<T>::freezeTransform(*solid, matrix);

    // The face list is taken up front, since the loop below adds faces to the same graph.
    DynamicArray<FaceHandle> faces;
    for (auto face : solid->faces())
        faces.push_back(face);
    std::unordered_map<VertexHandle, VertexHandle> moved;
    moved.max_load_factor(1.0f);
    // Creates one moved copy per vertex on first use, so that neighbouring faces and walls share
    // it and the solid closes.
    auto movedVertex = [&](VertexHandle vertex) {
        auto [it, isNew] = moved.emplace(vertex, VertexHandle());
        if (isNew) {
            const Vec3 position = solid->point(vertex) + offset; // adding may move the storage
            it->second = solid->add_vertex(position);
        }
        return it->second;
    };

    for (const FaceHandle face : faces) {
        const auto corners = faceVertices(*solid, face);
        const VertexHandle m0 = movedVertex(corners[0]);
        const VertexHandle m1 = movedVertex(corners[1]);
        const VertexHandle m2 = movedVertex(corners[2]);
        solid->add_face(m0, m2, m1);
        for (auto halfedge : solid->fh_range(face)) {
            // A face on the other side means an inner edge, which gets no wall.
            if (solid->face_handle(solid->opposite_halfedge_handle(halfedge)).is_valid())
                continue;
            const VertexHandle a = solid->from_vertex_handle(halfedge);
            const VertexHandle b = solid->to_vertex_handle(halfedge);
            // The wall runs from b to a, against the face's own direction, and so fills the open
            // halfedge. Both ends are corners of this face and were entered in the map above, so
            // at() finds them.
            solid->add_face(b, a, moved.at(a));
            solid->add_face(b, moved.at(a), moved.at(b));
        }
    }
    MeshOperations<T>::updateNormals(*solid);
    return solid;
}

template std::unique_ptr<MeshGraph<float>> Prism<float>::prism(const MeshPatch<float>&, const glm::mat4&,
                                                                const glm::vec3&, CreatedGraphType, std::int32_t);

} // namespace tarn
