/*
 * Checks cutting a patch out of a graph and stitching it back. eraseGraph() removes the patch's
 * faces from the graph, empties the patch and returns a cache: the removed piece as a graph of its
 * own, plus mParentVertices, the handles where it joins the parent. restoreTo() uses those handles
 * to put the piece back, refills the patch and returns a cache in turn, so undo and redo can
 * alternate. The handles hold only while the parent's boundary vertices keep their numbers and
 * positions; otherwise restoring throws and leaves the face count as it was.
 */
#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "MeshTestSupport.h"
#include "mesh/MeshGraphMeasurements.h"
#include "mesh/MeshPatch.h"
#include "mesh/MeshPatchCache.h"

namespace tarn::test {
namespace {

using Patch = MeshPatch<float>;
using Cache = MeshPatchCache<float>;

// Adds the faces one by one, with the patch's own front as the set to update. The patch points to
// the graph, so the graph must outlive it.
Patch faces(Graph& graph, std::initializer_list<int> indices)
{
    Patch patch(&graph);
    for (int index : indices)
        patch.addFaceToFront(FaceHandle(index), patch.mFront);
    return patch;
}

TEST(MeshPatchCacheTest, EraseKeepsCallerHandlesOnTheirVertices)
{
    // The grid has 18 faces and 16 vertices; faces 8 and 9 form the centre cell. Handles 5 and 10
    // are corners of that cell, 0 and 15 lie away from it.
    auto grid = makeGrid(3, 3);
    Patch centre = faces(*grid, {8, 9});
    std::vector<VertexHandle> handles{VertexHandle(0), VertexHandle(15), VertexHandle(10), VertexHandle(5)};
    std::vector<glm::vec3> positions;
    for (const VertexHandle handle : handles)
        positions.push_back(grid->point(handle));

    // The erase may renumber vertices and takes the handles to keep them current, so the positions
    // saved beforehand tell whether each still names its vertex.
    const Cache cache = centre.eraseGraph(handles);
    EXPECT_EQ(grid->n_faces(), 16u);
    EXPECT_TRUE(centre.mFaces.empty());
    EXPECT_FALSE(grid->has_face_status());
    for (size_t i = 0; i < handles.size(); ++i) {
        ASSERT_TRUE(handles[i].is_valid());
        EXPECT_EQ(grid->point(handles[i]), positions[i]);
    }
    EXPECT_EQ(cache.mCacheGraph.n_faces(), 2u);
    // Entry i is the parent's partner of cache vertex i; all four corners of the cell lie on the
    // front.
    EXPECT_EQ(cache.mParentVertices.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(grid->point(cache.mParentVertices[i]), cache.mCacheGraph.point(VertexHandle(static_cast<int>(i))));
}

TEST(MeshPatchCacheTest, TwoFrontHalfedgesFromOneVertexLeaveAnInvalidEntry)
{
    // Two triangles of a grid that touch only at the centre vertex.
    auto grid = makeGrid(2, 2);
    const Patch bowtie = faces(*grid, {0, 6});
    const Cache cache(bowtie);
    // Two separate triangles have 6 front halfedges but only 5 distinct vertices, as both use the
    // centre. The entries are counted by halfedge, so the last one stays invalid.
    ASSERT_EQ(cache.mParentVertices.size(), 6u);
    EXPECT_TRUE(cache.mParentVertices[4].is_valid());
    EXPECT_FALSE(cache.mParentVertices[5].is_valid());
}

TEST(MeshPatchCacheTest, ErasingAWholeMeshLeavesNothing)
{
    auto cube = makeCube();
    Patch all(cube.get(), Patch::FacePredicate([](const FaceHandle&) { return true; }));
    std::vector<VertexHandle> none;
    const Cache cache = all.eraseGraph(none);
    EXPECT_EQ(cube->n_faces(), 0u);
    EXPECT_EQ(cube->n_vertices(), 0u);
    EXPECT_EQ(cache.mCacheGraph.n_faces(), 12u);
    // A closed surface has no front, so there is nothing to join to.
    EXPECT_TRUE(cache.mParentVertices.empty());

    Patch empty(cube.get());
    EXPECT_EQ(empty.eraseGraph(none).mCacheGraph.n_faces(), 0u);
}

TEST(MeshPatchCacheTest, RestoreGoesBackAndForth)
{
    auto cube = makeCube();
    Patch top = faces(*cube, {2, 3});
    std::vector<VertexHandle> none;
    Cache erased = top.eraseGraph(none);
    EXPECT_EQ(MeshGraphMeasurements<float>::volume(*cube), 0.0f);

    // Undo: the top comes back, the patch holds it again and the cube is closed.
    Cache nothing = erased.restoreTo(top);
    EXPECT_EQ(top.mFaces.size(), 2u);
    EXPECT_EQ(cube->n_vertices(), 8u);
    EXPECT_NEAR(MeshGraphMeasurements<float>::volume(*cube), 1.0f, 1e-6f);
    // The erase had emptied the patch, so the restore replaced no faces and the cache it returns
    // is empty.
    EXPECT_EQ(nothing.mCacheGraph.n_faces(), 0u);

    // Redo and undo again through the caches each step returns.
    Patch restored = top;
    Cache again = restored.eraseGraph(none);
    EXPECT_EQ(cube->n_faces(), 10u);
    again.restoreTo(restored);
    EXPECT_NEAR(MeshGraphMeasurements<float>::volume(*cube), 1.0f, 1e-6f);
}

TEST(MeshPatchCacheTest, RestoreRefusesMovedOrRenumberedVertices)
{
    auto cube = makeCube();
    Patch top = faces(*cube, {2, 3});
    std::vector<VertexHandle> none;
    Cache erased = top.eraseGraph(none);
    // Counted after the erase, so an unchanged count shows that a refused restore added no faces.
    const size_t facesBefore = cube->n_faces();

    // An edit after the erase moved a boundary vertex: the old record must not stitch to it.
    const glm::vec3 original = cube->point(erased.mParentVertices[0]);
    cube->set_point(erased.mParentVertices[0], original + glm::vec3(0.5f));
    EXPECT_THROW(erased.restoreTo(top), std::runtime_error);
    EXPECT_EQ(cube->n_faces(), facesBefore);

    // A renumbering that removed vertices leaves handles past the end.
    cube->set_point(erased.mParentVertices[0], original);
    // The position is put back first, so only the index can cause the refusal: with 8 vertices the
    // handle becomes 11, past the last valid 7.
    erased.mParentVertices[1] = VertexHandle(static_cast<int>(cube->n_vertices()) + 3);
    EXPECT_THROW(erased.restoreTo(top), std::runtime_error);
    EXPECT_EQ(cube->n_faces(), facesBefore);
}

TEST(MeshPatchCacheTest, RestoreIntoAnotherGraphIsReported)
{
    auto cube = makeCube();
    // Both cubes have the same shape and numbering, so only the identity of the graph tells them
    // apart. The mismatch is expected in the log, not as an exception.
    auto other = makeCube();
    Patch top = faces(*cube, {2, 3});
    std::vector<VertexHandle> none;
    Cache erased = top.eraseGraph(none);
    Patch foreign(other.get());
    MeshLogCapture log;
    erased.restoreTo(foreign);
    EXPECT_GT(log.count("Assertion failed [patch.graph() == mParentGraph] : "), 0);
}

} // namespace
} // namespace tarn::test
