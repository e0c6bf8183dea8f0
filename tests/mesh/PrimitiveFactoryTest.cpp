/*
 * Checks the solids PrimitiveFactory generates by counting vertices and faces, measuring edges,
 * radii and volumes, and confirming that the bodies are closed and face outward. The tests share
 * no state, as each builds its own graphs. Expected counts follow from formulas, so a changed
 * tessellation shows as a wrong count and a changed size as a wrong measurement.
 */
#include <stdexcept>

#include <gtest/gtest.h>

#include "MeshTestSupport.h"
#include "mesh/MeshGraphMeasurements.h"
#include "mesh/PrimitiveFactory.h"

namespace tarn::test {
namespace {

using Factory = PrimitiveFactory<float>;
using Measure = MeshGraphMeasurements<float>;

TEST(PrimitiveFactoryTest, Icosahedron)
{
    const auto graph = Factory::createIcosahedron(2.0f);
    EXPECT_EQ(graph->n_vertices(), 12u);
    EXPECT_EQ(graph->n_faces(), 20u);
    // The argument is the edge length, not the radius: (0, 1, 1.618034) and its mirror (0, -1,
    // 1.618034) lie 2 apart.
    EXPECT_EQ(graph->point(VertexHandle(0)), glm::vec3(0.0f, 1.0f, 1.618034f));
    for (auto edge : graph->edges())
        EXPECT_NEAR(graph->calc_edge_length(edge), 2.0f, 1e-5f);
    expectClosedOutwardBody(*graph);
}

TEST(PrimitiveFactoryTest, IcoSphere)
{
    const auto sphere = Factory::createIcoSphere(1.0f, 1);
    EXPECT_EQ(sphere->n_vertices(), 42u);
    EXPECT_EQ(sphere->n_faces(), 80u);
    for (auto vertex : sphere->vertices())
        EXPECT_NEAR(glm::length(sphere->point(vertex)), 1.0f, 1e-5f);
    expectClosedOutwardBody(*sphere);

    const auto finer = Factory::createIcoSphere(3.0f, 3);
    // Each level splits a triangle into four: level 3 gives 20 * 4^3 = 1280 faces and, by Euler's
    // formula, 10 * 4^3 + 2 = 642 vertices.
    EXPECT_EQ(finer->n_vertices(), 10u * 64u + 2u);
    EXPECT_EQ(finer->n_faces(), 20u * 64u);
    expectClosedOutwardBody(*finer);

    EXPECT_EQ(Factory::createIcoSphere(1.0f, 0)->n_faces(), 20u);
    // A negative level counts as 0 and leaves the plain icosahedron, while 40 would need 20 * 4^40
    // faces and is refused.
    EXPECT_EQ(Factory::createIcoSphere(1.0f, -2)->n_vertices(), 12u);
    EXPECT_THROW(Factory::createIcoSphere(1.0f, 40), std::invalid_argument);
}

TEST(PrimitiveFactoryTest, Prism)
{
    const auto box = Factory::createPrism(2.0f, 1.0f, 4);
    // Two rings of four plus one extra vertex per cap make 10; eight wall and eight cap triangles
    // make 16.
    EXPECT_EQ(box->n_vertices(), 10u);
    EXPECT_EQ(box->n_faces(), 16u);
    EXPECT_NEAR(Measure::volume(*box), 2.0f, 1e-5f);
    // The second argument is the side length: a square of side 1 has circumradius 1 / sqrt(2), and
    // area 1 times height 2 gives the volume above.
    EXPECT_NEAR(box->point(VertexHandle(0)).x, 0.7071068f, 1e-6f);
    EXPECT_EQ(box->point(VertexHandle(0)).y, 0.0f);
    EXPECT_EQ(box->point(VertexHandle(0)).z, 1.0f);
    expectClosedOutwardBody(*box);

    const auto hexagon = Factory::createPrism(1.0f, 1.0f, 6);
    EXPECT_NEAR(Measure::volume(*hexagon), 3.0f * std::sqrt(3.0f) / 2.0f, 1e-5f);

    EXPECT_THROW(Factory::createPrism(1.0f, 1.0f, 2), std::invalid_argument);
    Graph graph;
    EXPECT_THROW(Factory::addPrismOuterWall(graph, 1.0f, 1.0f, 0), std::invalid_argument);
    // The side count is checked before the first vertex is added, so a refused call leaves the
    // graph empty.
    EXPECT_EQ(graph.n_vertices(), 0u);
}

TEST(PrimitiveFactoryTest, StripTriangleCounts)
{
    // An open strip over n vertices gives n - 2 triangles (7 give 5, 2 give none); a closed one
    // over an even n gives n.
    struct Case {
        int vertices;
        bool closed;
        size_t faces;
    };
    // A closed strip over an odd count is a Moebius band: its last triangle would repeat the
    // first one's halfedge, which the mesh refuses, so 9 vertices give 8 faces, not 9.
    for (const Case c : {Case{8, true, 8}, Case{9, true, 8}, Case{7, false, 5}, Case{2, false, 0}}) {
        Graph graph;
        // Points on a zigzag so that every triangle has an area.
        for (int i = 0; i < c.vertices; ++i)
            graph.add_vertex(glm::vec3(static_cast<float>(i / 2), static_cast<float>(i % 2), static_cast<float>(i)));
        Triangles<float>(&graph).createStrip(graph.vertices_begin(), graph.vertices_end(), c.closed);
        EXPECT_EQ(graph.n_faces(), c.faces) << c.vertices << (c.closed ? " closed" : " open");
    }
}

} // namespace
} // namespace tarn::test
