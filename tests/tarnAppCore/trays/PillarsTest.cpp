/*
 * Checks the pillars generated for the trays of a project: one beside the contents of each filled
 * tray, as high as the tallest object there. Blocks are put on trays, generatePillars runs, and
 * the event loop is turned so that the undo engine closes the run as one step. The pillars are
 * then found again by role and measured in their tray's frame.
 */
#include <vector>

#include "LayoutTestSupport.h"

namespace tarn::test {
namespace {

using Pillars = LayoutFixture;

// Matches on the role alone, so pillars placed by the user are found along with generated ones.
std::vector<ProjectObject*> pillarsOn(const ProjectObject& tray)
{
    std::vector<ProjectObject*> found;
    tray.for_each([&](ProjectObject* object) {
        if (object->role() == "Pillar")
            found.push_back(object);
    });
    return found;
}

// The box in the tray's frame.
AABBox3T<float> onTray(const ProjectObject& object, const PrinterObject& tray)
{
    return object.relativeBoundingBox(tray.absoluteTransform(), 0);
}

TEST_F(Pillars, EachTrayGetsOnePillarAsHighAsItsTallestObject)
{
    services.sequenceIdHandler().setCurrentStrategy("Fine");
    PrinterObject* second = prepare.createNewTray(true, false, false);
    addBlock("Low", &tray(), {10.0f, 20.0f, 10.0f}, {0.0f, 10.0f, -20.0f});
    // The tallest object reaches Y = 40 and lies deepest in Z: the pillar stands beside it.
    ProjectObject* group = addBlock("Group", &tray(), {1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f});
    group->setObjectType(ProjectObjectType::Group);
    // Without a mesh the group has no height of its own; the 40 must come from the block nested
    // inside it.
    group->setMesh(nullptr);
    addBlock("Tall", group, {10.0f, 40.0f, 10.0f}, {30.0f, 20.0f, -35.0f});
    addBlock("Second", second, {10.0f, 12.0f, 10.0f}, {0.0f, 6.0f, 0.0f});
    PrinterObject* empty = prepare.createNewTray(true, false, false);

    // The second run must replace the first run's pillars, not add to them, so the counts below
    // stay at one per tray.
    for (int run = 0; run < 2; ++run) {
        prepare.generatePillars(services.sequenceIdHandler());
        turnEventLoop();
    }
    ASSERT_EQ(pillarsOn(tray()).size(), 1u);
    ASSERT_EQ(pillarsOn(*second).size(), 1u);
    // With nothing on the tray there is no height to match, so no pillar is made.
    EXPECT_TRUE(pillarsOn(*empty).empty());

    const ProjectObject& pillar = *pillarsOn(tray())[0];
    EXPECT_EQ(pillar.name(), "Automatic Pillar");
    EXPECT_EQ(pillar.parent(), &tray());
    EXPECT_EQ(pillar.strategy(), "Fine");
    EXPECT_TRUE(pillar.generatedPillar());
    const AABBox3T<float> box = onTray(pillar, tray());
    EXPECT_NEAR(box.min.y, 0.0f, 1e-3f);
    EXPECT_NEAR(box.max.y, 40.0f, 1e-3f);
    // Radius 10 about x = 0, its side up to the deepest object's near face (Z = -40).
    EXPECT_NEAR((box.min.x + box.max.x) / 2.0f, 0.0f, 0.05f);
    EXPECT_NEAR(box.max.z, -40.0f, 0.05f);
    EXPECT_NEAR(box.max.x - box.min.x, 20.0f, 0.05f);
    ASSERT_TRUE(pillar.mesh() && pillar.mesh()->graph());
    EXPECT_TRUE(pillar.mesh()->graph()->has_face_normals());
    // Each tray is measured by its own contents: the block centred at 6 with height 12 reaches 12,
    // whatever stands on the first tray.
    EXPECT_NEAR(onTray(*pillarsOn(*second)[0], *second).max.y, 12.0f, 1e-3f);
}

TEST_F(Pillars, AUserPillarStaysAndOneUndoBringsTheOldPillarsBack)
{
    addBlock("Part", &tray(), {10.0f, 30.0f, 10.0f}, {0.0f, 15.0f, 0.0f});
    // It has the role of a pillar but was not generated, and that difference must keep it through
    // later runs.
    ProjectObject* own = addBlock("My pillar", &tray(), {5.0f, 5.0f, 5.0f}, {60.0f, 2.5f, 0.0f}, "Pillar");
    prepare.generatePillars(services.sequenceIdHandler());
    turnEventLoop();
    std::vector<ProjectObject*> first = pillarsOn(tray());
    ASSERT_EQ(first.size(), 2u);
    // The order of the two pillars is not relied on; the one that is not the user's is the
    // generated one.
    ProjectObject* generated = first[0] == own ? first[1] : first[0];

    // Taller contents: the second run replaces the generated pillar only.
    addBlock("Taller", &tray(), {10.0f, 50.0f, 10.0f}, {20.0f, 25.0f, 0.0f});
    prepare.generatePillars(services.sequenceIdHandler());
    turnEventLoop();
    std::vector<ProjectObject*> second = pillarsOn(tray());
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(own->parent(), &tray());
    // Detached, but still used through this pointer below: the replaced pillar has to stay alive
    // for undo to put it back.
    EXPECT_EQ(generated->parent(), nullptr);

    ASSERT_TRUE(engine.undo());
    EXPECT_EQ(generated->parent(), &tray());
    EXPECT_EQ(pillarsOn(tray()).size(), 2u);
    // A height of 30, not 50, shows that the old pillar itself came back and was not rebuilt for
    // the taller contents.
    EXPECT_NEAR(onTray(*generated, tray()).max.y, 30.0f, 1e-3f);
    ASSERT_TRUE(engine.redo());
    EXPECT_EQ(generated->parent(), nullptr);
}

} // namespace
} // namespace tarn::test
