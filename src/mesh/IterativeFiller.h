#pragma once

#include <functional>
#include <set>
#include <vector>

#include <glm/vec3.hpp>

#include "mesh/MeshEdgePaths.h"

namespace tarn {

// Closes holes given as boundary loops: corners are cut off one by one in priority order (the
// first corner that may be cut and contains no other loop vertex), and separate loops (an outer
// boundary around islands) are joined by bridging triangles when no corner can be cut.
template <typename T>
class IterativeFiller {
public:
    using Vec3 = glm::vec<3, T>;
    template <typename CornerT>
    using Corners = std::multiset<CornerT>;

    // Fills every loop with ear-clipping corners. On return paths holds the loops that remain open
    // (no ear, a face the mesh refused), in their partly filled state; closed loops are removed.
    static void earClipFill(MeshEdgePaths<T>& paths);
    // The same with every corner seeded with the normal, which a corner keeps when its triangle is
    // parallel or anti-parallel to it.
    static void earClipFillPlanar(MeshEdgePaths<T>& paths, const Vec3& normal);

    // The driver over a corner kind (Corner<T> or AfmCorner<T>) and its candidate predicate.
    template <typename CornerT>
    static void iterativeFill(MeshEdgePaths<T>& paths, const Vec3& normal,
                              const std::function<bool(const CornerT&)>& predicate, const std::vector<Vec3>& points);

    // Joins the loop of `from` to the loop of `to` with the triangle (B1, C1, B2); true when the
    // triangle was added and the two loops became one.
    template <typename CornerT>
    static bool unibridge(MeshEdgePaths<T>& paths, Corners<CornerT>& corners, typename Corners<CornerT>::iterator from,
                          typename Corners<CornerT>::iterator to);
};

extern template class IterativeFiller<float>;

} // namespace tarn
