/*
 * Checks measurements of a triangle graph (signed volume, bounding box and sphere, lowest vertex
 * along a direction) and the in-place edits that flip winding, bake in a matrix and refresh
 * normals. Each test builds its own graphs, mostly cubes from makeCube(), so the expected values
 * follow from corner and side length. The signed volume also serves to check the edits: a flip
 * negates it, a scale multiplies it. Empty graphs yield sentinel results, which the tests pin
 * down. A MeshLogCapture has to exist before the call whose message it counts.
 */
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "MeshTestSupport.h"
#include "mesh/MeshGraphMeasurements.h"
#include "mesh/MeshOperations.h"

namespace tarn::test {
namespace {

using Measure = MeshGraphMeasurements<float>;
using Operations = MeshOperations<float>;

TEST(MeshMeasurementsTest, VolumeOfClosedOpenAndInsideOutCubes)
{
    auto cube = makeCube();
    EXPECT_NEAR(Measure::volume(*cube), 1.0f, 1e-6f);

    // Reversing the winding keeps the magnitude and changes only the sign, so an inside-out cube
    // measures -1.
    Operations::flipTriangles(*cube);
    EXPECT_NEAR(Measure::volume(*cube), -1.0f, 1e-6f);

    // delete_face() needs the status properties requested first. It only marks the face, so the
    // volume must be 0 both while the face is still stored and after garbage_collection() drops
    // it.
    auto open = makeCube();
    open->request_face_status();
    open->request_edge_status();
    open->request_vertex_status();
    open->delete_face(FaceHandle(0), false);
    EXPECT_EQ(Measure::volume(*open), 0.0f);
    open->garbage_collection();
    EXPECT_EQ(Measure::volume(*open), 0.0f);

    Graph empty;
    EXPECT_EQ(Measure::volume(empty), 0.0f);
}

TEST(MeshMeasurementsTest, VolumeIsIndependentOfPlacement)
{
    // Side 2 gives 2 * 2 * 2 = 8; the wider tolerance leaves room for float rounding at
    // coordinates near 100.
    auto cube = makeCube(glm::vec3(100.0f, -50.0f, 7.0f), 2.0f);
    EXPECT_NEAR(Measure::volume(*cube), 8.0f, 1e-3f);
}

TEST(MeshMeasurementsTest, BoundingBoxAndEmptyBox)
{
    auto cube = makeCube(glm::vec3(1.0f, 2.0f, 3.0f), 2.0f);
    const auto box = Measure::boundingBox(*cube);
    EXPECT_EQ(box.min, glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(box.max, glm::vec3(3.0f, 4.0f, 5.0f));

    Graph empty;
    const auto none = Measure::boundingBox(empty);
    // With no vertices the box is inverted: min holds the largest finite float and max its
    // negative.
    EXPECT_EQ(none.min, glm::vec3(3.4028235e38f));
    EXPECT_EQ(none.max, glm::vec3(-3.4028235e38f));
    EXPECT_TRUE(none.isEmpty());
}

TEST(MeshMeasurementsTest, BoundingSphereOfTwoPointsEitherOrder)
{
    // Both insertion orders must give one sphere: the points lie 2 apart, so the radius is 1 and
    // the centre their midpoint (1, 1, 0).
    for (const bool reversed : {false, true}) {
        Graph graph;
        const glm::vec3 a(1.0f, 0.0f, 0.0f), b(1.0f, 2.0f, 0.0f);
        graph.add_vertex(reversed ? b : a);
        graph.add_vertex(reversed ? a : b);
        const auto sphere = Measure::boundingSphere(graph);
        EXPECT_NEAR(sphere.radius, 1.0f, 1e-6f);
        EXPECT_NEAR(glm::distance(sphere.center, glm::vec3(1.0f, 1.0f, 0.0f)), 0.0f, 1e-6f);
    }
    Graph empty;
    const auto none = Measure::boundingSphere(empty);
    // A NaN centre never compares equal to anything, so it has to be tested with isnan; the radius
    // is tiny but not zero.
    EXPECT_TRUE(std::isnan(none.center.x));
    EXPECT_EQ(none.radius, 1.17549435e-38f);
}

TEST(MeshMeasurementsTest, BoundingSphereContainsEveryVertex)
{
    auto cube = makeCube(glm::vec3(-3.0f, 4.0f, 1.0f), 5.0f);
    const auto sphere = Measure::boundingSphere(*cube);
    // Vertices may lie on the sphere itself, so the radius gets a small relative slack for
    // rounding.
    for (auto vertex : cube->vertices())
        EXPECT_LE(glm::distance(cube->point(vertex), sphere.center), sphere.radius * (1.0f + 1e-6f));
}

TEST(MeshMeasurementsTest, ClosestPointPrefersLowerIndexOnTies)
{
    auto cube = makeCube();
    // Vertices 0 to 3 lie at z = 0; vertex 0 is the first of them.
    EXPECT_EQ(Measure::closestPointFrom(*cube, glm::vec3(0.0f, 0.0f, 1.0f)), glm::vec3(0.0f, 0.0f, 0.0f));
    // The vector is a direction, not a position: the vertex lowest along it wins. Pointing down,
    // the corners at z = 1 tie with a dot product of -1.
    EXPECT_EQ(Measure::closestPointFrom(*cube, glm::vec3(0.0f, 0.0f, -1.0f)), glm::vec3(0.0f, 0.0f, 1.0f));

    Graph empty;
    MeshLogCapture log;
    EXPECT_TRUE(std::isnan(Measure::closestPointFrom(empty, glm::vec3(0.0f, 0.0f, 1.0f)).x));
    EXPECT_GT(log.count("Assertion failed [false] : Invalid vertex handle"), 0);
}

TEST(MeshMeasurementsTest, ClosestPointSkipsDeletedVertices)
{
    auto cube = makeCube();
    cube->request_face_status();
    cube->request_edge_status();
    cube->request_vertex_status();
    // Vertex 0 is only marked deleted and still stored at the origin, where it would win the tie
    // again if the search did not skip it.
    cube->delete_vertex(VertexHandle(0));
    const glm::vec3 lowest = Measure::closestPointFrom(*cube, glm::vec3(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(lowest, glm::vec3(1.0f, 0.0f, 0.0f));
}

TEST(MeshOperationsTest, FreezeTransformIgnoresBottomRow)
{
    auto plain = makeCube();
    auto projective = makeCube();
    glm::mat4 transform = glm::translate(glm::mat4(1.0f), glm::vec3(1.0f, 2.0f, 3.0f));
    transform = glm::scale(transform, glm::vec3(2.0f));
    glm::mat4 withRow = transform;
    // glm indexes column first, so these three writes land in the bottom row. A divide by w would
    // shrink corner (1, 1, 1) by 0.5 + 3 + 7 = 10.5.
    withRow[0][3] = 0.5f;
    withRow[2][3] = 3.0f;
    withRow[3][3] = 7.0f;
    Operations::freezeTransform(*plain, transform);
    Operations::freezeTransform(*projective, withRow);
    for (auto vertex : plain->vertices())
        EXPECT_EQ(plain->point(vertex), projective->point(vertex));
    // The scale applies before the translation: vertex 6 goes from (1, 1, 1) to (2, 2, 2), then to
    // (3, 4, 5).
    EXPECT_EQ(plain->point(VertexHandle(6)), glm::vec3(3.0f, 4.0f, 5.0f));
    EXPECT_NEAR(Measure::volume(*plain), 8.0f, 1e-5f);
}

TEST(MeshOperationsTest, FlipTwiceRestoresWindingAndVertexNumbering)
{
    auto cube = makeCube();
    const auto original = *cube;
    Operations::flipTriangles(*cube);
    // The flip must leave no extra elements behind and no face status on the graph.
    EXPECT_EQ(cube->n_vertices(), 8u);
    EXPECT_EQ(cube->n_faces(), 12u);
    EXPECT_FALSE(cube->has_face_status());
    // Every face normal now points inwards.
    for (auto face : cube->faces())
        EXPECT_LT(glm::dot(cube->normal(face), cube->calc_face_centroid(face) - glm::vec3(0.5f)), 0.0f);
    Operations::flipTriangles(*cube);
    for (auto vertex : cube->vertices())
        EXPECT_EQ(cube->point(vertex), original.point(vertex));
    EXPECT_NEAR(Measure::volume(*cube), 1.0f, 1e-6f);
}

TEST(MeshOperationsTest, UpdateNormalsRefreshesWhatTheGraphCarries)
{
    auto cube = makeCube();
    cube->request_vertex_normals();
    cube->request_halfedge_normals();
    Operations::updateNormals(*cube);
    // Vertex 6 is the corner at (1, 1, 1), so its outward normal is positive on all three axes.
    const glm::vec3 corner = cube->normal(VertexHandle(6));
    EXPECT_NEAR(glm::length(corner), 1.0f, 1e-6f);
    EXPECT_GT(corner.x, 0.0f);
    EXPECT_GT(corner.y, 0.0f);
    EXPECT_GT(corner.z, 0.0f);
    // The cube's edges are sharper than the feature angle: halfedge normals keep their face's side.
    for (auto halfedge : cube->halfedges())
        EXPECT_NEAR(glm::length(cube->normal(halfedge)), 1.0f, 1e-5f);

    Graph* missing = nullptr;
    MeshLogCapture log;
    Operations::updateNormals(missing);
    EXPECT_GT(log.count("Assertion failed [false] : Trying to call updateNormals() on nullptr!"), 0);

    auto bare = makeCube();
    // The update must not add the face normal property back to a graph that gave it up.
    bare->release_face_normals();
    Operations::updateNormals(*bare); // nothing to refresh, nothing breaks
    EXPECT_FALSE(bare->has_face_normals());
}

} // namespace
} // namespace tarn::test
