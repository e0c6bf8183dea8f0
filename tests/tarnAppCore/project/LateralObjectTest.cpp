/*
 * Checks the walls that LateralObject raises between the outline of a surface selection and the
 * place the selection is moved to. Each test starts from a selection of one triangle, so the
 * expected buffers can be counted by hand, and reads them back as raw bytes. The walls are driven
 * from outside: by the selection's transform, by the offset fields of the mesh, or by detaching or
 * deleting the selection.
 */
#include <cstring>

#include "OverlayTestSupport.h"
#include "ProjectTestSupport.h"
#include "tarnAppCore/project/LateralMesh.h"
#include "tarnAppCore/project/LateralObject.h"
#include "tarnAppCore/project/SelectionObject.h"
#include "tarnAppCore/project/SurfaceSelectionMesh.h"

namespace tarn::test {
namespace {

using app::LateralObject;
using app::SelectionObject;

std::vector<glm::vec3> points(const _3d::LateralMesh<float>& mesh)
{
    // The result is a snapshot, so a test has to call this again after a move. The byte count is
    // divided by the size of a vec3, which relies on positions being packed with nothing between
    // them.
    const auto bytes = mesh.vertexData();
    std::vector<glm::vec3> result(bytes.size() / sizeof(glm::vec3));
    std::memcpy(result.data(), bytes.data(), result.size() * sizeof(glm::vec3));
    return result;
}

// A model with a grid and a selection of one of its inner triangles.
struct OneTriangle {
    OneTriangle()
    {
        model.setMesh(gridMesh(3));
        selection = new SelectionObject(&model);
        _3d::PickResult<float> pick;
        // The radius of 0.01 is tiny, so the brush stays on the picked face; the first test
        // asserts that exactly one face is selected.
        pick.face = 8;
        pick.position = glm::vec3(1.6f, 1.4f, 0.0f);
        selection->brushSelection(pick, 0.01f, false);
    }

    ProjectObject model;
    SelectionObject* selection = nullptr;
};

TEST(SideWalls, OneTriangleGivesThreeQuadsThatFollowTheSelection)
{
    OneTriangle scene;
    ASSERT_EQ(scene.selection->selectionMesh()->patch().mFaces.size(), 1u);
    LateralObject walls(scene.selection);
    EXPECT_EQ(walls.parent(), &scene.model);
    EXPECT_EQ(walls.objectType(), ProjectObjectType::PhantomObject);
    EXPECT_EQ(walls.name(), "New Cylindric Selection");
    const auto& mesh = *walls.lateralMesh();
    // Three edges with four corners each give 12 points, and two triangles per quad give 3 * 6 =
    // 18 indices.
    ASSERT_EQ(mesh.pointCount(), 12u);
    EXPECT_EQ(mesh.indexCount(), 18u);
    EXPECT_TRUE(mesh.isValid());
    std::vector<std::uint32_t> indices(18);
    std::memcpy(indices.data(), mesh.indexData().data(), 18 * sizeof(std::uint32_t));
    // The second quad starts at vertex 4, so the pattern 0, 1, 2, 2, 3, 0 becomes 4, 5, 6, 6, 7,
    // 4.
    EXPECT_EQ(std::vector<std::uint32_t>(indices.begin() + 6, indices.begin() + 12),
              (std::vector<std::uint32_t>{4, 5, 6, 6, 7, 4}));

    // Unmoved: every quad is degenerate.
    auto quads = points(mesh);
    // Corners 4q and 4q + 1 lie on the selection's edge; 4q + 2 stands over 4q + 1, and 4q + 3
    // over 4q. For q = 1, point 6 equals 5 and point 7 equals 4.
    for (std::size_t q = 0; q < 3; ++q) {
        EXPECT_EQ(quads[4 * q + 2], quads[4 * q + 1]);
        EXPECT_EQ(quads[4 * q + 3], quads[4 * q + 0]);
    }
    const AABBox3T<float> flat = mesh.computeAABB();
    EXPECT_EQ(flat.max.z, 0.0f);

    // Moved up by 2: each quad rises from its edge to the same edge 2 higher.
    scene.selection->transform().setTranslation(glm::vec3(0.0f, 0.0f, 2.0f));
    // No call on the walls is made after the move: the mesh has to follow the selection's
    // transform by itself.
    quads = points(mesh);
    for (std::size_t q = 0; q < 3; ++q) {
        EXPECT_EQ(quads[4 * q + 2], quads[4 * q + 1] + glm::vec3(0.0f, 0.0f, 2.0f));
        EXPECT_EQ(quads[4 * q + 3], quads[4 * q + 0] + glm::vec3(0.0f, 0.0f, 2.0f));
    }
    EXPECT_EQ(mesh.computeAABB().max.z, 2.0f);
    EXPECT_EQ(mesh.computeAABB().min.z, 0.0f);
    const BSphere3T<float> sphere = mesh.computeBS();
    for (const glm::vec3& p : quads)
        EXPECT_LE(glm::length(p - sphere.center), sphere.radius * 1.0001f);

    // The same selection again changes nothing.
    walls.setSelectionObject(scene.selection);
    EXPECT_EQ(mesh.pointCount(), 12u);
    // Point 2 is an upper corner of the first quad, so its height of 2 shows that the move was
    // kept.
    EXPECT_EQ(points(mesh)[2].z, 2.0f);
}

TEST(SideWalls, TheEmbossOffsetPushesAlongTheVertexNormalsInWorldUnits)
{
    OneTriangle scene;
    scene.model.transform().setScaling(glm::vec3(2.0f));
    LateralObject walls(scene.selection);
    auto& mesh = *walls.lateralMesh();
    // The selection itself is not moved here, so the whole height of the walls comes from this
    // offset.
    mesh.mNormalOffset = 1.0f;
    mesh.mWorldTransform = scene.model.absoluteTransform();
    const auto quads = points(mesh);
    ASSERT_EQ(quads.size(), 12u);
    for (std::size_t q = 0; q < 3; ++q) {
        // One world unit is half a unit of the mesh scaled by 2.
        EXPECT_EQ(quads[4 * q + 3], quads[4 * q] + glm::vec3(0.0f, 0.0f, 0.5f));
        EXPECT_EQ(quads[4 * q + 2], quads[4 * q + 1] + glm::vec3(0.0f, 0.0f, 0.5f));
    }
    const auto bytes = mesh.normalData();
    ASSERT_EQ(bytes.size(), 12 * sizeof(glm::vec3));
    glm::vec3 normal;
    std::memcpy(&normal, bytes.data(), sizeof normal);
    EXPECT_NEAR(glm::length(normal), 1.0f, 1e-5f);
    EXPECT_NEAR(normal.z, 0.0f, 1e-5f) << "the walls stand upright";
}

TEST(SideWalls, DetachingOrLosingTheSelectionEmptiesTheWalls)
{
    OneTriangle scene;
    // Detaching leaves the walls without a parent, so the test deletes them itself.
    auto* walls = new LateralObject(scene.selection);
    walls->setSelectionObject(nullptr);
    EXPECT_EQ(walls->parent(), nullptr);
    EXPECT_EQ(walls->lateralMesh()->pointCount(), 0u);
    EXPECT_TRUE(walls->lateralMesh()->vertexData().empty());
    EXPECT_TRUE(walls->lateralMesh()->computeAABB().isEmpty());
    scene.selection->transform().setTranslation(glm::vec3(1.0f));
    EXPECT_EQ(walls->lateralMesh()->mSelectionTransform.translation(), glm::vec3(0.0f)) << "no longer following";
    delete walls;

    // Deleted before the walls: they let go instead of keeping a dangling selection.
    LateralObject orphan(scene.selection);
    // Asserted first, so that the count of 0 after the deletion proves a change.
    ASSERT_EQ(orphan.lateralMesh()->pointCount(), 12u);
    delete scene.selection;
    EXPECT_EQ(orphan.selectionObject(), nullptr);
    EXPECT_EQ(orphan.lateralMesh()->pointCount(), 0u);

    // Another mesh under the model empties the walls as well.
    SelectionObject second(&scene.model);
    // The same face and position as in OneTriangle, whose own selection is gone by now.
    second.brushSelection(_3d::PickResult<float>{true, nullptr, 0, 8, glm::vec3(1.6f, 1.4f, 0.0f)}, 0.01f, false);
    LateralObject follower(&second);
    ASSERT_EQ(follower.lateralMesh()->pointCount(), 12u);
    // The new grid has the same shape as the old one; replacing the mesh is enough to empty the
    // walls.
    scene.model.setMesh(gridMesh(3));
    EXPECT_EQ(follower.lateralMesh()->pointCount(), 0u);
}

} // namespace
} // namespace tarn::test
