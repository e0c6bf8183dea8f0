/*
 * References stand on a tray for objects of the design, and these tests settle what they take over
 * from those objects. A new name arrives at once, a scale with updateSyncedValues, and a move
 * within a group with updateReferences. Other tests cover the removed and manual copy flags, which
 * belong to the reference itself, and a reference that outlives its object. Where objects are
 * grouped, the event loop turns before the references are looked up.
 */
#include <cmath>

#include "PrepareTestSupport.h"

namespace tarn::test {
namespace {

// An infinite or NaN scale spreads into the matrix, so looking at its 16 entries is enough to find
// one.
bool finiteTransform(const _3d::Transform<float>& transform)
{
    const glm::mat4 matrix = transform.matrix();
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isfinite(matrix[c][r]))
                return false;
    return true;
}

using ObjectReference = PrepareFixture;

TEST_F(ObjectReference, FollowsTheNameOfItsObjectButNotItsRoleOrStrategy)
{
    ProjectObject* part = addDesignObject("Part");
    PrinterObject* second = prepare.createNewTray(true, false, false);
    prepare.createReferenceTo(*part, second);
    const auto references = app::ManuHelper::findAllReferencesTo(prepare, *part);
    // One reference is on the default tray since the object was added, the other was just made on
    // the second tray.
    ASSERT_EQ(references.size(), 2u);
    EXPECT_EQ(references[0]->mesh(), part->mesh());

    // Read from the first reference but compared with both below, so the two must also start with
    // the same role.
    const std::string role = references[0]->role();
    part->setName("Renamed");
    part->setRole("Support");
    part->setStrategy("Other strategy");
    for (ProjectObjectReference* reference : references) {
        EXPECT_EQ(reference->name(), "Renamed");
        EXPECT_EQ(reference->role(), role);
        EXPECT_NE(reference->strategy(), "Other strategy");
    }
}

TEST_F(ObjectReference, FollowsScaleChangesAsRatiosAndIgnoresUnusableStoredScales)
{
    ProjectObject* part = addDesignObject("Part");
    ProjectObjectReference* reference = onlyReferenceOn(defaultTray(), *part);
    ASSERT_NE(reference, nullptr);
    // The reference has its own scale of 0.5. Doubling the object multiplies it, giving 0.5 * 2 =
    // 1, where copying the object's scale would give 2.
    reference->transform().scaleX(0.5f);
    part->transform().scaleX(2.0f);
    reference->updateSyncedValues();
    EXPECT_NEAR(reference->transform().scaling().x, 1.0f, 1e-5f);
    EXPECT_NEAR(reference->transform().scaling().y, 1.0f, 1e-5f);

    // A stored scale of zero or one that is not finite (from a project file) leaves that axis
    // alone; the other axes still follow.
    for (float stored : {0.0f, INFINITY, NAN}) {
        // The object is reset and synchronised first, so that the step back from the previous
        // round is used up; only then is the reference's own scale reset and the stored one
        // spoilt.
        part->transform().setScaling({1.0f, 1.0f, 1.0f});
        reference->updateSyncedValues();
        reference->transform().setScaling({1.0f, 1.0f, 1.0f});
        reference->setReferredScale({stored, 1.0f, 1.0f});
        // On x the ratio would be 3 divided by the unusable stored value, so x stays 1. On y it is
        // 2 / 1, so the reference grows to 2.
        part->transform().setScaling({3.0f, 2.0f, 1.0f});
        reference->updateSyncedValues();
        const glm::vec3 scale = reference->transform().scaling();
        EXPECT_FLOAT_EQ(scale.x, 1.0f) << stored;
        EXPECT_FLOAT_EQ(scale.y, 2.0f) << stored;
        EXPECT_TRUE(finiteTransform(reference->transform())) << stored;
    }
}

TEST_F(ObjectReference, MovingADesignObjectKeepsTopLevelReferencesAndMovesGroupMembers)
{
    ProjectObject* a = addDesignObject("A", nullptr, {0, 0, 0});
    ProjectObject* b = addDesignObject("B", nullptr, {20, 0, 0});
    ProjectObject* loose = addDesignObject("Loose", nullptr, {50, 0, 0});
    ProjectObject* group = groupDesign(ProjectObjectSet{a, b});
    ASSERT_NE(group, nullptr);
    turnEventLoop();
    ProjectObjectReference* looseReference = onlyReferenceOn(defaultTray(), *loose);
    ProjectObjectReference* aReference = onlyReferenceOn(defaultTray(), *a);
    ASSERT_TRUE(looseReference && aReference);
    const glm::vec3 looseBefore = looseReference->transform().translation();
    const glm::vec3 aBefore = aReference->transform().translation();

    // A top-level reference has its own place on the tray, so this move must not reach it, not
    // even in height. The reference to a group member follows, because the shape of the group
    // depends on where its members are.
    loose->transform().setTranslation({-80, 0, 30});
    a->transform().setTranslation(a->transform().translation() + glm::vec3(5, 0, 0));
    prepare.updateReferences();
    EXPECT_EQ(looseReference->transform().translation(), looseBefore);
    EXPECT_NEAR(aReference->transform().translation().x, aBefore.x + 5.0f, 1e-4f);
}

TEST_F(ObjectReference, CloneIsAManualCopyThatKeepsTheRemovedFlag)
{
    ProjectObject* part = addDesignObject("Part");
    ProjectObjectReference* reference = onlyReferenceOn(defaultTray(), *part);
    ASSERT_NE(reference, nullptr);
    reference->setRemovedFlag(true);
    // The caller owns the clone. It is not put on any tray here, and still follows the name of the
    // object below.
    std::unique_ptr<ProjectObjectReference> copy(reference->clone());
    EXPECT_TRUE(copy->isManualCopy());
    EXPECT_TRUE(copy->hasRemovedFlag());
    EXPECT_EQ(copy->referredObject(), part);
    EXPECT_FALSE(reference->isManualCopy());
    part->setName("Followed");
    EXPECT_EQ(copy->name(), "Followed");
}

TEST_F(ObjectReference, RemovedReferencesTakeNoRoomButTheirChildrenDo)
{
    ProjectObject* a = addDesignObject("A", nullptr, {0, 0, 0});
    ProjectObject* b = addDesignObject("B", nullptr, {30, 0, 0});
    ProjectObject* group = groupDesign(ProjectObjectSet{a, b});
    turnEventLoop();
    ProjectObjectReference* groupReference = onlyReferenceOn(defaultTray(), *group);
    ProjectObjectReference* aReference = onlyReferenceOn(defaultTray(), *a);
    ProjectObjectReference* bReference = onlyReferenceOn(defaultTray(), *b);
    ASSERT_TRUE(groupReference && aReference && bReference);
    // With the group and B flagged, only A still takes up room, so the group's box with children
    // must equal the box of A alone.
    groupReference->setRemovedFlag(true);
    bReference->setRemovedFlag(true);
    const _3d::Transform<float> frame;
    const auto childBox = aReference->relativeBoundingBox(frame, ProjectObject::UseMeshBox | ProjectObject::IncludeChildren);
    ASSERT_TRUE(childBox.isProper());
    EXPECT_EQ(groupReference->relativeBoundingBox(frame, ProjectObject::UseMeshBox | ProjectObject::IncludeChildren),
              childBox);
    // Without the children only the group's own share is left, and the flag removes that.
    EXPECT_TRUE(groupReference->relativeBoundingBox(frame, ProjectObject::UseMeshBox).isEmpty());
    EXPECT_TRUE(bReference->relativeBoundingBox(frame, ProjectObject::UseMeshBox | ProjectObject::IncludeChildren)
                    .isEmpty());
}

TEST_F(ObjectReference, RemovedChainAndManualCopiesAbove)
{
    ProjectObject* a = addDesignObject("A");
    ProjectObject* b = addDesignObject("B");
    ProjectObject* group = groupDesign(ProjectObjectSet{a, b});
    turnEventLoop();
    ProjectObjectReference* groupReference = onlyReferenceOn(defaultTray(), *group);
    ProjectObjectReference* aReference = onlyReferenceOn(defaultTray(), *a);
    ASSERT_TRUE(groupReference && aReference);
    groupReference->setRemovedFlag(true);
    // The search starts at the reference itself: as long as A is not flagged the result is null,
    // even with a flagged parent. Once A is flagged too, the topmost flagged one is the group.
    EXPECT_EQ(aReference->topParentWithRemovedFlag(), nullptr);
    aReference->setRemovedFlag(true);
    EXPECT_EQ(aReference->topParentWithRemovedFlag(), groupReference);
    EXPECT_FALSE(aReference->hasManualCopyInPathToRoot());
    // The flag is set on the parent only, so finding it from A shows that the whole path upwards
    // is searched.
    groupReference->setManualCopy(true);
    EXPECT_TRUE(aReference->hasManualCopyInPathToRoot());
}

TEST_F(ObjectReference, AReferenceWhoseObjectIsGoneIsNeverSynchronised)
{
    ProjectObject* part = addDesignObject("Part");
    ProjectObjectReference* reference = onlyReferenceOn(defaultTray(), *part);
    ASSERT_NE(reference, nullptr);
    // A copy, so it keeps the last synchronised values to compare with once the object is gone.
    const _3d::Transform<float> before = reference->transform();
    turnEventLoop();
    engine.clear();
    part->setParent(nullptr);
    delete part;
    EXPECT_EQ(reference->referredObject(), nullptr);
    // These three ways of synchronising must all stop at the null object and leave the last name
    // and position in place.
    reference->updateSyncedValues();
    reference->updateTransformToReferred();
    prepare.updateReferences();
    EXPECT_EQ(reference->name(), "Part");
    EXPECT_EQ(reference->transform().translation(), before.translation());
    // Asking about the kind of object has to cope with the null object as well, and answers no.
    EXPECT_FALSE(app::ProjectBase::isObjectGroup(reference));
}

} // namespace
} // namespace tarn::test
