/*
 * Checks how mesh patches are built and queried: by face predicate, by flooding from boundary
 * halfedges, by level below a plane and by growing in rings. A patch pairs its faces, mFaces, with
 * its border halfedges, mFront, and points to the graph it came from, so the graph must outlive
 * it. Small meshes with known numbering let results be compared as exact sets or counts.
 */
#include <set>

#include <gtest/gtest.h>

#include "mesh/MeshTestSupport.h"
#include "mesh/PrimitiveFactory.h"
#include "mesh/ops/MeshPatchMeasurements.h"

namespace tarn::test {
namespace {

using PatchF = MeshPatch<float>;

// A face crossing the height stays out, while a corner exactly at it is accepted. The constructor
// also fills mFront, which the flood test feeds back in as its boundary.
PatchF capOf(Graph& sphere, float above)
{
    return PatchF(&sphere, PatchF::FacePredicate([&](const FaceHandle& face) {
        for (const VertexHandle vertex : faceVertices(sphere, face))
            if (sphere.point(vertex).z < above)
                return false;
        return true;
    }));
}

TEST(MeshPatchFromEdgesTest, EmptyBoundaryGivesAnEmptyDetachedPatch)
{
    auto cube = makeCube();
    // Starting from true means the false expected below must have been written by the call.
    bool leaked = true;
    const PatchF patch = PatchF::createFromEdges(cube.get(), {}, &leaked);
    EXPECT_EQ(patch.graph(), nullptr);
    EXPECT_TRUE(patch.mFaces.empty());
    EXPECT_FALSE(leaked);
}

TEST(MeshPatchFromEdgesTest, ClosedLoopEnclosesItsFacesAndAGapLeaks)
{
    auto sphere = PrimitiveFactory<float>::createIcoSphere(1.0f, 2);
    const PatchF cap = capOf(*sphere, 0.5f);
    // The cap needs a border: if it were the whole sphere, its front would be empty and there
    // would be nothing to erase below.
    ASSERT_GT(cap.mFaces.size(), 3u);
    ASSERT_LT(cap.mFaces.size(), sphere->n_faces());

    bool leaked = true;
    const PatchF enclosed = PatchF::createFromEdges(sphere.get(), cap.mFront, &leaked);
    EXPECT_FALSE(leaked);
    EXPECT_EQ(enclosed.mFaces, cap.mFaces);
    EXPECT_EQ(enclosed.mFront, cap.mFront);
    EXPECT_EQ(enclosed.graph(), sphere.get());

    // One missing halfedge is enough for the flood to escape and cover the faces outside the cap
    // too.
    PatchF::HalfedgeSet gap = cap.mFront;
    gap.erase(gap.begin());
    const PatchF everything = PatchF::createFromEdges(sphere.get(), gap, &leaked);
    EXPECT_TRUE(leaked);
    EXPECT_EQ(everything.mFaces.size(), sphere->n_faces());
}

TEST(MeshPatchFromEdgesTest, BoundaryHalfedgesAreOneWayWalls)
{
    // A strip of two cells joined only by the edge from (1, 0) to (1, 1); that halfedge's face
    // lies in the left cell.
    auto grid = makeGrid(2, 1);
    const HalfedgeHandle middle = grid->find_halfedge(VertexHandle(1), VertexHandle(4));
    ASSERT_TRUE(middle.is_valid());
    bool leaked = true;
    const PatchF left = PatchF::createFromEdges(grid.get(), {middle}, &leaked);
    EXPECT_FALSE(leaked);
    EXPECT_EQ(left.mFaces, (PatchF::FaceSet{FaceHandle(0), FaceHandle(1)}));

    // Both halfedges: the floods of both sides stop at the edge; together they cover the strip.
    const PatchF both = PatchF::createFromEdges(grid.get(), {middle, grid->opposite_halfedge_handle(middle)}, &leaked);
    EXPECT_FALSE(leaked);
    EXPECT_EQ(both.mFaces.size(), 4u);
    // The strip's outline has 2 + 2 + 1 + 1 = 6 edges. The shared edge has patch faces on both
    // sides, so it is not in the front although it was given as boundary.
    EXPECT_EQ(both.mFront.size(), 6u);
}

TEST(MeshPatchQueriesTest, DecomposeByEdgeConnection)
{
    auto grid = makeGrid(2, 2);
    // Faces 0 and 6 touch only at the centre vertex; faces 0 and 1 share an edge.
    PatchF bowtie(grid.get());
    bowtie.addFaceToFront(FaceHandle(0), bowtie.mFront);
    bowtie.addFaceToFront(FaceHandle(6), bowtie.mFront);
    EXPECT_EQ(bowtie.decompose().size(), 2u);
    PatchF pair(grid.get());
    pair.addFaceToFront(FaceHandle(0), pair.mFront);
    pair.addFaceToFront(FaceHandle(1), pair.mFront);
    EXPECT_EQ(pair.decompose().size(), 1u);
    EXPECT_TRUE(PatchF(grid.get()).decompose().empty());
}

TEST(MeshPatchQueriesTest, LevelDetectionNeedsEveryVertexBelow)
{
    Graph graph;
    const VertexHandle a = graph.add_vertex({0, 0, -1}), b = graph.add_vertex({1, 0, -1}), c = graph.add_vertex({0, 1, -1});
    // Lying exactly on the first plane does not count as below, so the second face is left out
    // until the plane rises to z = 0.5.
    const VertexHandle touching = graph.add_vertex({1, 1, 0});
    graph.add_face(a, b, c);
    graph.add_face(b, touching, c);
    Plane3T<float> plane; // z = 0
    const PatchF below = PatchF::levelDetection(&graph, plane);
    EXPECT_EQ(below.mFaces, (PatchF::FaceSet{FaceHandle(0)}));
    plane.d = 0.5f;
    EXPECT_EQ(PatchF::levelDetection(&graph, plane).mFaces.size(), 2u);
}

TEST(MeshPatchQueriesTest, AdvanceAddsRingsRoundTheFront)
{
    auto icosahedron = PrimitiveFactory<float>::createIcosahedron(1.0f);
    PatchF patch(icosahedron.get());
    patch.addFaceToFront(FaceHandle(0), patch.mFront);
    patch.advance(0);
    patch.advance(-1);
    EXPECT_EQ(patch.mFaces.size(), 1u);

    // Collects 10 faces, face 0 included: five round each corner make 15, less 3 edge neighbours
    // counted twice and 2 for face 0 counted three times. Growing across edges alone would give 4.
    std::set<int> sharingAVertex;
    const auto corners = faceVertices(*icosahedron, FaceHandle(0));
    for (auto face : icosahedron->faces())
        for (const VertexHandle vertex : faceVertices(*icosahedron, face))
            if (vertex == corners[0] || vertex == corners[1] || vertex == corners[2])
                sharingAVertex.insert(face.idx());
    patch.advance(1);
    EXPECT_EQ(patch.mFaces.size(), sharingAVertex.size());
    for (const FaceHandle face : patch.mFaces)
        EXPECT_TRUE(sharingAVertex.count(face.idx()));
    // The front stays the border of the grown patch.
    for (const HalfedgeHandle halfedge : patch.mFront)
        EXPECT_FALSE(patch.mFaces.count(icosahedron->opposite_face_handle(halfedge)));

    // The remaining rings hold 9 faces and then 1, so five steps run past the end without harm.
    patch.advance(5);
    EXPECT_EQ(patch.mFaces.size(), 20u);
    EXPECT_TRUE(patch.mFront.empty());
}

TEST(MeshPatchQueriesTest, ProjectedArea)
{
    auto grid = makeGrid(1, 1);
    const PatchF square(grid.get(), PatchF::FacePredicate([](const FaceHandle&) { return true; }));
    EXPECT_NEAR(MeshPatchMeasurements<float>::areaProjected(square, {0, 0, 1}), 1.0f, 1e-6f);
    EXPECT_NEAR(MeshPatchMeasurements<float>::areaProjected(square, {1, 0, 0}), 0.0f, 1e-6f);
    const glm::vec3 tilted = glm::normalize(glm::vec3(1, 0, 1));
    // The unit square's area shrinks with the cosine of the tilt, here cos 45 degrees = 0.7071.
    EXPECT_NEAR(MeshPatchMeasurements<float>::areaProjected(square, tilted), 0.7071068f, 1e-6f);
    EXPECT_EQ(MeshPatchMeasurements<float>::areaProjected(PatchF(grid.get()), {0, 0, 1}), 0.0f);
}

} // namespace
} // namespace tarn::test
