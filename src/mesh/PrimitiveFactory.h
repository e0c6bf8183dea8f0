#pragma once

#include <memory>
#include <vector>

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
    // The same over a list of vertices: (L[k], L[k+1], L[k+2]) for even k, (L[k], L[k+2], L[k+1])
    // for odd k; closing an even list adds (L[m-2], L[m-1], L[0]) and (L[m-1], L[1], L[0]).
    Triangles& createStrip(const std::vector<VertexHandle>& vertices, bool closed);
    // A fan (centre, r[k], r[k+1]) over the vertices from first up to end in index order; closed
    // adds (centre, r[m-1], r[0]).
    Triangles& createFan(VertexHandle centre, typename Graph::VertexIter first, typename Graph::VertexIter end,
                         bool closed);
    // The same over the neighbours a clockwise circulation round some vertex visits.
    Triangles& createFan(VertexHandle centre, typename Graph::VertexVertexCWIter first,
                         typename Graph::VertexVertexCWIter end, bool closed);
    Triangles& createFan(VertexHandle centre, const std::vector<VertexHandle>& ring, bool closed);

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

    // The bodies of the primitive tools, along z and centred at the origin; the ring and wall
    // builders throw std::invalid_argument for fewer than 3 sides.
    // A pyramid or cone: apex at +h/2, a ring of the side count at -h/2 with the given side length.
    static std::unique_ptr<Graph> createPyramid(T height, T sideLength, int sides);
    static std::unique_ptr<Graph> createCuboid(T width, T length, T height);
    // A tube between the outer and the inner radius; also throws when the inner radius is not
    // below the outer one.
    static std::unique_ptr<Graph> createTube(T outerRadius, T height, T innerRadius, int sides);
    // Adds the ring vertices (top and bottom alternating) and an inward-facing wall.
    static void addPrismInnerWall(Graph& graph, T height, T sideLength, unsigned long sides);
    // Regular solids of the given edge length with their centroid at the origin.
    static std::unique_ptr<Graph> createTetrahedron(T edge);
    static std::unique_ptr<Graph> createOctahedron(T edge);
    static std::unique_ptr<Graph> createDodecahedron(T edge);
};

extern template class Triangles<float>;
extern template class PrimitiveFactory<float>;

} // namespace tarn
