#pragma once

#include <memory>

#include "mesh/MeshGraph.h"

namespace tarn {

// Adds triangle strips to a graph it does not own (the caller keeps the graph alive).
template <typename T>
class Triangles {
public:
    using Graph = MeshGraph<T>;

    explicit Triangles(Graph* graph) : mGraph(graph) {}

    // Adds a strip over the vertices from first up to end (consistent winding); closed joins its
    // end to its start with two more triangles.
    Triangles& createStrip(typename Graph::VertexIter first, typename Graph::VertexIter end, bool closed);

private:
    Graph* mGraph;
};

// Closed primitive meshes centred at the origin, wound counter-clockwise seen from outside.
template <typename T>
class PrimitiveFactory {
public:
    using Graph = MeshGraph<T>;

    // Most subdivisions of an icosphere (20 * 4^10 faces); more would exhaust memory.
    static constexpr int maxIcoSphereSubdivisions = 10;

    // An icosahedron with the given edge length.
    static std::unique_ptr<Graph> createIcosahedron(T size);
    // A subdivided icosahedron with every vertex at the radius; throws std::invalid_argument for
    // more than maxIcoSphereSubdivisions subdivisions.
    static std::unique_ptr<Graph> createIcoSphere(T radius, int subdivisions);
    // A regular prism along z; throws std::invalid_argument for fewer than 3 sides.
    static std::unique_ptr<Graph> createPrism(T height, T sideLength, int sides);
    // Adds the ring vertices (top and bottom alternating) and the side wall of a prism; throws
    // std::invalid_argument for fewer than 3 sides.
    static void addPrismOuterWall(Graph& graph, T height, T sideLength, unsigned long sides);
};

extern template class Triangles<float>;
extern template class PrimitiveFactory<float>;

} // namespace tarn
