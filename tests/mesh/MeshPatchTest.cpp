#include <functional>
#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "MeshTestSupport.h"
#include "mesh/MeshGraphMeasurements.h"
#include "mesh/MeshPatch.h"

namespace tarn::test {
namespace {

using Patch = MeshPatch<float>;

// The front must hold exactly the halfedges of the patch's faces whose opposite face is outside.
void expectExactFront(const Graph& graph, const Patch& patch)
{
    Patch::HalfedgeSet expected;
    Patch::VertexSet vertices;
    for (const FaceHandle face : patch.mFaces)
        for (auto halfedge : graph.fh_range(face)) {
            vertices.insert(graph.to_vertex_handle(halfedge));
            const FaceHandle across = graph.opposite_face_handle(halfedge);
            if (!across.is_valid() || !patch.mFaces.count(across))
                expected.insert(halfedge);
        }
    EXPECT_EQ(patch.mFront, expected);
    EXPECT_EQ(patch.mVertices, vertices);
}

TEST(MeshPatchTest, SeededGrowthThatRefusesKeepsTheSeed)
{
    auto cube = makeCube();
    const Patch patch(cube.get(), FaceHandle(3), [](const FaceHandle&, const FaceHandle&) { return false; });
    EXPECT_EQ(patch.mFaces, Patch::FaceSet{FaceHandle(3)});
    EXPECT_EQ(patch.mVertices.size(), 3u);
    EXPECT_EQ(patch.mFront.size(), 3u);
    expectExactFront(*cube, patch);
}

TEST(MeshPatchTest, SeededGrowthThatAcceptsCoversTheConnectedMesh)
{
    auto cube = makeCube();
    auto always = [](const FaceHandle&, const FaceHandle&) { return true; };
    const Patch whole(cube.get(), FaceHandle(5), always);
    EXPECT_EQ(whole.mFaces.size(), 12u);
    EXPECT_TRUE(whole.mFront.empty());
    EXPECT_EQ(whole.mVertices.size(), 8u);

    // On an open grid the front is the mesh border.
    auto grid = makeGrid(3, 2);
    const Patch open(grid.get(), FaceHandle(0), always);
    EXPECT_EQ(open.mFaces.size(), grid->n_faces());
    EXPECT_EQ(open.mFront.size(), 10u);
    for (const HalfedgeHandle halfedge : open.mFront)
        EXPECT_TRUE(grid->is_boundary(grid->opposite_halfedge_handle(halfedge)));
}

TEST(MeshPatchTest, SeededGrowthKeepsNoFrontHalfedgeWhoseNeighbourJoinedLater)
{
    // A predicate that depends on the face already in the patch can refuse a crossing that another
    // crossing into the same neighbour accepts.
    auto grid = makeGrid(4, 4);
    const Patch patch(grid.get(), FaceHandle(0), [](const FaceHandle& inside, const FaceHandle& neighbour) {
        return (inside.idx() + neighbour.idx()) % 3 != 0;
    });
    expectExactFront(*grid, patch);
}

TEST(MeshPatchTest, FaceAndVertexPredicateGrowth)
{
    auto grid = makeGrid(2, 1);
    // Faces 0 and 1 share the diagonal of the first cell.
    const Patch pair(grid.get(), Patch::FacePredicate([](const FaceHandle& f) { return f.idx() < 2; }));
    EXPECT_EQ(pair.mFaces.size(), 2u);
    EXPECT_EQ(pair.mFront.size(), 4u);
    expectExactFront(*grid, pair);

    // Vertex 0 touches the two faces of the first cell.
    const Patch around(grid.get(), Patch::VertexPredicate([](const VertexHandle& v) { return v.idx() == 0; }));
    EXPECT_EQ(around.mFaces, (Patch::FaceSet{FaceHandle(0), FaceHandle(1)}));
    expectExactFront(*grid, around);

    EXPECT_THROW(Patch(grid.get(), Patch::FacePredicate()), std::bad_function_call);
}

TEST(MeshPatchTest, RemovingFacesKeepsSharedVerticesAndOpensTheFront)
{
    // One cell: face 0 is (0, 1, 3), face 1 is (0, 3, 2).
    auto grid = makeGrid(1, 1);
    Patch patch(grid.get(), Patch::FacePredicate([](const FaceHandle&) { return true; }));
    patch.removeFace(FaceHandle(0));
    expectExactFront(*grid, patch);
    // Face 1 shared the diagonal with face 0: its halfedge of that edge is front now.
    const HalfedgeHandle diagonal = grid->find_halfedge(VertexHandle(0), VertexHandle(3));
    EXPECT_EQ(grid->face_handle(diagonal), FaceHandle(1));
    EXPECT_TRUE(patch.mFront.count(diagonal));
    // Vertex 0 is still used by face 1; vertex 1 was used by face 0 only.
    EXPECT_TRUE(patch.mVertices.count(VertexHandle(0)));
    EXPECT_FALSE(patch.mVertices.count(VertexHandle(1)));

    patch.removeFace(FaceHandle(0)); // not in the patch: nothing changes
    expectExactFront(*grid, patch);
    patch.removeFace(FaceHandle(1));
    EXPECT_TRUE(patch.mFaces.empty());
    EXPECT_TRUE(patch.mVertices.empty());
    EXPECT_TRUE(patch.mFront.empty());
}

TEST(MeshPatchTest, CopyAndMoveSemantics)
{
    auto cube = makeCube();
    Patch source(cube.get(), FaceHandle(0), [](const FaceHandle&, const FaceHandle&) { return false; });
    const Patch copy(source);
    EXPECT_EQ(copy.graph(), cube.get());
    EXPECT_EQ(copy.mFaces, source.mFaces);
    const Patch moved(std::move(source));
    EXPECT_EQ(moved.mFaces, copy.mFaces);
    EXPECT_TRUE(source.mFaces.empty());
    EXPECT_TRUE(source.mFront.empty());
    EXPECT_TRUE(source.mVertices.empty());
}

TEST(MeshPatchOperationsTest, InvertedOfEmptyAndFullPatches)
{
    auto cube = makeCube();
    const Patch empty(cube.get());
    const Patch all = empty.inverted();
    EXPECT_EQ(all.mFaces.size(), 12u);
    EXPECT_EQ(all.mVertices.size(), 8u);
    EXPECT_TRUE(all.mFront.empty());
    const Patch none = all.inverted();
    EXPECT_TRUE(none.mFaces.empty());
    EXPECT_TRUE(none.mVertices.empty());
    EXPECT_TRUE(none.mFront.empty());

    // A partial patch: the complement's front is the opposite of the patch's.
    const Patch bottom(cube.get(), Patch::FacePredicate([](const FaceHandle& f) { return f.idx() < 2; }));
    const Patch rest = bottom.inverted();
    EXPECT_EQ(rest.mFaces.size(), 10u);
    expectExactFront(*cube, rest);
}

TEST(MeshPatchOperationsTest, DecomposeSplitsFacesTouchingAtAVertex)
{
    auto grid = makeGrid(2, 2);
    // Face 0 of cell (0, 0) and face 7 of cell (1, 1) share only the centre vertex 4.
    const Patch patch(grid.get(), Patch::FacePredicate([](const FaceHandle& f) { return f.idx() == 0 || f.idx() == 6; }));
    EXPECT_TRUE(grid->to_vertex_handle(grid->halfedge_handle(FaceHandle(0))).is_valid());
    const auto parts = patch.decompose();
    ASSERT_EQ(parts.size(), 2u);
    for (const Patch& part : parts) {
        EXPECT_EQ(part.mFaces.size(), 1u);
        expectExactFront(*grid, part);
    }

    auto cube = makeCube();
    const Patch whole(cube.get(), Patch::FacePredicate([](const FaceHandle&) { return true; }));
    EXPECT_EQ(whole.decompose().size(), 1u);
}

TEST(MeshPatchOperationsTest, AreaWithIdentityAndScale)
{
    auto grid = makeGrid(1, 1);
    const Patch square(grid.get(), Patch::FacePredicate([](const FaceHandle&) { return true; }));
    EXPECT_NEAR(square.area(glm::mat4(1.0f)), 1.0f, 1e-6f);
    EXPECT_NEAR(square.area(glm::scale(glm::mat4(1.0f), glm::vec3(2.0f, 3.0f, 1.0f))), 6.0f, 1e-5f);
    EXPECT_EQ(Patch(grid.get()).area(glm::mat4(1.0f)), 0.0f);
}

TEST(MeshPatchOperationsTest, TransformDividesByW)
{
    auto grid = makeGrid(1, 1);
    for (auto vertex : grid->vertices())
        grid->set_point(vertex, grid->point(vertex) + glm::vec3(0.0f, 0.0f, 1.0f));
    Patch square(grid.get(), Patch::FacePredicate([](const FaceHandle&) { return true; }));
    glm::mat4 matrix(1.0f);
    matrix[2][3] = 1.0f; // w = z + 1
    square.transform(matrix);
    EXPECT_EQ(grid->point(VertexHandle(3)), glm::vec3(0.5f, 0.5f, 0.5f));

    // A vertex sent to infinity keeps the undivided position and is reported.
    matrix = glm::mat4(1.0f);
    matrix[3][3] = 0.0f;
    MeshLogCapture log;
    square.transform(matrix);
    EXPECT_GT(log.count("Assertion failed"), 0);
    EXPECT_EQ(grid->point(VertexHandle(3)), glm::vec3(0.5f, 0.5f, 0.5f));

    Patch detached(nullptr);
    detached.transform(glm::mat4(1.0f));
    EXPECT_GT(log.count("Assertion failed [false] : Trying to call updateNormals() on nullptr!"), 0);
}

TEST(MeshPatchOperationsTest, CopyAsGraphKeepsWinding)
{
    auto grid = makeGrid(2, 1);
    const Patch cell(grid.get(), Patch::FacePredicate([](const FaceHandle& f) { return f.idx() < 2; }));
    const auto copy = cell.copyAsGraph();
    EXPECT_EQ(copy->n_vertices(), 4u);
    EXPECT_EQ(copy->n_faces(), 2u);
    EXPECT_TRUE(copy->has_vertex_normals());
    for (auto face : copy->faces())
        EXPECT_EQ(copy->normal(face), glm::vec3(0.0f, 0.0f, 1.0f));
}

TEST(MeshPatchOperationsTest, SplitAndMoveKeepsTheSurfaceJoined)
{
    auto grid = makeGrid(3, 3);
    // The centre cell.
    Patch centre(grid.get(), Patch::FacePredicate([](const FaceHandle& f) { return f.idx() == 8 || f.idx() == 9; }));
    const size_t verticesBefore = grid->n_vertices();
    const size_t facesBefore = grid->n_faces();
    centre.splitGraph();
    // Each of the four front vertices is split once per front halfedge ending in it.
    EXPECT_EQ(grid->n_vertices(), verticesBefore + centre.mFront.size());
    EXPECT_EQ(grid->n_faces(), facesBefore + 2 * centre.mFront.size());
    centre.transform(glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, 1.0f)));
    // The rest of the grid stayed flat, the centre moved up, and the surface is still closed
    // around it (the only border is the outer one).
    for (const VertexHandle vertex : centre.mVertices)
        EXPECT_EQ(grid->point(vertex).z, 1.0f);
    size_t border = 0;
    for (auto halfedge : grid->halfedges())
        border += grid->is_boundary(halfedge);
    EXPECT_EQ(border, 12u);
}

} // namespace
} // namespace tarn::test
