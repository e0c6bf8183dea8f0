/*
 * Exercises the packer that lays objects out on a rectangular floor area around their parent's
 * origin, and the helpers that choose and centre objects. Each packing test builds blocks under a
 * parent on the stack, calls packObjects, and reads the result back from the objects' transforms,
 * which the call changes in place. Objects that could not be placed come back through output
 * lists, so the tests check those lists as well as the positions. Distances are measured on the
 * floor plane, x and z; height is checked separately.
 */
#include <cmath>
#include <stdexcept>
#include <vector>

#include "LayoutTestSupport.h"
#include "tarnAppCore/trays/PackingUtils.h"

namespace tarn::test {
namespace {

using app::PackingUtils;
using Objects = PackingUtils::Objects;

// Records where the objects stand now, keyed by object, in the form packObjects expects for its
// fixed objects.
PackingUtils::Transforms transformsOf(const Objects& objects)
{
    PackingUtils::Transforms transforms;
    for (ProjectObject* object : objects)
        transforms.emplace(object, object->transform());
    return transforms;
}

// Three blocks of different sizes and starting heights must end up on one floor, at least the
// spacing apart.
TEST(PackingUtils, PackedObjectsKeepTheSpacingAndRestOnTheirParent)
{
    // The parent is shifted along all three axes, so a result worked out in the wrong frame would
    // miss the expected world positions.
    ProjectObject parent;
    parent.transform().setTranslation({500.0f, 30.0f, -20.0f});
    const Objects objects{addBlock("A", &parent, {40.0f, 10.0f, 30.0f}, {0.0f, 7.0f, 0.0f}),
                          addBlock("B", &parent, {30.0f, 20.0f, 30.0f}, {1.0f, -3.0f, 2.0f}),
                          addBlock("C", &parent, {25.0f, 5.0f, 25.0f}, {0.0f, 0.0f, 0.0f})};
    Objects notPacked;
    PackingUtils::packObjects(objects, {}, {}, 100.0f, 100.0f, notPacked, 1.0f, true);
    EXPECT_TRUE(notPacked.empty());
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // At height 0 of the parent's frame, whatever height it started from.
        EXPECT_NEAR(worldBox(*objects[i]).min.y, 30.0f, 1e-4f) << objects[i]->name();
        // Each pair is compared once. floorGap takes the larger of the x and z gaps, so being
        // apart along one axis is enough; 0.99 leaves room for rounding below the spacing of 1.
        for (std::size_t j = i + 1; j < objects.size(); ++j)
            EXPECT_GE(floorGap(worldBox(*objects[i]), worldBox(*objects[j])), 0.99f)
                << objects[i]->name() << " " << objects[j]->name();
    }
    // The footprints stay on the area (grown by the spacing) around the parent's origin.
    const AABBox3T<float> all = PackingUtils::absoluteAABB(objects);
    // Half the area is 50 and half the spacing 0.5, so x may run from 449.5 to 550.5 and z from
    // -70.5 to 30.5.
    EXPECT_GE(all.min.x, 500.0f - 50.5f);
    EXPECT_LE(all.max.x, 500.0f + 50.5f);
    EXPECT_GE(all.min.z, -20.0f - 50.5f);
    EXPECT_LE(all.max.z, -20.0f + 50.5f);
}

TEST(PackingUtils, ATurnedFootprintTurnsTheObjectByAQuarterAboutTheVerticalAxis)
{
    struct Case {
        glm::vec3 extent;
        float width;
        float depth;
        bool turned;
    };
    // A long object on a narrow area only fits turned; a square one is never turned, and a long
    // one that fits as it lies stays as it lies.
    const std::vector<Case> cases{{{60.0f, 10.0f, 10.0f}, 30.0f, 100.0f, true},
                                  {{20.0f, 10.0f, 20.0f}, 30.0f, 100.0f, false},
                                  {{20.0f, 10.0f, 20.0f}, 100.0f, 30.0f, false},
                                  {{60.0f, 10.0f, 10.0f}, 100.0f, 30.0f, false}};
    // In the first row the bar is 60 long and the area 30 wide but 100 deep, so it fits only with
    // its length along z. The last row swaps the area's sides and the same bar fits unturned.
    for (const Case& c : cases) {
        ProjectObject parent;
        ProjectObject* object = addBlock("Bar", &parent, c.extent);
        Objects notPacked;
        PackingUtils::packObjects({object}, {}, {}, c.width, c.depth, notPacked, 1.0f, true);
        EXPECT_TRUE(notPacked.empty());
        // The image of the object's own x axis shows the turn directly. It also tells a quarter
        // turn from a half turn, which the box size alone could not.
        const glm::vec3 axis = object->transform().rotationAndScale() * glm::vec3(1.0f, 0.0f, 0.0f);
        if (c.turned) {
            // +pi/2 about y takes the x axis to -z.
            expectVec(axis, {0.0f, 0.0f, -1.0f});
            const AABBox3T<float> box = worldBox(*object);
            EXPECT_NEAR(box.max.z - box.min.z, c.extent.x, 1e-3f);
        } else {
            expectVec(axis, {1.0f, 0.0f, 0.0f});
        }
    }
}

TEST(PackingUtils, FixedObjectsTakeTheirGivenPlaceAndAreAvoided)
{
    ProjectObject parent;
    ProjectObject* fixed = addBlock("Fixed", &parent, {30.0f, 10.0f, 30.0f});
    ProjectObject* moving = addBlock("Moving", &parent, {30.0f, 10.0f, 30.0f});
    // Taken while the fixed object is still at the origin. It is then moved to (99, 99, 99), so
    // ending at zero proves that the recorded place was applied and not the current one.
    PackingUtils::Transforms transforms = transformsOf({fixed});
    fixed->transform().setTranslation({99.0f, 99.0f, 99.0f});
    Objects notPacked;
    PackingUtils::packObjects({moving}, {fixed}, transforms, 100.0f, 100.0f, notPacked, 1.0f, true);
    expectVec(fixed->transform().translation(), glm::vec3(0.0f));
    EXPECT_GE(floorGap(worldBox(*fixed), worldBox(*moving)), 0.99f);

    // A fixed object without a transform to take ends the call.
    ProjectObject* stray = addBlock("Stray", &parent, {5.0f, 5.0f, 5.0f});
    // The transforms are empty, so there is no entry for the stray object and the call must throw
    // instead of guessing a place.
    EXPECT_THROW(PackingUtils::packObjects({moving}, {stray}, {}, 100.0f, 100.0f, notPacked, 1.0f, true),
                 std::out_of_range);
}

// Four objects go in and only one has a place on the area. One has no mesh, one has a NaN
// position, and one is 300 wide on an area of 100; none of them may be reported as not packed.
TEST(PackingUtils, ObjectsWithoutAProperBoxAndObjectsTooLargeStayOutOfTheNotPackedList)
{
    ProjectObject parent;
    ProjectObject* empty = addBlock("Empty", &parent, {10.0f, 10.0f, 10.0f}, {3.0f, 4.0f, 5.0f});
    empty->setMesh(nullptr);
    ProjectObject* broken = addBlock("Broken", &parent, {10.0f, 10.0f, 10.0f});
    broken->transform().setTranslation({std::nanf(""), 0.0f, 0.0f});
    ProjectObject* huge = addBlock("Huge", &parent, {300.0f, 10.0f, 300.0f});
    ProjectObject* small = addBlock("Small", &parent, {10.0f, 10.0f, 10.0f});
    Objects notPacked;
    Objects tooLarge;
    PackingUtils::packObjects({empty, broken, huge, small}, {}, {}, 100.0f, 100.0f, notPacked, 1.0f, true, &tooLarge);
    EXPECT_TRUE(notPacked.empty());
    // ASSERT stops the test here if the list is empty, because the next line reads its first
    // element.
    ASSERT_EQ(tooLarge.size(), 1u);
    EXPECT_EQ(tooLarge[0], huge);
    // An object without a box is left exactly where it was, its height included.
    expectVec(empty->transform().translation(), {3.0f, 4.0f, 5.0f});
    // NaN compares unequal even to itself, so the unchanged position has to be tested with isnan.
    EXPECT_TRUE(std::isnan(broken->transform().translation().x));
    // The too large object lies beyond the packed one, not over it.
    EXPECT_GE(floorGap(worldBox(*huge), worldBox(*small)), 0.99f);
}

// An empty call still reports the area once but must not go on to the message about packed
// objects.
TEST(PackingUtils, NothingToPackOnlyLogsTheArea)
{
    LogCapture log;
    Objects notPacked;
    PackingUtils::packObjects({}, {}, {}, 120.0f, 80.0f, notPacked, 1.0f, true);
    EXPECT_TRUE(notPacked.empty());
    EXPECT_EQ(log.count("packing width: 120 height: 80"), 1);
    EXPECT_EQ(log.count("Packed objects"), 0);
}

TEST(PackingUtils, PackableObjectsAreReferencesGroupsAndObjectsThatAreNotRemoved)
{
    ProjectObject parent;
    auto add = [&](const std::string& name, ProjectObjectType kind) {
        ProjectObject* object = addBlock(name, &parent, {10.0f, 10.0f, 10.0f});
        object->setObjectType(kind);
        return object;
    };
    // These three kinds are never packable, even as direct children with a proper mesh.
    add("Tray", ProjectObjectType::Printer);
    add("Selection", ProjectObjectType::Selection);
    add("Contour", ProjectObjectType::Contour);
    ProjectObject* group = add("Group", ProjectObjectType::Group);
    ProjectObject* object = add("Object", ProjectObjectType::Object);
    auto* kept = new RemovableReference();
    kept->setParent(&parent);
    auto* removed = new RemovableReference();
    removed->mRemoved = true;
    removed->setParent(&parent);
    // A grandchild: its absence from the result shows that only the parent's direct children are
    // collected.
    addBlock("Nested", object, {5.0f, 5.0f, 5.0f});
    // The comparison includes the order, which must be that of the children under their parent.
    EXPECT_EQ(PackingUtils::packableObjectsOf(parent), (Objects{group, object, kept}));
}

TEST(PackingUtils, CentringMovesAlongTheFloorOnly)
{
    ProjectObject parent;
    ProjectObject* a = addBlock("A", &parent, {10.0f, 10.0f, 10.0f}, {0.0f, 5.0f, 0.0f});
    ProjectObject* b = addBlock("B", &parent, {10.0f, 20.0f, 10.0f}, {20.0f, 12.0f, 10.0f});
    // The common centre is (10, 5) in x and z, so both objects shift by (90, -55) and keep their
    // distance. The 500 given for the height is ignored.
    PackingUtils::translateObjectsToCenter2D({a, b}, {100.0f, 500.0f, -50.0f});
    // The common box spanned x -5..25 and z -5..15: its centre moves to (100, -50).
    expectVec(a->transform().translation(), {90.0f, 5.0f, -55.0f});
    expectVec(b->transform().translation(), {110.0f, 12.0f, -45.0f});

    ProjectObject* target = addBlock("Target", &parent, {4.0f, 4.0f, 4.0f}, {-30.0f, 0.0f, 30.0f});
    // The common centre is now (100, -50) and the target's is (-30, 30), a shift of (-130, 80): a
    // goes from x 90 to -40 and from z -55 to 25.
    PackingUtils::translateObjectsToCenterOf2D({a, b}, *target, Model::IncludeChildren);
    expectVec(a->transform().translation(), {-40.0f, 5.0f, 25.0f});

    // An empty list has no common box to centre; the call must simply change nothing.
    PackingUtils::translateObjectsToCenter2D({}, {1.0f, 2.0f, 3.0f});
    expectVec(a->transform().translation(), {-40.0f, 5.0f, 25.0f});
}

} // namespace
} // namespace tarn::test
