#include <cmath>
#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "mesh/MeshTestSupport.h"
#include "mesh/MeshEdgePaths.h"
#include "mesh/ops/ContourLofter.h"
#include "mesh/ops/EdgeChoice.h"

namespace tarn::test {
namespace {

using Lofter = ContourLofter<float>;
using Path = MeshEdgePath<float>;

// A flat regular polygon of n corners and radius 1 at z = 0, fanned from its centre, facing up or
// down; its border is one boundary loop.
std::unique_ptr<Graph> lofterDisk(int corners, bool up)
{
    auto graph = std::make_unique<Graph>();
    const VertexHandle centre = graph->add_vertex(glm::vec3(0.0f));
    for (int k = 0; k < corners; ++k) {
        const float angle = 6.2831853f * static_cast<float>(k) / static_cast<float>(corners) + 0.7853982f;
        graph->add_vertex(glm::vec3(std::cos(angle), std::sin(angle), 0.0f));
    }
    for (int k = 0; k < corners; ++k) {
        const VertexHandle a(1 + k), b(1 + (k + 1) % corners);
        if (up)
            graph->add_face(centre, a, b);
        else
            graph->add_face(centre, b, a);
    }
    return graph;
}

Path lofterLoop(Graph& graph)
{
    MeshEdgePaths<float> loops = MeshEdgePaths<float>::makeBoundaryEdgeLoops(graph);
    EXPECT_EQ(loops.size(), 1u);
    return loops.container().front();
}

const glm::mat4 lofterLift = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, 1.0f));

TEST(ContourLofterTest, CoaxialSquaresWeldIntoAClosedBody)
{
    auto bottom = lofterDisk(4, false);
    auto top = lofterDisk(4, true);
    Lofter lofter;
    lofter.setGraphFirst(bottom.get(), glm::mat4(1.0f));
    lofter.setGraphSecond(top.get(), lofterLift);
    const Graph* band = lofter.createLoft(lofterLoop(*bottom), lofterLoop(*top), LoftMethod::ShortestDiagonal);
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->n_faces(), 8u);
    EXPECT_EQ(band->n_vertices(), 8u);
    EXPECT_EQ(MeshGraphMeasurements<float>::boundingBox(*band).max.z, 1.0f); // world coordinates

    Graph* joined = lofter.joinGraphs();
    ASSERT_EQ(joined, bottom.get()); // equal vertex counts: the first graph
    EXPECT_FALSE(lofter.joinedToSecond());
    expectClosedOutwardBody(*joined);
    const size_t faces = joined->n_faces();
    EXPECT_EQ(faces, 4u + 4u + 8u);

    // Once welded, both calls give the old results without adding anything.
    EXPECT_EQ(lofter.joinGraphs(), joined);
    EXPECT_EQ(lofter.createLoft(lofterLoop(*top), lofterLoop(*top), LoftMethod::SmallestAngle), band);
    EXPECT_EQ(joined->n_faces(), faces);
}

TEST(ContourLofterTest, LoopsOfDifferentCountsWithEveryMethod)
{
    for (LoftMethod method : {LoftMethod::SmallestProgress, LoftMethod::SmallestAngle, LoftMethod::ShortestDiagonal,
                              LoftMethod::SmallestCircumference}) {
        SCOPED_TRACE(static_cast<int>(method));
        auto bottom = lofterDisk(4, false);
        auto top = lofterDisk(9, true);
        Lofter lofter;
        lofter.setGraphFirst(bottom.get(), glm::mat4(1.0f));
        lofter.setGraphSecond(top.get(), lofterLift);
        EXPECT_EQ(lofter.createLoft(lofterLoop(*bottom), lofterLoop(*top), method)->n_faces(), 13u);
        // The second graph has more vertices and receives the band and the first graph.
        ASSERT_EQ(lofter.joinGraphs(), top.get());
        EXPECT_TRUE(lofter.joinedToSecond());
        expectClosedOutwardBody(*top);
        EXPECT_EQ(MeshGraphMeasurements<float>::boundingBox(*top).min.z, -1.0f); // in the target's frame
    }
}

TEST(ContourLofterTest, BothLoopsOnOneGraph)
{
    // One object of two flat pieces: its two boundary loops are lofted within the graph.
    auto graph = lofterDisk(4, false);
    const auto top = lofterDisk(4, true);
    VertexHandle first;
    for (auto vertex : top->vertices()) {
        const VertexHandle added = graph->add_vertex(top->point(vertex) + glm::vec3(0.0f, 0.0f, 1.0f));
        first = first.is_valid() ? first : added;
    }
    for (auto face : top->faces()) {
        const auto corners = faceVertices(*top, FaceHandle(face));
        graph->add_face(VertexHandle(first.idx() + corners[0].idx()), VertexHandle(first.idx() + corners[1].idx()),
                        VertexHandle(first.idx() + corners[2].idx()));
    }
    MeshEdgePaths<float> loops = MeshEdgePaths<float>::makeBoundaryEdgeLoops(*graph);
    ASSERT_EQ(loops.size(), 2u);
    Lofter lofter;
    lofter.setGraphFirst(graph.get(), glm::mat4(1.0f));
    lofter.setGraphSecond(graph.get(), glm::mat4(1.0f));
    lofter.createLoft(loops.container().front(), loops.container().back(), LoftMethod::SmallestCircumference);
    EXPECT_EQ(lofter.joinGraphs(), graph.get());
    EXPECT_EQ(graph->n_vertices(), 10u);
    expectClosedOutwardBody(*graph);
    EXPECT_NEAR(MeshGraphMeasurements<float>::volume(*graph), 2.0f, 1e-5f);
}

TEST(ContourLofterTest, ShortOrOpenLoopsAndMissingBands)
{
    auto bottom = lofterDisk(4, false);
    auto top = lofterDisk(4, true);
    Lofter lofter;
    MeshLogCapture log;
    EXPECT_EQ(lofter.joinGraphs(), nullptr); // no graphs yet
    lofter.setGraphFirst(bottom.get(), glm::mat4(1.0f));
    lofter.setGraphSecond(top.get(), lofterLift);
    EXPECT_EQ(lofter.joinGraphs(), nullptr);
    EXPECT_EQ(log.count("Cannot join graphs: loft mesh is not available (maybe it was taken already?)"), 1);

    Path shortPath(bottom.get());
    const Path loop = lofterLoop(*bottom);
    shortPath.appendHalfedge(loop.container().front());
    shortPath.appendHalfedge(*std::next(loop.begin()));
    EXPECT_EQ(lofter.createLoft(shortPath, lofterLoop(*top), LoftMethod::SmallestAngle)->n_faces(), 0u);
    EXPECT_EQ(lofter.joinGraphs(), nullptr);
    EXPECT_EQ(log.count("Cannot join graphs: possibly degenerate triangle"), 1);

    // An open chain: its last vertex starts no halfedge of the chain.
    Path open = lofterLoop(*top);
    open.container().pop_back();
    try {
        lofter.createLoft(lofterLoop(*bottom), open, LoftMethod::ShortestDiagonal);
        ADD_FAILURE() << "an open chain was lofted";
    } catch (const std::out_of_range& error) {
        EXPECT_NE(std::string(error.what()).find("map::at:  key not found"), std::string::npos);
    }
    EXPECT_THROW(lofter.createLoft(lofterLoop(*bottom), lofterLoop(*top), static_cast<LoftMethod>(7)),
                 std::invalid_argument);
}

TEST(EdgeChoiceTest, StrategiesDecide)
{
    const glm::vec3 a(0, 0, 0), b(0, 1, 0);
    ShortestDiagonal<float> diagonal;
    EXPECT_TRUE(diagonal(a, {1, 0, 0}, b, {1, 1, 0})); // equal diagonals: the first loop
    EXPECT_FALSE(diagonal(a, {2, 0, 0}, b, {1, 1, 0}));

    SmallestCircumference<float> circumference;
    EXPECT_TRUE(circumference(a, {1, 0, 0}, b, {1, 1, 0}));
    EXPECT_FALSE(circumference(a, {3, 0, 0}, b, {1, 1, 0}));

    SmallestAngle<float> angle;
    EXPECT_FALSE(angle(a, {1, 0, 0}, b, {1, 1, 0})); // the first decision advances on the second loop
    // Degenerate candidates leave the cosines undefined: the first loop.
    EXPECT_TRUE(angle(a, a, b, b));

    // Each loop's progress is weighed by the other loop's length: with lengths 8 and 1 and
    // proportional steps the second loop goes 63 steps before the first moves at all.
    SmallestProgress<float> progress(8.0f, 1.0f);
    int secondSteps = 0;
    while (!progress(a, {1, 0, 0}, b, {0, 1.125f, 0}) && secondSteps < 100)
        ++secondSteps;
    EXPECT_EQ(secondSteps, 63);
}

} // namespace
} // namespace tarn::test
