/*
 * Computes bounds, an extreme point and the signed volume of a mesh graph without changing it. The
 * vertex, edge and face ranges it walks skip deleted and hidden elements. Volume is summed from
 * one signed tetrahedron per face, and its sign tells which way the surface winds.
 */
#include "mesh/MeshGraphMeasurements.h"

#include <limits>

#include <glm/geometric.hpp>

#include "core/Assert.h"

namespace tarn {

template <typename T>
AABBox3T<T> MeshGraphMeasurements<T>::boundingBox(const Graph& graph)
{
    AABBox3T<T> box;
    for (auto vertex : graph.vertices())
        box.extend(graph.point(vertex));
    return box;
}

// Grows a sphere in one pass, so the result depends on vertex order and need not be the smallest.
// An empty graph gives a NaN centre.
template <typename T>
BSphere3T<T> MeshGraphMeasurements<T>::boundingSphere(const Graph& graph)
{
    // min() is the smallest positive normal value, not a negative one. A distance above the radius
    // is therefore never zero, which keeps the division below defined.
    BSphere3T<T> sphere{Vec3(std::numeric_limits<T>::quiet_NaN()), std::numeric_limits<T>::min()};
    if (graph.n_vertices() == 0)
        return sphere;
    sphere.center = graph.point(VertexHandle(0));
    for (auto vertex : graph.vertices()) {
        const Vec3& p = graph.point(vertex);
        const T distance = glm::distance(sphere.center, p);
        if (distance > sphere.radius) {
            // The far side of the current sphere and p become the ends of the new diameter.
            const Vec3 farSide = sphere.center - (p - sphere.center) * (sphere.radius / distance);
            // With centre 2 and radius 2 on the x axis, p at -2 has distance 4; the far side is 4,
            // the centre becomes 1 and the radius 3, covering -2 to 4.
            sphere.center = (farSide + p) * T(0.5);
            sphere.radius = glm::distance(p, sphere.center);
        }
    }
    return sphere;
}

template <typename T>
typename MeshGraphMeasurements<T>::Vec3 MeshGraphMeasurements<T>::closestPointFrom(const Graph& graph,
                                                                                   const Vec3& direction)
{
    VertexHandle best;
    T bestValue = std::numeric_limits<T>::max();
    for (auto vertex : graph.vertices()) {
        const T value = glm::dot(graph.point(vertex), direction);
        // The first vertex is taken whatever its value; after that the strict comparison keeps the
        // lowest index among equals. Scaling direction by a positive factor does not change the
        // order.
        if (!best.is_valid() || value < bestValue) {
            best = vertex;
            bestValue = value;
        }
    }
    if (!TARN_ASSERT_TEXT(best.is_valid(), "false", "Invalid vertex handle"))
        return Vec3(std::numeric_limits<T>::quiet_NaN());
    return graph.point(best);
}

// Positive when the corners run counterclockwise seen from the side away from the reference. Unit
// points on x, y and z against the origin give 1/6; swapping two gives -1/6.
template <typename T>
T MeshGraphMeasurements<T>::volumeOfTetrahedron(const Graph& graph, const Vec3& reference,
                                                typename Graph::ConstFaceVertexIter corners)
{
    const Vec3 a = graph.point(*corners) - reference;
    ++corners;
    const Vec3 b = graph.point(*corners) - reference;
    ++corners;
    const Vec3 c = graph.point(*corners) - reference;
    return glm::dot(a, glm::cross(b - a, c - a)) / T(6);
}

template <typename T>
T MeshGraphMeasurements<T>::volume(const Graph& graph)
{
    // With an open rim the sum would depend on the reference point, so no volume is reported.
    for (auto edge : graph.edges()) {
        if (graph.is_boundary(graph.halfedge_handle(edge, 0)) || graph.is_boundary(graph.halfedge_handle(edge, 1)))
            return T(0);
    }
    if (graph.n_vertices() == 0)
        return T(0);

    // For a closed surface any reference gives the same total. One amid the vertices keeps the
    // differences small, which limits rounding when the mesh lies far from the origin.
    glm::dvec3 sum(0.0);
    for (auto vertex : graph.vertices())
        sum += glm::dvec3(graph.point(vertex));
    const Vec3 reference(sum / static_cast<double>(graph.n_vertices()));

    double total = 0.0;
    for (auto face : graph.faces())
        total += volumeOfTetrahedron(graph, reference, graph.cfv_iter(face));
    return static_cast<T>(total);
}

template class MeshGraphMeasurements<float>;

} // namespace tarn
