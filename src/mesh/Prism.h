#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "core/DynamicArray.h"
#include "mesh/MeshEdgePaths.h"
#include "mesh/MeshPatch.h"
#include "mesh/Plane3.h"

namespace tarn {

// Whether walls get their own bottom vertices or reuse the graph's manifold boundary vertices.
enum class CreatedGraphType : std::int32_t {
    CreateNew = 0,
    AttachExisting = 1,
};

// Caps of an extrusion (bit flags).
enum TopBottomStyle : std::int32_t {
    Bottom = 1, // the patch extrusion uses a flipped copy of the patch as its bottom
    Top = 2,    // the top loops are closed by the ear-clipping filler
};

// Walls between a bottom and a top outline, with optional caps.
template <typename T>
class Prism {
public:
    using Graph = MeshGraph<T>;
    using Vec3 = glm::vec<3, T>;

    // A closed band of triangles between two equally long point lists, added to the graph
    // (vertices b0, t0, b1, t1, ...); no caps. Throws std::invalid_argument when the lengths differ.
    static void prism(Graph& graph, const DynamicArray<Vec3>& bottom, const DynamicArray<Vec3>& top);

    // Walls over the edge paths of their graph, topPoints[j][i] standing above the end vertex of the
    // i-th halfedge of path j; returns the paths' graph (not owned), or null when they have none.
    static Graph* prism(const MeshEdgePaths<T>& paths, const std::vector<std::vector<Vec3>>& topPoints,
                        CreatedGraphType type, std::int32_t style);

    // Extrudes the patch along the direction up to the plane. With CreateNew and Bottom the solid
    // is built in a new graph, returned to the caller; otherwise the walls are added to the patch's
    // own graph and the result is null.
    static std::unique_ptr<Graph> prism(MeshPatch<T>& patch, const glm::mat<4, 4, T>& matrix, const Vec3& direction,
                                        const Plane3T<T>& plane, CreatedGraphType type, std::int32_t style);

    // A closed solid from the patch: a copy of its faces under the matrix, a reversed copy moved by
    // the offset, and side walls along the patch's boundary edges. Its faces point outward when the
    // offset points to the back of the patch. The type and style are accepted and not used; the
    // patch is not changed and the new graph goes to the caller.
    static std::unique_ptr<Graph> prism(const MeshPatch<T>& patch, const glm::mat<4, 4, T>& matrix, const Vec3& offset,
                                        CreatedGraphType type, std::int32_t style);
};

extern template class Prism<float>;

} // namespace tarn
