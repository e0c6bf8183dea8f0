/*
 * Tests how changes in the design tree carry over to the references on the trays of the prepare
 * page. Ordinary references follow the design structure, while manual copies stay where they were
 * laid, until their object is deleted or replaced. A reference removed from a tray can remain in
 * the tree with a flag, and later changes have to respect that flag. Several tests dump the
 * prepare tree, change the design side and then check that one undo restores the dump, so the loop
 * has to turn before and after the change.
 */
#include "PrepareTestSupport.h"
#include "tarnAppCore/project/MoveUndoOperation.h"

namespace tarn::test {
namespace {

using app::ManuHelper;
using Propagation = PrepareFixture;

TEST_F(Propagation, ATopLevelImportGetsOneReferenceOnTheDefaultTray)
{
    // Created before the import, to show that a new object is placed on the default tray alone and
    // not on every tray present.
    PrinterObject* second = prepare.createNewTray(true, false, false);
    ProjectObject* part = addDesignObject("Part");
    EXPECT_EQ(ManuHelper::findAllReferencesTo(prepare, *part).size(), 1u);
    EXPECT_EQ(onlyReferenceOn(defaultTray(), *part)->parent(), &defaultTray());
    EXPECT_TRUE(ManuHelper::findAllReferencesTo(*second, *part).empty());
    turnEventLoop();
    // The reference is part of the same step as the object: undo takes it away and redo brings
    // back exactly one.
    engine.undo();
    EXPECT_TRUE(ManuHelper::findAllReferencesTo(prepare, *part).empty());
    engine.redo();
    EXPECT_EQ(ManuHelper::findAllReferencesTo(prepare, *part).size(), 1u);
}

TEST_F(Propagation, AnObjectAddedToAGroupAppearsUnderEveryReferenceOfTheGroup)
{
    ProjectObject* a = addDesignObject("A");
    ProjectObject* b = addDesignObject("B");
    ProjectObject* group = groupDesign(ProjectObjectSet{a, b});
    PrinterObject* second = prepare.createNewTray(true, false, false);
    auto* onSecond = ManuHelper::asReference(prepare.createReferenceTo(*group, second));
    ASSERT_NE(onSecond, nullptr);
    // Removing the group's reference flags it but leaves it in the tree, so it still becomes the
    // parent of the reference to C below.
    prepare.removeObjects(ProjectObjectSet{onSecond});
    turnEventLoop();

    ProjectObject* c = addDesignObject("C", group);
    ProjectObjectReference* onDefault = onlyReferenceOn(defaultTray(), *c);
    // The new reference takes over the removed state of the group reference above it. Otherwise a
    // part of a group that was taken off this tray would suddenly show up there.
    ProjectObjectReference* hidden = onlyReferenceOn(*second, *c);
    ASSERT_TRUE(onDefault && hidden);
    EXPECT_EQ(onDefault->parent()->referredObject(), group);
    EXPECT_FALSE(onDefault->hasRemovedFlag());
    EXPECT_EQ(hidden->parent(), onSecond);
    EXPECT_TRUE(hidden->hasRemovedFlag());
    EXPECT_FALSE(hidden->visible());
}

TEST_F(Propagation, AddingToAGroupWithoutReferencesLogs)
{
    ProjectObject* a = addDesignObject("A");
    ProjectObject* b = addDesignObject("B");
    ProjectObject* group = groupDesign(ProjectObjectSet{a, b});
    turnEventLoop();
    prepare.removeObjects(ProjectObjectSet{&defaultTray()});
    // Detaches whatever references to the group remain, to force a design group that has none.
    for (ProjectObjectReference* reference : ManuHelper::findAllReferencesTo(prepare, *group)) {
        // Recorded before the detachment, while the reference's old parent can still be read, so
        // that the undo history matches the tree.
        engine.pendingOperationGroup({}, {})->push_back(
            new app::MoveUndoOperation(reference, reference->parent(), nullptr, false));
        reference->setParent(nullptr);
    }
    LogCapture capture;
    ProjectObject* c = addDesignObject("C", group);
    // With no reference to the group there is no parent for a reference to C. The code logs the
    // failed assertion and carries on without creating one.
    EXPECT_EQ(capture.count("Assertion failed [!parentRefs.empty()] : No Reference to Group found: C"), 1);
    EXPECT_TRUE(ManuHelper::findAllReferencesTo(prepare, *c).empty());
}

TEST_F(Propagation, MovingToTheTopLevelRecreatesReferencesOnEveryTrayThatHeldOne)
{
    ProjectObject* a = addDesignObject("A");
    ProjectObject* b = addDesignObject("B");
    ProjectObject* c = addDesignObject("C");
    groupDesign(ProjectObjectSet{a, b, c});
    PrinterObject* trayB = prepare.createNewTray(true, false, false);
    ProjectObject* bOnTrayB = prepare.createReferenceTo(*b, trayB);
    // Marks this tray's reference, so the check below can tell a transform that was carried over
    // from a fresh one.
    bOnTrayB->transform().setScaling({2.0f, 2.0f, 2.0f});
    ProjectObjectReference* manual = onlyReferenceOn(defaultTray(), *a)->clone();
    manual->setParent(&defaultTray());
    turnEventLoop();
    const std::string before = treeDump(prepare);

    // A sits in the group on the default tray, B at the top of tray B.
    operations.moveObjects(ProjectObjectSet{a, b}, design);
    // Tray B held a reference to B but none to A, yet both are expected there, so the trays are
    // gathered for the moved set as a whole. Manual copies are left out of the count: A's copy
    // also lies on top of the default tray and would make it two instead of one.
    for (PrinterObject* tray : {&defaultTray(), trayB}) {
        for (ProjectObject* moved : {a, b}) {
            std::size_t topLevel = 0;
            for (ProjectObjectReference* reference : ManuHelper::findAllReferencesTo(*tray, *moved))
                topLevel += reference->parent() == tray && !reference->isManualCopy() ? 1 : 0;
            EXPECT_EQ(topLevel, 1u) << tray->name() << " " << moved->name();
        }
    }
    EXPECT_EQ(manual->parent(), &defaultTray());
    for (ProjectObjectReference* reference : ManuHelper::findAllReferencesTo(*trayB, *b))
        EXPECT_FLOAT_EQ(reference->transform().scaling().x, 2.0f);
    turnEventLoop();
    engine.undo();
    EXPECT_EQ(treeDump(prepare), before);
}

TEST_F(Propagation, DeletingTakesEveryReferenceAndDissolvesThinGroupReferences)
{
    ProjectObject* a = addDesignObject("A");
    ProjectObject* b = addDesignObject("B");
    ProjectObject* c = addDesignObject("C");
    ProjectObject* group = groupDesign(ProjectObjectSet{a, b, c});
    ProjectObjectReference* manual = onlyReferenceOn(defaultTray(), *a)->clone();
    manual->setParent(&defaultTray());
    turnEventLoop();
    const std::string before = treeDump(prepare);
    const std::string designBefore = treeDump(design);

    // Two of three members go, and a group of one is not kept. C rises to the level above, in the
    // design tree and on the tray alike, and the references to the group vanish. A's manual copy
    // goes as well, since its object no longer exists in the design tree.
    operations.removeObjects(ProjectObjectSet{a, b});
    EXPECT_TRUE(ManuHelper::findAllReferencesTo(prepare, *a).empty());
    EXPECT_TRUE(ManuHelper::findAllReferencesTo(prepare, *b).empty());
    EXPECT_EQ(group->parent(), nullptr);
    ProjectObjectReference* cReference = onlyReferenceOn(defaultTray(), *c);
    EXPECT_EQ(cReference->parent(), &defaultTray());
    EXPECT_TRUE(ManuHelper::findAllReferencesTo(prepare, *group).empty());
    turnEventLoop();
    engine.undo();
    EXPECT_EQ(treeDump(prepare), before);
    EXPECT_EQ(treeDump(design), designBefore);
}

TEST_F(Propagation, GroupingAcrossTwoTraysMirrorsTheGroupOnEachTray)
{
    ProjectObject* a = addDesignObject("A", nullptr, {0, 0, 0});
    ProjectObject* b = addDesignObject("B", nullptr, {40, 0, 0});
    PrinterObject* second = prepare.createNewTray(true, false, false);
    PrinterObject* third = prepare.createNewTray(true, false, false);
    // The second tray gets both members but the third only A, which decides below where the group
    // can be mirrored.
    ProjectObject* aOnSecond = prepare.createReferenceTo(*a, second);
    prepare.createReferenceTo(*b, second);
    prepare.createReferenceTo(*a, third);
    // Takes A's reference away from its design place. Inside the group, B must nevertheless lie 40
    // further along x than A, as in the design tree, where they stand at 40 and 0.
    aOnSecond->transform().setTranslation({100, 0, 100});
    turnEventLoop();
    const std::string thirdBefore = treeDump(*third);
    const std::string before = treeDump(prepare);

    ProjectObject* group = groupDesign(ProjectObjectSet{a, b});
    ASSERT_NE(group, nullptr);
    for (PrinterObject* tray : {&defaultTray(), second}) {
        ProjectObjectReference* groupReference = onlyReferenceOn(*tray, *group);
        ASSERT_NE(groupReference, nullptr);
        EXPECT_EQ(groupReference->parent(), tray);
        EXPECT_EQ(onlyReferenceOn(*tray, *a)->parent(), groupReference);
        EXPECT_EQ(onlyReferenceOn(*tray, *b)->parent(), groupReference);
        // The members keep the design page's places inside the group.
        EXPECT_NEAR(onlyReferenceOn(*tray, *b)->transform().translation().x
                        - onlyReferenceOn(*tray, *a)->transform().translation().x,
                    40.0f, 1e-3f);
    }
    // B is missing on the third tray, so the group is not mirrored there and A's reference stays
    // loose, exactly as it was.
    EXPECT_EQ(treeDump(*third), thirdBefore);
    turnEventLoop();
    engine.undo();
    EXPECT_EQ(treeDump(prepare), before);
}

TEST_F(Propagation, ReplacingKeepsPositionsAndFlags)
{
    ProjectObject* part = addDesignObject("Part");
    ProjectObjectReference* reference = onlyReferenceOn(defaultTray(), *part);
    reference->transform().setTranslation({12, 0, 34});
    ProjectObjectReference* copy = reference->clone();
    copy->setParent(&defaultTray());
    copy->transform().setTranslation({-50, 0, 7});
    // Leaves two different cases for the replacement to carry over: an ordinary reference with the
    // removed flag and a manual copy without it.
    prepare.removeObjects(ProjectObjectSet{reference});
    turnEventLoop();
    const std::string before = treeDump(prepare);

    ProjectObject* replacement = makeObject("Replacement");
    replacement->setMesh(cuboidMesh(5, 5, 5));
    operations.replaceObject(*part, *replacement, design);
    const auto references = ManuHelper::findAllReferencesTo(defaultTray(), *replacement);
    // Part had two references, so its replacement gets two, found in the same order: first the
    // flagged one at (12, 0, 34), then the manual copy at (-50, 0, 7). The coordinates are
    // compared without tolerance because they have to be taken over unchanged.
    ASSERT_EQ(references.size(), 2u);
    EXPECT_TRUE(references[0]->hasRemovedFlag());
    EXPECT_FALSE(references[0]->isManualCopy());
    EXPECT_EQ(references[0]->transform().translation(), glm::vec3(12, 0, 34));
    EXPECT_FALSE(references[1]->hasRemovedFlag());
    EXPECT_TRUE(references[1]->isManualCopy());
    EXPECT_EQ(references[1]->transform().translation(), glm::vec3(-50, 0, 7));
    EXPECT_TRUE(ManuHelper::findAllReferencesTo(defaultTray(), *part).empty());
    EXPECT_EQ(part->parent(), nullptr);
    turnEventLoop();
    engine.undo();
    EXPECT_EQ(treeDump(prepare), before);
}

} // namespace
} // namespace tarn::test
