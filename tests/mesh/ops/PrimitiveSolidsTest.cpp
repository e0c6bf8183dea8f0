/*
 * Checks the solids of PrimitiveFactory against closed formulas for volume, edge length and vertex
 * position. One table-driven test covers what the bodies share: element counts, closedness,
 * outward winding and volume. The tests after it pin down placement and vertex order for single
 * shapes, and the last one covers open fans and rejected sizes.
 */
#include <cmath>
#include <stdexcept>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "mesh/MeshTestSupport.h"
#include "mesh/PrimitiveFactory.h"

namespace tarn::test {
namespace {

using Solids = PrimitiveFactory<float>;
using Measure = MeshGraphMeasurements<float>;

constexpr float solidsTestPi = 3.14159265f;

void expectEdgeLengths(const Graph& graph, float length)
{
    for (auto edge : graph.edges())
        EXPECT_NEAR(graph.calc_edge_length(edge), length, 1e-5f);
}

TEST(PrimitiveSolidsTest, BodiesAreClosedWithTheirVolumes)
{
    struct Case {
        const char* name;
        std::unique_ptr<Graph> graph;
        size_t vertices;
        size_t faces;
        float volume;
    };
    // Number of sides of the tube in the table, as a float for its area formula.
    const float n = 6.0f;
    // Expected volumes are those of the faceted bodies, not of round ones. For the tube, a regular
    // hexagon of circumradius 1 has area 6 * sin(60 degrees) / 2 = 2.598; this is scaled by 2 * 2
    // - 1 * 1 = 3 for the ring and by the height 3, giving about 23.38.
    Case cases[] = {
        {"pyramid", Solids::createPyramid(2.0f, 1.0f, 4), 6, 8, 2.0f / 3.0f},
        {"cone", Solids::createPyramid(3.0f, 2.0f * 0.5f * std::sin(solidsTestPi / 32.0f), 32), 34, 64,
         32.0f * std::sin(2.0f * solidsTestPi / 32.0f) / 2.0f * 0.25f * 3.0f / 3.0f},
        {"cuboid", Solids::createCuboid(1.0f, 2.0f, 3.0f), 8, 12, 6.0f},
        {"tube", Solids::createTube(2.0f, 3.0f, 1.0f, 6), 24, 48, n * std::sin(2.0f * solidsTestPi / n) / 2.0f * 3.0f * 3.0f},
        {"tetrahedron", Solids::createTetrahedron(1.0f), 4, 4, 1.0f / (6.0f * std::sqrt(2.0f))},
        {"octahedron", Solids::createOctahedron(1.0f), 6, 8, std::sqrt(2.0f) / 3.0f},
        {"dodecahedron", Solids::createDodecahedron(1.0f), 20, 36, (15.0f + 7.0f * std::sqrt(5.0f)) / 4.0f},
    };
    // Taken by reference because a Case owns its graph through a unique_ptr and cannot be copied.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.graph->n_vertices(), c.vertices);
        EXPECT_EQ(c.graph->n_faces(), c.faces);
        expectClosedOutwardBody(*c.graph);
        // The tolerance is absolute up to volume 1 and grows with the volume above that, since
        // float error does too.
        EXPECT_NEAR(Measure::volume(*c.graph), c.volume, 1e-4f * std::max(1.0f, c.volume));
        EXPECT_FALSE(c.graph->has_vertex_normals());
    }
}

TEST(PrimitiveSolidsTest, PyramidAndConePlacement)
{
    const auto pyramid = Solids::createPyramid(2.0f, 1.0f, 4);
    EXPECT_EQ(pyramid->point(VertexHandle(0)), glm::vec3(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(pyramid->point(VertexHandle(1)), glm::vec3(0.0f, 0.0f, -1.0f));
    for (int k = 2; k < 6; ++k) {
        const glm::vec3 corner = pyramid->point(VertexHandle(k));
        // A regular polygon with side s and n sides has circumradius s / (2 * sin(pi / n)), here 1
        // / (2 * 0.7071) = 0.7071.
        EXPECT_NEAR(glm::length(glm::vec2(corner)), 0.7071068f, 1e-6f);
        EXPECT_EQ(corner.z, -1.0f);
    }
    // Side faces first, (apex, k, k + 1); the base faces point down.
    const auto side = faceVertices(*pyramid, FaceHandle(0));
    // The sum of the indices does not depend on which corner the face starts with.
    EXPECT_EQ(side[0].idx() + side[1].idx() + side[2].idx(), 0 + 2 + 3);
    for (int f = 4; f < 8; ++f)
        EXPECT_NEAR(pyramid->calc_face_normal(FaceHandle(f)).z, -1.0f, 1e-6f);

    // The cone tool passes the chord of its radius: the base ring has exactly the radius.
    const float radius = 3.0f;
    const auto cone = Solids::createPyramid(1.0f, 2.0f * radius * std::sin(solidsTestPi / 7.0f), 7);
    for (int k = 2; k < 9; ++k)
        EXPECT_NEAR(glm::length(glm::vec2(cone->point(VertexHandle(k)))), radius, 1e-5f);
}

TEST(PrimitiveSolidsTest, CuboidCorners)
{
    const auto box = Solids::createCuboid(1.0f, 2.0f, 3.0f);
    // The corner order matters beyond this test: the selection cutter tests look up box edges by
    // vertex index.
    EXPECT_EQ(box->point(VertexHandle(0)), glm::vec3(0.5f, 1.0f, -1.5f));
    const AABBox3T<float> bounds = Measure::boundingBox(*box);
    EXPECT_EQ(bounds.min, glm::vec3(-0.5f, -1.0f, -1.5f));
    EXPECT_EQ(bounds.max, glm::vec3(0.5f, 1.0f, 1.5f));
}

TEST(PrimitiveSolidsTest, TubeWallsAndRings)
{
    const int sides = 8;
    const auto tube = Solids::createTube(2.0f, 1.0f, 1.0f, sides);
    for (auto face : tube->faces()) {
        const glm::vec3 normal = tube->calc_face_normal(face);
        const auto corners = faceVertices(*tube, face);
        glm::vec3 centre(0.0f);
        for (const VertexHandle corner : corners)
            centre += tube->point(corner) / 3.0f;
        // Wall centroids lie on the chords of the octagons, at radius 0.92 to 1 on the inner wall
        // and 1.85 to 2 on the outer one, so a limit just above 1 separates them.
        const bool inner = glm::length(glm::vec2(centre)) < 1.0f + 1e-4f;
        const bool wall = std::fabs(normal.z) < 1e-5f;
        if (wall && inner)
            EXPECT_LT(glm::dot(glm::vec2(normal), glm::vec2(centre)), 0.0f); // towards the axis
        else if (wall)
            EXPECT_GT(glm::dot(glm::vec2(normal), glm::vec2(centre)), 0.0f);
        else
            EXPECT_NEAR(std::fabs(normal.z), 1.0f, 1e-5f);
        if (!wall) {
            EXPECT_EQ(normal.z > 0.0f, centre.z > 0.0f); // top up, bottom down
        }
    }
    // Of the 32 vertices, the outer rings take the first 16 and the inner rings the rest.
    for (int k = 0; k < 2 * sides; ++k)
        EXPECT_NEAR(glm::length(glm::vec2(tube->point(VertexHandle(2 * sides + k)))), 1.0f, 1e-5f);
}

TEST(PrimitiveSolidsTest, RegularSolidsHaveEqualEdgesAndCentredCentroids)
{
    const auto tetrahedron = Solids::createTetrahedron(1.0f);
    expectEdgeLengths(*tetrahedron, 1.0f);
    // With the centroid at the origin, the apex is three times as far from it as the base plane:
    // 0.6124 against 0.2041.
    EXPECT_NEAR(tetrahedron->point(VertexHandle(0)).z, 0.6123724f, 1e-6f);
    EXPECT_NEAR(tetrahedron->point(VertexHandle(1)).z, -0.2041241f, 1e-6f);

    const auto octahedron = Solids::createOctahedron(1.0f);
    expectEdgeLengths(*octahedron, 1.0f);
    EXPECT_NEAR(octahedron->point(VertexHandle(0)).z, 0.7071068f, 1e-6f);
    EXPECT_NEAR(octahedron->point(VertexHandle(1)).z, -0.7071068f, 1e-6f);

    const auto dodecahedron = Solids::createDodecahedron(1.0f);
    // The triangulation adds pentagon diagonals; the 30 pentagon edges are the shortest.
    int unitEdges = 0;
    // The pentagon diagonals are about 1.618 long, far outside the tolerance, so they are not
    // counted.
    for (auto edge : dodecahedron->edges())
        unitEdges += std::fabs(dodecahedron->calc_edge_length(edge) - 1.0f) < 1e-5f ? 1 : 0;
    EXPECT_EQ(unitEdges, 30);
    for (const auto* solid : {tetrahedron.get(), octahedron.get(), dodecahedron.get()}) {
        glm::vec3 centroid(0.0f);
        for (auto vertex : solid->vertices())
            centroid += solid->point(vertex) / static_cast<float>(solid->n_vertices());
        EXPECT_LT(glm::length(centroid), 1e-5f);
    }
}

TEST(PrimitiveSolidsTest, FansAndInvalidSizes)
{
    Graph graph;
    for (int i = 0; i < 5; ++i)
        graph.add_vertex(glm::vec3(std::cos(i * 1.2566371f), std::sin(i * 1.2566371f), 0.0f));
    // Added after the ring, the centre gets index 5, and an iterator at that index serves as the
    // end of the ring's range.
    const VertexHandle centre = graph.add_vertex(glm::vec3(0.0f));
    Triangles<float> triangles(&graph);
    triangles.createFan(centre, graph.vertices_begin(), Graph::VertexIter(graph, VertexHandle(5)), false);
    // Left open, five ring vertices give 4 triangles. Their border is 4 outer edges plus the 2 end
    // spokes, hence 6.
    EXPECT_EQ(graph.n_faces(), 4u);
    EXPECT_EQ(boundaryHalfedges(graph), 6u);

    EXPECT_THROW(Solids::createPyramid(1.0f, 1.0f, 2), std::invalid_argument);
    EXPECT_THROW(Solids::createTube(1.0f, 1.0f, 0.5f, -1), std::invalid_argument);
    // An inner radius equal to the outer one is refused, as it would leave a wall of no thickness.
    EXPECT_THROW(Solids::createTube(1.0f, 1.0f, 1.0f, 6), std::invalid_argument);
    Graph empty;
    EXPECT_THROW(Solids::addPrismInnerWall(empty, 1.0f, 1.0f, 2), std::invalid_argument);
    // The size must be checked before anything is added, so a refused call leaves the caller's
    // graph unchanged.
    EXPECT_EQ(empty.n_vertices(), 0u);
}

} // namespace
} // namespace tarn::test
