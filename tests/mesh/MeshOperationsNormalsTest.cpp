#include <cmath>
#include <cstddef>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include <gtest/gtest.h>

#include "MeshTestSupport.h"
#include "mesh/MeshOperations.h"

namespace tarn::test {
namespace {

// The normals of a large graph (computed on two threads) are those of the graph's own serial
// loops to the bit, and the elements those loops pass by (deleted or hidden faces and vertices)
// keep what they had: a wavy grid of 80,000 faces with holes and hidden elements, on a graph with
// and without status.
TEST(MeshOperationsNormalsTest, ALargeGraphGetsTheNormalsOfTheSerialUpdate)
{
    const Graph::Normal untouched(7.0f, -7.0f, 7.0f);
    for (const bool withStatus : {false, true}) {
        auto graph = makeGrid(200, 200);
        for (const auto vertex : graph->vertices()) {
            const glm::vec3 point = graph->point(vertex);
            graph->set_point(vertex, glm::vec3(point.x, point.y, std::sin(0.37f * point.x) * std::cos(0.23f * point.y)));
        }
        graph->request_face_normals();
        for (const auto face : graph->faces())
            graph->set_normal(face, untouched);
        for (const auto vertex : graph->vertices())
            graph->set_normal(vertex, untouched);
        if (withStatus) {
            graph->request_face_status();
            graph->request_edge_status();
            graph->request_halfedge_status();
            graph->request_vertex_status();
            for (int i = 0; i < 80000; i += 997)
                graph->delete_face(FaceHandle(i), false);
            for (int i = 500; i < 80000; i += 1231)
                graph->status(FaceHandle(i)).set_hidden(true);
            for (int i = 3; i < 40401; i += 409)
                graph->status(VertexHandle(i)).set_hidden(true);
        }
        Graph expected = *graph;
        expected.update_face_normals();
        for (const auto vertex : expected.vertices()) {
            Graph::Normal normal;
            expected.calc_vertex_normal_correct(vertex, normal);
            expected.set_normal(vertex, normal);
        }
        MeshOperations<float>::updateNormals(*graph);

        std::size_t differing = 0;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < graph->n_faces(); ++i) {
            const FaceHandle face(static_cast<int>(i));
            differing += graph->normal(face) != expected.normal(face) ? 1 : 0;
            kept += graph->normal(face) == untouched ? 1 : 0;
        }
        for (std::size_t i = 0; i < graph->n_vertices(); ++i) {
            const VertexHandle vertex(static_cast<int>(i));
            differing += graph->normal(vertex) != expected.normal(vertex) ? 1 : 0;
            kept += graph->normal(vertex) == untouched ? 1 : 0;
        }
        EXPECT_EQ(differing, 0u) << (withStatus ? "with status" : "without status");
        // 81 deleted and 65 hidden faces, 99 hidden vertices.
        EXPECT_EQ(kept, withStatus ? 81u + 65u + 99u : 0u);
    }
}

// A reader of moved positions gets the normals of a moved copy without the copy, bit for bit: for
// a small graph (the graph's own loop) and a large one (two threads), with deleted faces and
// vertices that the graph's loops pass by.
TEST(MeshOperationsNormalsTest, NormalsAtMovedPointsAreThoseOfTheMovedCopy)
{
    const glm::mat4 move = glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(3.5f, -2.25f, 0.75f)), 0.7f,
                                       glm::normalize(glm::vec3(1.0f, 2.0f, 0.5f)));
    for (const int side : {12, 200}) {
        SCOPED_TRACE(side);
        auto graph = makeGrid(side, side);
        for (const auto vertex : graph->vertices()) {
            const glm::vec3 point = graph->point(vertex);
            graph->set_point(vertex, glm::vec3(point.x, point.y, std::sin(0.37f * point.x) * std::cos(0.23f * point.y)));
        }
        graph->request_face_status();
        graph->request_edge_status();
        graph->request_halfedge_status();
        graph->request_vertex_status();
        for (int i = 0; i < static_cast<int>(graph->n_faces()); i += 97)
            graph->delete_face(FaceHandle(i), true);
        graph->update_face_normals();

        std::vector<Graph::Point> points(graph->n_vertices());
        Graph moved = *graph;
        for (const auto vertex : graph->vertices()) {
            points[static_cast<std::size_t>(vertex.idx())] = glm::vec3(move * glm::vec4(graph->point(vertex), 1.0f));
            moved.set_point(vertex, points[static_cast<std::size_t>(vertex.idx())]);
        }
        MeshOperations<float>::updateNormals(moved);

        std::size_t compared = 0;
        std::size_t differing = 0;
        for (const auto face : graph->faces()) {
            ++compared;
            differing += MeshOperations<float>::faceNormalAt(*graph, face, points) != moved.normal(face) ? 1 : 0;
        }
        EXPECT_GT(compared, static_cast<std::size_t>(side * side));
        EXPECT_EQ(differing, 0u);
    }
}

// Small graphs (one thread) whose rings the vertex normals must walk as the graph's own
// circulator does: two fans sharing a vertex (a bowtie, joined through the boundary links), a
// vertex without faces, a degenerate face without area, a corner of one face, and a closed body.
// Each normal equals the library's to the bit.
TEST(MeshOperationsNormalsTest, UnusualRingsGetTheLibrarysNormals)
{
    Graph graph;
    const auto add = [&graph](float x, float y, float z) { return graph.add_vertex(glm::vec3(x, y, z)); };
    // The bowtie: two triangles of each fan around the shared vertex.
    const VertexHandle centre = add(0, 0, 0);
    const VertexHandle a = add(1, 0, 0.1f), b = add(1, 1, 0), c = add(0, 1, 0.3f);
    const VertexHandle d = add(-1, 0, 0.2f), e = add(-1, -1, 0), f = add(0, -1, -0.4f);
    graph.add_face(centre, a, b);
    graph.add_face(centre, b, c);
    graph.add_face(centre, d, e);
    graph.add_face(centre, e, f);
    // A vertex no face uses, and a face without area (three points on a line).
    add(5, 5, 5);
    graph.add_face(add(2, 0, 0), add(3, 0, 0), add(4, 0, 0));
    // A lone triangle, and a closed cube beside it.
    graph.add_face(add(0, 0, 2), add(1, 0, 2), add(0, 1, 2.5f));
    addCube(graph, glm::vec3(3.0f, 3.0f, 3.0f), 0.5f);
    graph.request_vertex_normals();
    ASSERT_FALSE(graph.is_manifold(centre));

    Graph expected = graph;
    expected.update_face_normals();
    for (const auto vertex : expected.vertices()) {
        Graph::Normal normal;
        expected.calc_vertex_normal_correct(vertex, normal);
        expected.set_normal(vertex, normal);
    }
    MeshOperations<float>::updateNormals(graph);
    for (std::size_t i = 0; i < graph.n_faces(); ++i)
        EXPECT_EQ(graph.normal(FaceHandle(static_cast<int>(i))), expected.normal(FaceHandle(static_cast<int>(i)))) << "face " << i;
    for (std::size_t i = 0; i < graph.n_vertices(); ++i) {
        const VertexHandle vertex(static_cast<int>(i));
        EXPECT_EQ(graph.normal(vertex), expected.normal(vertex)) << "vertex " << i;
    }
    EXPECT_NE(graph.normal(centre), Graph::Normal(0.0f)) << "both fans count";
}

} // namespace
} // namespace tarn::test
