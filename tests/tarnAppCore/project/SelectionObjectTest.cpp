/*
 * Tests the surface selection: a child object of a model that holds a set of the model's faces,
 * which the wand, brush, rectangle, slope and minima tools fill and which can then be moved or
 * erased. Made-up picks go in, and the resulting face indices are compared with sets worked out
 * directly from the mesh graph. The tools work on what is already selected, and their last
 * argument asks for subtracting instead of adding. Moving and erasing write to the graph the model
 * shows, so a graph pointer or face count taken earlier may no longer fit afterwards.
 */
#include <cmath>
#include <cstring>
#include <numbers>

#include "OverlayTestSupport.h"
#include "ProjectTestSupport.h"
#include "mesh/MeshPatchCache.h"
#include "tarnAppCore/project/SelectionObject.h"
#include "tarnAppCore/project/SurfaceSelectionMesh.h"

namespace tarn::test {
namespace {

using _3d::FaceSelectionMode;
using app::SelectionObject;

// Builds a hit without casting a ray. The position is in scene coordinates and matters to the
// brush; the wand tests leave it at the origin and give just the face. A negative face would turn
// into a huge unsigned index, so callers check their seed first.
_3d::PickResult<float> pickAt(int face, const glm::vec3& position = glm::vec3(0.0f))
{
    _3d::PickResult<float> pick;
    pick.hit = true;
    pick.face = std::uint32_t(face);
    pick.position = position;
    return pick;
}

// Returns the selected faces as indices into the model's graph. An ordered set makes comparisons
// independent of the order in which a tool found the faces, and the copy stays valid when the
// selection changes later.
std::set<int> facesOf(const SelectionObject& selection)
{
    std::set<int> faces;
    for (const FaceHandle face : selection.selectionMesh()->patch().mFaces)
        faces.insert(face.idx());
    return faces;
}

// Normals are computed before the graph moves into the mesh, because the tests sort mantle from
// caps by them.
GraphMeshPtr cylinderMesh(int sides)
{
    auto graph = PrimitiveFactory<float>::createPrism(10.0f, 0.5f, sides);
    refreshNormals(*graph);
    return std::make_shared<_3d::GraphMesh<float>>(std::move(*graph));
}

// The first face whose normal is horizontal: one of the cylinder's mantle.
int mantleFace(const MeshGraph<float>& graph)
{
    for (const FaceHandle face : graph.faces())
        if (std::fabs(graph.normal(face).z) < 1e-4f)
            return face.idx();
    // No horizontal normal at all gives -1, which must not be used as a seed.
    return -1;
}

TEST(SurfaceSelection, TheWandFollowsCurvesOnlyWhenMeasuringFromNeighbours)
{
    ProjectObject model;
    // With 128 sides, neighbouring sides differ by 360 / 128 = 2.8 degrees, less than the 5
    // degrees allowed below, while the caps stand at 90 degrees to the mantle.
    auto mesh = cylinderMesh(128);
    model.setMesh(mesh);
    const MeshGraph<float>& graph = *mesh->graph();
    const int seed = mantleFace(graph);
    ASSERT_GE(seed, 0);
    std::size_t mantle = 0;
    for (const FaceHandle face : graph.faces())
        mantle += std::fabs(graph.normal(face).z) < 1e-4f ? 1 : 0;

    // With an angle of zero nothing joins the seed.
    SelectionObject none(&model);
    none.magicWandSelection(pickAt(seed), 0.0f, true, false);
    EXPECT_EQ(facesOf(none), std::set<int>{seed});

    const float angle = float(5.0 * std::numbers::pi / 180.0);
    // Passing false measures each step from the neighbouring face. Every step is 2.8 degrees, so
    // the wand goes all the way round.
    SelectionObject relative(&model);
    relative.magicWandSelection(pickAt(seed), angle, false, false);
    EXPECT_EQ(facesOf(relative).size(), mantle) << "all the way round, not onto the caps";

    // Passing true measures from the seed's normal. One side further is 2.8 degrees off and fits,
    // two sides are 5.6 and do not, so just the seed's side and its two neighbours remain; the
    // upper bound of 10 leaves room for sides made of several faces.
    SelectionObject absolute(&model);
    absolute.magicWandSelection(pickAt(seed), angle, true, false);
    EXPECT_GT(facesOf(absolute).size(), 1u);
    EXPECT_LT(facesOf(absolute).size(), 10u);
}

TEST(SurfaceSelection, PicksOutsideTheGraphSeedNothing)
{
    ProjectObject model;
    auto mesh = gridMesh(3);
    model.setMesh(mesh);
    SelectionObject selection(&model);
    // The face count is one past the last valid index, the smallest pick that lies outside the
    // graph.
    const int faces = int(mesh->graph()->n_faces());
    selection.magicWandSelection(pickAt(faces), 3.0f, false, false);
    // A radius of 100 would cover the whole grid, so an empty result can come only from the
    // rejected seed. The call below, with the last valid index, proves it by selecting everything.
    selection.brushSelection(pickAt(faces, glm::vec3(1.5f, 1.5f, 0.0f)), 100.0f, false);
    EXPECT_TRUE(selection.empty());
    selection.brushSelection(pickAt(faces - 1, glm::vec3(1.5f, 1.5f, 0.0f)), 100.0f, false);
    EXPECT_EQ(int(facesOf(selection).size()), faces);

    // This selection has no model and therefore no graph to search; the tools must leave it empty.
    SelectionObject loose;
    loose.magicWandSelection(pickAt(0), 3.0f, false, false);
    loose.rectangularSelection(AABBox2T<float>{{-1, -1}, {1, 1}}, glm::mat4(1.0f), FaceSelectionMode::AnyVertex, false);
    EXPECT_TRUE(loose.empty());
}

TEST(SurfaceSelection, BrushRadiiAreSceneUnitsOnAScaledModel)
{
    ProjectObject model;
    auto mesh = gridMesh(20);
    model.setMesh(mesh);
    // Scaling by 2 puts the local centre (10, 10) at (20, 20) in the scene, and a brush of 5 scene
    // units covers 2.5 units of the model. That is why the expected faces are gathered with 2.5
    // and the brush is called with 5.
    model.transform().setScaling(glm::vec3(2.0f));
    SelectionObject selection(&model);
    const glm::vec3 local(10.0f, 10.0f, 0.0f);
    const glm::vec3 scene = model.absoluteTransform().apply(local);
    const MeshGraph<float>& graph = *mesh->graph();
    int seed = -1;
    std::set<int> expected;
    for (const FaceHandle face : graph.faces()) {
        glm::vec3 centroid(0.0f);
        for (const VertexHandle vertex : graph.fv_range(face))
            centroid += graph.point(vertex) / 3.0f;
        // The brush takes a face by the distance of its centroid, not of its corners.
        if (glm::length(centroid - local) < 2.5f)
            expected.insert(face.idx());
        // The first face close to the centre becomes the seed. In a grid of unit squares, a
        // triangle with its right angle at the centre has its centroid (1/3, 1/3) away, a distance
        // of 0.47, which is within the limit.
        if (seed < 0 && glm::length(centroid - local) < 0.5f)
            seed = face.idx();
    }
    ASSERT_GE(seed, 0);
    selection.brushSelection(pickAt(seed, scene), 5.0f, false);
    EXPECT_EQ(facesOf(selection), expected);

    int changes = 0;
    selection.selectionMesh()->changed.connect(std::function<void(_3d::Mesh<float>*)>([&](_3d::Mesh<float>*) { ++changes; }));
    selection.clear();
    // Clearing may notify as well, so the counter starts again from zero and counts the
    // subtracting stroke alone.
    changes = 0;
    selection.brushSelection(pickAt(seed, scene), 5.0f, true);
    EXPECT_TRUE(selection.empty());
    EXPECT_EQ(changes, 1) << "subtracting nothing still notifies";

    // The filtered brush reaches faces that are not connected and asks only within the radius.
    int asked = 0;
    selection.brushSelection(pickAt(seed, scene), 5.0f, [&](const FaceHandle& face) {
        ++asked;
        return face.idx() % 2 == 0;
    }, false);
    // The filter is asked once for each face within the radius, not for the rest of the grid.
    EXPECT_EQ(asked, int(expected.size()));
    for (const int face : facesOf(selection))
        EXPECT_TRUE(face % 2 == 0 && expected.count(face) == 1) << face;
}

TEST(SurfaceSelection, RectangleModesOnAFaceThatStraddlesTheEdge)
{
    // One triangle with corners (0, 0), (2, 0) and (0, 4). The projection used below is the
    // identity, so rectangles can be read directly in these coordinates.
    MeshGraph<float> graph;
    {
        // One after another: the order of a call's arguments is unspecified.
        const auto first = graph.add_vertex({0, 0, 0});
        const auto second = graph.add_vertex({2, 0, 0});
        const auto third = graph.add_vertex({0, 4, 0});
        graph.add_face(first, second, third);
    }
    refreshNormals(graph);
    ProjectObject model;
    model.setMesh(std::make_shared<_3d::GraphMesh<float>>(std::move(graph)));
    struct Case {
        AABBox2T<float> rectangle;
        FaceSelectionMode mode;
        bool found;
    };
    // Holds the corners (0, 0) and (2, 0) but not (0, 4): enough for any vertex, too little for
    // all of them.
    const AABBox2T<float> twoCorners{{-1.0f, -1.0f}, {3.0f, 1.0f}};    // centroid (0.67, 1.33) outside
    const AABBox2T<float> withCentroid{{-1.0f, -1.0f}, {3.0f, 1.5f}}; // centroid inside
    // Mode 7 is none of the three named modes; it is tried with a rectangle that satisfies both
    // the any-vertex and the centroid rule and must still find the face. The last rectangle ends
    // at y = 4, exactly on the third corner.
    const Case cases[] = {
        {twoCorners, FaceSelectionMode::AnyVertex, true},
        {twoCorners, FaceSelectionMode::AllVertices, false},
        {twoCorners, FaceSelectionMode::Centroid, false},
        {withCentroid, FaceSelectionMode::Centroid, true},
        {withCentroid, FaceSelectionMode(7), true},
        {AABBox2T<float>{{-1.0f, -1.0f}, {3.0f, 4.0f}}, FaceSelectionMode::AllVertices, true}, // bounds included
    };
    for (const Case& c : cases) {
        // A new selection for each case, so that no faces carry over from the one before.
        SelectionObject selection(&model);
        selection.rectangularSelection(c.rectangle, glm::mat4(1.0f), c.mode, false);
        EXPECT_EQ(!selection.empty(), c.found) << int(c.mode) << " " << c.rectangle.max.y;
    }
}

TEST(SurfaceSelection, TheRectangleSelectsFacesOnTheFarSideToo)
{
    ProjectObject model;
    model.setMesh(cuboidMesh(2.0f, 2.0f, 2.0f));
    // Away from the origin, a tool that ignored the model's own transform would look for the
    // cuboid around x = 0 and find nothing in a rectangle from x = 8 to 12.
    model.transform().setTranslation(glm::vec3(10.0f, 0.0f, 0.0f));
    SelectionObject selection(&model);
    // Looking down z: the bottom faces lie behind the top ones. The projection is applied after the
    // selection's own absolute transform, so the rectangle is where the model is in the scene.
    selection.rectangularSelection(AABBox2T<float>{{8.0f, -2.0f}, {12.0f, 2.0f}}, glm::mat4(1.0f),
                                   FaceSelectionMode::AllVertices, false);
    EXPECT_EQ(facesOf(selection).size(), model.mesh()->graph()->n_faces());
}

TEST(SurfaceSelection, SlopesAndMinimaComeFromTheWholeMeshAndMinimaAlwaysAdd)
{
    ProjectObject model;
    auto mesh = cuboidMesh(2.0f, 2.0f, 2.0f);
    refreshNormals(*mesh->writableGraph());
    model.setMesh(mesh);
    SelectionObject selection(&model);
    // Looking for faces that point straight down finds the two triangles of the bottom; the sides
    // are 90 degrees off and the top 180.
    selection.slopeDetection(glm::vec3(0.0f, 0.0f, -1.0f), 0.1f, 0.0f, glm::mat4(1.0f), false);
    ASSERT_EQ(facesOf(selection).size(), 2u);
    for (const int face : facesOf(selection))
        EXPECT_LT(mesh->graph()->normal(FaceHandle(face)).z, -0.99f);
    // The two tolerances trade places and the last argument subtracts. The same two faces match
    // again, so the selection ends up empty.
    selection.slopeDetection(glm::vec3(0.0f, 0.0f, -1.0f), 0.0f, 0.1f, glm::mat4(1.0f), true);
    EXPECT_TRUE(selection.empty());

    Plane3T<float> below;
    below.d = -10.0f;
    // The selection is empty at this point, so subtracting could not have put anything into it; a
    // result that is not empty shows that the flag has no effect.
    selection.minimaDetection(below, true);
    EXPECT_FALSE(selection.empty()) << "minima are added even when asked to subtract";
}

TEST(SurfaceSelection, ApplyCutsTheSelectionLooseAndMovesItByTheTransform)
{
    ProjectObject model;
    auto mesh = gridMesh(3);
    model.setMesh(mesh);
    // No share of the graph is held in this test, so the mesh has no reason to move to a copy and
    // this reference stays good through both calls of apply.
    MeshGraph<float>& graph = *mesh->writableGraph();
    const std::size_t vertices = graph.n_vertices();
    // The middle square.
    std::set<int> middle;
    for (const FaceHandle face : graph.faces()) {
        glm::vec3 centroid(0.0f);
        for (const VertexHandle vertex : graph.fv_range(face))
            centroid += graph.point(vertex) / 3.0f;
        if (centroid.x > 1.0f && centroid.x < 2.0f && centroid.y > 1.0f && centroid.y < 2.0f)
            middle.insert(face.idx());
    }
    ASSERT_EQ(middle.size(), 2u);

    SelectionObject selection(&model);
    // Centroids of the middle square's triangles lie 0.24 from (1.5, 1.5), those of the nearest
    // other faces 0.85, so a radius of 0.6 takes exactly the two.
    selection.brushSelection(pickAt(*middle.begin(), glm::vec3(1.5f, 1.5f, 0.0f)), 0.6f, false);
    ASSERT_EQ(facesOf(selection), middle);
    // The transform is still the identity: this call separates the faces from their surroundings
    // without moving them, so their points stay at z = 0.
    selection.apply();
    EXPECT_GT(graph.n_vertices(), vertices) << "the rim's vertices got copies";
    for (const int face : middle)
        for (const VertexHandle vertex : graph.fv_range(FaceHandle(face)))
            EXPECT_EQ(graph.point(vertex).z, 0.0f);

    selection.transform().setTranslation(glm::vec3(0.0f, 0.0f, 1.0f));
    selection.apply();
    // The grid's own faces: the selected ones up by 1, the others where they were (the split's
    // new faces join the two).
    for (int face = 0; face < 18; ++face)
        for (const VertexHandle vertex : graph.fv_range(FaceHandle(face)))
            EXPECT_EQ(graph.point(vertex).z, middle.count(face) != 0 ? 1.0f : 0.0f) << face;
    // apply moves the offset into the points and resets the transform. If the offset stayed, the
    // next apply would move the faces a second time.
    EXPECT_EQ(selection.transform().translation(), glm::vec3(0.0f));
    EXPECT_EQ(selection.transform().rotationAndScale(), glm::mat3(1.0f));
}

TEST(SurfaceSelection, EraseRemovesTheFacesAndReturnsTheirCache)
{
    ProjectObject model;
    auto mesh = gridMesh(3);
    model.setMesh(mesh);
    const std::size_t faces = mesh->graph()->n_faces();
    SelectionObject selection(&model);
    // With two faces to a square, face 8 belongs to square 4, the middle one of the nine.
    selection.brushSelection(pickAt(8, glm::vec3(1.5f, 1.5f, 0.0f)), 0.6f, false);
    ASSERT_EQ(facesOf(selection).size(), 2u);
    // Connected after the brush stroke, so that what is counted comes from the erase.
    int graphChanges = 0;
    mesh->changed.connect(std::function<void(_3d::Mesh<float>*)>([&](_3d::Mesh<float>*) { ++graphChanges; }));
    MeshPatchCache<float> cache = selection.erase();
    EXPECT_EQ(mesh->graph()->n_faces(), faces - 2);
    EXPECT_GE(graphChanges, 1);
    EXPECT_TRUE(selection.empty());
    // The cache keeps the two erased faces in a graph of its own and remembers which graph they
    // were taken from.
    EXPECT_EQ(cache.mCacheGraph.n_faces(), 2u);
    EXPECT_EQ(cache.mParentGraph, mesh->graph());
}

// The surface tools write the model's graph in place; while a slice or a save holds a share of
// it, the mesh moves to a copy first and the selection follows the copy: the share keeps the
// graph it was given, the model shows the move and the erase.
TEST(SurfaceSelection, MovesAndErasesWhileTheGraphIsSharedLeaveTheShareAsItWas)
{
    ProjectObject model;
    auto mesh = gridMesh(3);
    model.setMesh(mesh);
    SelectionObject selection(&model);
    selection.brushSelection(pickAt(8, glm::vec3(1.5f, 1.5f, 0.0f)), 0.6f, false);
    const std::set<int> middle = facesOf(selection);
    ASSERT_EQ(middle.size(), 2u);
    // A full copy by value, the yardstick at the end for what the share must still look like.
    const MeshGraph<float> before = *mesh->graph();

    std::shared_ptr<const MeshGraph<float>> share = mesh->shareGraph();
    // Another writer moves the mesh to its copy first: the selection still shows its faces.
    mesh->writableGraph()->request_vertex_normals();
    ASSERT_NE(mesh->graph(), share.get());
    // Two faces with three points each.
    EXPECT_EQ(selection.selectionMesh()->pointCount(), 6u);
    selection.transform().setTranslation(glm::vec3(0.0f, 0.0f, 1.0f));
    selection.apply();
    const MeshGraph<float>& moved = *mesh->graph();
    ASSERT_NE(&moved, share.get());
    EXPECT_EQ(facesOf(selection), middle) << "the selection names the same faces of the copy";
    for (const int face : middle)
        for (const VertexHandle vertex : moved.fv_range(FaceHandle(face)))
            EXPECT_EQ(moved.point(vertex).z, 1.0f) << face;

    // A share of the graph as it stands after the move, so the erase has to leave this one alone
    // too. It also keeps the graph behind the reference moved alive.
    std::shared_ptr<const MeshGraph<float>> second = mesh->shareGraph();
    const std::size_t faces = moved.n_faces();
    MeshPatchCache<float> cache = selection.erase();
    EXPECT_EQ(mesh->graph()->n_faces(), faces - 2);
    EXPECT_EQ(cache.mParentGraph, mesh->graph());
    EXPECT_EQ(second->n_faces(), faces);

    // Compares counts, points and the vertices of each face, so a split rim, a moved point or an
    // erased face that reached the first share would show up.
    ASSERT_EQ(share->n_vertices(), before.n_vertices());
    ASSERT_EQ(share->n_faces(), before.n_faces());
    for (const VertexHandle vertex : before.vertices())
        EXPECT_EQ(share->point(vertex), before.point(vertex));
    for (const FaceHandle face : before.faces())
        EXPECT_EQ(faceVertices(*share, face), faceVertices(before, face));
}

TEST(SurfaceSelection, CopiesStartEmptyAndAnotherMeshEmptiesTheSelection)
{
    ProjectObject model;
    model.setMesh(gridMesh(3));
    SelectionObject selection(&model);
    EXPECT_TRUE(model.expanded());
    selection.brushSelection(pickAt(0, glm::vec3(0.5f, 0.5f, 0.0f)), 10.0f, false);
    ASSERT_FALSE(selection.empty());

    // clone hands over a raw pointer that the caller owns. The copy gets a mesh of its own and
    // none of the faces.
    std::unique_ptr<SelectionObject> copy(selection.clone());
    EXPECT_TRUE(copy->empty());
    EXPECT_NE(copy->selectionMesh(), selection.selectionMesh());
    EXPECT_EQ(copy->objectType(), ProjectObjectType::Selection);
    EXPECT_EQ(copy->name(), "New Area Selection");

    // The source is used again below on purpose: after the move it must still be a working
    // selection, just an empty one.
    SelectionObject moved(std::move(selection));
    EXPECT_FALSE(moved.empty());
    EXPECT_TRUE(selection.empty()) << "the source goes on with an empty selection of its own";

    SelectionObject follower(&model);
    follower.brushSelection(pickAt(0, glm::vec3(0.5f, 0.5f, 0.0f)), 10.0f, false);
    ASSERT_FALSE(follower.empty());
    // The new grid has the same size, so the old face indices would all exist in it. They are
    // dropped all the same, because they name faces of another mesh, and the selection turns to
    // the new one.
    model.setMesh(gridMesh(3));
    EXPECT_TRUE(follower.empty());
    EXPECT_EQ(follower.selectionMesh()->graphMesh(), model.mesh().get());
}

TEST(SurfaceSelection, AnEmptySelectionDrawsNothingAndTheOverlayRepeatsTheFaces)
{
    ProjectObject model;
    auto mesh = gridMesh(2);
    model.setMesh(mesh);
    SelectionObject selection(&model);
    // Taken once while the selection is empty and read again after the brush stroke, so it also
    // checks that the selection keeps this mesh and refills it.
    const auto& overlay = *selection.selectionMesh();
    EXPECT_EQ(overlay.pointCount(), 0u);
    EXPECT_TRUE(overlay.vertexData().empty());
    EXPECT_TRUE(overlay.normalData().empty());
    // An empty box, not a box of size zero at the origin, which would wrongly count as a place in
    // the scene.
    EXPECT_TRUE(overlay.computeAABB().isEmpty());
    EXPECT_EQ(overlay.computeBS().radius, 0.0f);
    EXPECT_EQ(overlay.computeBS().center, glm::vec3(0.0f));

    selection.brushSelection(pickAt(0, glm::vec3(0.5f, 0.5f, 0.0f)), 0.6f, false);
    const std::size_t faces = facesOf(selection).size();
    ASSERT_GE(faces, 1u);
    // Each face brings its own three points; corners shared in the model are repeated.
    EXPECT_EQ(overlay.pointCount(), 3 * faces);
    EXPECT_TRUE(overlay.isValid());
    // The normal data is a plain run of bytes, so its size is divided by that of a vector and the
    // bytes are copied into properly typed storage. The grid is flat, so each normal must point
    // straight up.
    std::vector<glm::vec3> normals(overlay.normalData().size() / sizeof(glm::vec3));
    std::memcpy(normals.data(), overlay.normalData().data(), normals.size() * sizeof(glm::vec3));
    for (const glm::vec3& normal : normals)
        EXPECT_EQ(normal, glm::vec3(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(overlay.computeAABB().min.z, 0.0f);
    EXPECT_FALSE(overlay.computeAABB().isEmpty());
}

} // namespace
} // namespace tarn::test
