#pragma once

#include <glm/vec3.hpp>

#include "mesh/AABBox3.h"
#include "mesh/BSphere3.h"
#include "mesh/MeshGraph.h"

namespace tarn {

// Measurements of a whole mesh graph over its live elements.
template <typename T>
class MeshGraphMeasurements {
public:
    using Graph = MeshGraph<T>;
    using Vec3 = glm::vec<3, T>;

    // The box of the live vertices; the empty box (minimum above maximum) when there is none.
    static AABBox3T<T> boundingBox(const Graph& graph);
    // A sphere around every live vertex, grown in one pass from the first stored vertex. Without
    // stored vertices: centre NaN and the smallest normal radius.
    static BSphere3T<T> boundingSphere(const Graph& graph);
    // The live vertex with the smallest dot product with the direction (the first on ties); NaN
    // and a failed consistency check when there is no live vertex.
    static Vec3 closestPointFrom(const Graph& graph, const Vec3& direction);
    // Enclosed volume of a closed mesh (negative when inside out); 0 for an open mesh.
    static T volume(const Graph& graph);
    // Signed volume of the tetrahedron of a face (corners read from the circulator) and the
    // reference point.
    static T volumeOfTetrahedron(const Graph& graph, const Vec3& reference,
                                 typename Graph::ConstFaceVertexIter corners);
};

extern template class MeshGraphMeasurements<float>;

} // namespace tarn
