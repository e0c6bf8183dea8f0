/*
 * Checks how head volumes become flat coloured rectangles on the floor of the scene. The tests
 * feed descriptors, a grid switch and a centre into the volumes object, then read the results back
 * from its child models: colour, grid size, offset, mesh and transform. Grid and centre are state
 * of the parent, which has to reach both the rectangles that exist already and those built by a
 * later update.
 */
#include <memory>
#include <vector>

#include <glm/gtc/constants.hpp>

#include "TraysTestSupport.h"
#include "render/scene/AssetManager.h"
#include "render/scene/images/Image.h"
#include "render/scene/meshes/QuadMeshes.h"
#include "tarnAppCore/trays/PrinterHeadVolumes.h"

namespace tarn::test {
namespace {

using app::HeadVolumeDescriptor;
using app::PrinterHeadVolumes;

// Takes a snapshot of the children as raw pointers. An update of the volumes may replace the
// rectangles, so the tests call this again afterwards instead of keeping an old list.
std::vector<Model*> rectangles(const PrinterHeadVolumes& volumes)
{
    return {volumes.children().begin(), volumes.children().end()};
}

// The heads mirror each other in x. In both, the second box lies 10 inside the first on the x and
// z sides, so the two rectangles of a head differ in size but share a centre.
DynamicArray<HeadVolumeDescriptor> twoHeads()
{
    return {{box({-100, -50, -80}, {60, 50, 80}), box({-90, -50, -70}, {50, 50, 70}), {1.0f, 0.0f, 0.0f}},
            {box({-60, -50, -80}, {100, 50, 80}), box({-50, -50, -70}, {90, 50, 70}), {0.0f, 0.0f, 1.0f}}};
}

TEST(PrinterHeadVolumes, EachHeadGetsItsReachAndThenItsPrintableArea)
{
    PrinterHeadVolumes volumes;
    volumes.updateCenter({5.0f, -5.0f});
    volumes.updateVolumes(twoHeads());
    const std::vector<Model*> made = rectangles(volumes);
    ASSERT_EQ(made.size(), 4u);

    struct Expected {
        glm::vec4 color;
        glm::vec2 size;
        glm::vec3 at;
    };
    // Size and place come from x and z of the boxes: the first runs from -100 to 60 in x, giving
    // width 160 and centre -20. The outer rectangle of a head comes first with alpha 0.25, the
    // inner one follows with 0.5.
    const Expected expected[] = {{{1, 0, 0, 0.25f}, {160, 160}, {-20, 0.001f, 0}},
                                 {{1, 0, 0, 0.5f}, {140, 140}, {-20, 0.001f, 0}},
                                 {{0, 0, 1, 0.25f}, {160, 160}, {20, 0.001f, 0}},
                                 {{0, 0, 1, 0.5f}, {140, 140}, {20, 0.001f, 0}}};
    for (std::size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(i);
        const Model& rectangle = *made[i];
        expectVec(parameter<glm::vec4>(rectangle, "Color"), expected[i].color);
        EXPECT_EQ(parameter<glm::vec2>(rectangle, "Offset"), glm::vec2(5.0f, -5.0f));
        EXPECT_EQ(parameter<float>(rectangle, "GridSize"), 100.0f);
        const auto* quad = dynamic_cast<const _3d::QuadMesh<float>*>(rectangle.mesh().get());
        ASSERT_NE(quad, nullptr);
        EXPECT_EQ(glm::vec2(quad->mWidth, quad->mHeight), expected[i].size);
        expectVec(rectangle.transform().translation(), expected[i].at);
        // Turned flat onto the floor.
        expectVec(rectangle.transform().rotationEuler(), {glm::half_pi<float>(), 0.0f, 0.0f});
        EXPECT_EQ(rectangle.texture(0), AssetManager::get<_3d::Image>("MatCap"));
    }
    // Every rectangle has a quad of its own.
    EXPECT_NE(made[0]->mesh(), made[2]->mesh());

    // An empty list is valid input and removes the rectangles of the previous update.
    volumes.updateVolumes({});
    EXPECT_EQ(volumes.numChildren(), 0u);
}

TEST(PrinterHeadVolumes, TheGridSwitchHoldsForRectanglesMadeLater)
{
    PrinterHeadVolumes volumes;
    volumes.updateVolumes(twoHeads());
    volumes.showGrid(false);
    for (Model* rectangle : rectangles(volumes))
        EXPECT_EQ(parameter<float>(*rectangle, "GridSize"), 0.0f);
    // Rebuilding must apply the stored switch; a rectangle made with a default grid size would
    // show 100 here.
    volumes.updateVolumes(twoHeads());
    for (Model* rectangle : rectangles(volumes))
        EXPECT_EQ(parameter<float>(*rectangle, "GridSize"), 0.0f);
    volumes.showGrid(true);
    for (Model* rectangle : rectangles(volumes))
        EXPECT_EQ(parameter<float>(*rectangle, "GridSize"), 100.0f);
    volumes.updateCenter({1.0f, 2.0f});
    for (Model* rectangle : rectangles(volumes))
        EXPECT_EQ(parameter<glm::vec2>(*rectangle, "Offset"), glm::vec2(1.0f, 2.0f));
}

// A copy starts with the grid shown and the centre at the origin; its rectangles keep what they
// were copied with until the next change.
TEST(PrinterHeadVolumes, ACloneResetsGridAndCentreButNotItsRectangles)
{
    PrinterHeadVolumes volumes;
    volumes.updateCenter({7.0f, 8.0f});
    volumes.showGrid(false);
    volumes.updateVolumes(twoHeads());
    std::unique_ptr<PrinterHeadVolumes> copy(volumes.clone());
    EXPECT_TRUE(copy->gridShown());
    EXPECT_EQ(copy->center(), glm::vec2(0.0f, 0.0f));
    EXPECT_EQ(copy->descriptors().size(), 2u);
    const std::vector<Model*> copied = rectangles(*copy);
    ASSERT_EQ(copied.size(), 4u);
    EXPECT_EQ(parameter<float>(*copied[0], "GridSize"), 0.0f);
    EXPECT_EQ(parameter<glm::vec2>(*copied[0], "Offset"), glm::vec2(7.0f, 8.0f));
    // Feeding the copied descriptors back rebuilds the rectangles from the copy's own state, so
    // GridSize goes from 0 to 100 and Offset from (7, 8) to (0, 0).
    copy->updateVolumes(copy->descriptors());
    EXPECT_EQ(parameter<float>(*rectangles(*copy)[0], "GridSize"), 100.0f);
    EXPECT_EQ(parameter<glm::vec2>(*rectangles(*copy)[0], "Offset"), glm::vec2(0.0f, 0.0f));
}

} // namespace
} // namespace tarn::test
