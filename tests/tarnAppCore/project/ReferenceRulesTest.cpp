/*
 * Checks the rules behind the prepare page: which objects may be referred to, how references are
 * found, where a drop ends up and what is selected together. Two of the tests are tables that pair
 * an input with the expected result and name the failing case. The rest build a small scene and
 * query it, sometimes changing a flag in between to show that the answer depends on it.
 */
#include "PrepareTestSupport.h"

namespace tarn::test {
namespace {

using app::ManuHelper;
using ReferenceRules = PrepareFixture;

TEST_F(ReferenceRules, OnlyObjectsAndGroupsOfTheDesignTreeAreReferrable)
{
    ProjectObject* a = addDesignObject("A");
    ProjectObject* b = addDesignObject("B");
    ProjectObject* group = groupDesign(ProjectObjectSet{a, b});
    // Never gets a parent, so the test has to delete it itself.
    std::unique_ptr<ProjectObject> detached(makeObject("Detached"));
    ProjectObject* selection = makeObject("Selection", a, ProjectObjectType::Selection);
    ProjectObject* underSelection = makeObject("Under", selection);

    // The kind alone does not decide. Detached is a plain object but has no design root above it,
    // and Under is one too but hangs below a selection, so both are refused. The root itself, a
    // tray and a reference are refused as well.
    struct Case {
        const ProjectObject* object;
        bool referrable;
    } cases[] = {
        {group, true},   {a, true},
        {onlyReferenceOn(defaultTray(), *a), false},
        {&defaultTray(), false}, {detached.get(), false}, {selection, false}, {underSelection, false},
        {&design, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ManuHelper::isDesignObjectReferrable(*c.object), c.referrable) << c.object->name();
}

TEST_F(ReferenceRules, FindsAllReferencesInWalkOrder)
{
    ProjectObject* a = addDesignObject("A");
    ProjectObject* b = addDesignObject("B");
    ProjectObject* group = groupDesign(ProjectObjectSet{a, b});
    turnEventLoop();
    // Adds a second reference to A, directly on the tray beside the one inside the group
    // reference.
    ProjectObject* topLevel = prepare.createReferenceTo(*a, &defaultTray());
    ASSERT_NE(topLevel, nullptr);
    const auto found = ManuHelper::findAllReferencesTo(prepare, *a);
    ASSERT_EQ(found.size(), 2u);
    // The group's reference was on the tray first, so the walk reaches the member inside it before
    // the one added later.
    EXPECT_EQ(found[0]->parent()->referredObject(), group);
    EXPECT_EQ(found[1], topLevel);
    // The search covers what lies below its starting point and not the starting point itself:
    // found[1] refers to A, yet the result is empty.
    EXPECT_TRUE(ManuHelper::findAllReferencesTo(*found[1], *a).empty());
}

TEST_F(ReferenceRules, PasteAndDropTargets)
{
    ProjectObject* a = addDesignObject("A");
    ProjectObject* b = addDesignObject("B");
    ProjectObject* single = addDesignObject("Single");
    ProjectObject* removedOne = addDesignObject("RemovedOne");
    groupDesign(ProjectObjectSet{a, b});
    turnEventLoop();
    ProjectObjectReference* member = onlyReferenceOn(defaultTray(), *a);
    ProjectObject* groupReference = member->parent();
    ProjectObjectReference* plain = onlyReferenceOn(defaultTray(), *single);
    ProjectObjectReference* removed = onlyReferenceOn(defaultTray(), *removedOne);
    removed->setRemovedFlag(true);
    ProjectObjectReference* copy = plain->clone();
    copy->setParent(&defaultTray());

    ProjectObject* plainObject = makeObject("Plain object");
    ProjectObjectReference* aReference = member->clone();
    ProjectObject* groupWithReference = makeObject("Holder", nullptr, ProjectObjectType::Group);
    plain->clone()->setParent(groupWithReference);
    // These three stay without a parent, so the test owns them. The clone placed in the holder is
    // not listed because it hangs below groupWithReference.
    std::unique_ptr<ProjectObject> keep1(plainObject), keep2(aReference), keep3(groupWithReference);

    // The expected value is the parent that the objects would really get, which may differ from
    // the target; null means that there is none. An object dropped on a member of a group
    // reference goes beside it into that reference, and one dropped on a removed reference goes to
    // the tray below. A manual copy takes the object itself, while the page passes it on to the
    // default tray.
    struct Case {
        const char* what;
        ProjectObjectSet objects;
        ProjectObject* target;
        ProjectObject* expected;
    } cases[] = {
        {"a reference into a reference tree", {aReference}, member, nullptr},
        {"a group carrying references into a reference tree", {groupWithReference}, member, nullptr},
        {"objects onto a member of a referenced group", {plainObject}, member, groupReference},
        {"objects onto a plain reference on the tray", {plainObject}, plain, nullptr},
        {"objects onto a removed reference on the tray", {plainObject}, removed, &defaultTray()},
        {"objects onto a manual copy", {plainObject}, copy, copy},
        {"references onto the tray", {aReference}, &defaultTray(), &defaultTray()},
        {"objects onto the page", {plainObject}, &prepare, &defaultTray()},
        {"a tray anywhere", {&defaultTray()}, &defaultTray(), nullptr},
    };
    for (Case& c : cases)
        EXPECT_EQ(prepare.findSuitableParentInTree(c.objects, c.target), c.expected) << c.what;
}

TEST_F(ReferenceRules, SelectingOneMemberSelectsTheWholeGroupReference)
{
    ProjectObject* a = addDesignObject("A");
    ProjectObject* b = addDesignObject("B");
    groupDesign(ProjectObjectSet{a, b});
    turnEventLoop();
    showPage(app::PageType::Prepare);
    ProjectObjectReference* member = onlyReferenceOn(defaultTray(), *a);
    ProjectObjectReference* other = onlyReferenceOn(defaultTray(), *b);
    // Starts from an empty selection, so that B's reference can only have been selected by the
    // extension.
    prepare.deselectAll();
    member->setSelected(true);
    // The extension climbs from the member to the group reference and takes in its other child,
    // but stops short of the tray. Otherwise picking one object would transform everything lying
    // there.
    prepare.extendSelectionToTransformables();
    EXPECT_TRUE(member->parent()->selected());
    EXPECT_TRUE(other->selected());
    EXPECT_FALSE(defaultTray().selected());
}

TEST_F(ReferenceRules, ChildReferencesToAllOfASet)
{
    ProjectObject* a = addDesignObject("A");
    ProjectObject* b = addDesignObject("B");
    std::unique_ptr<ProjectObject> lonely(makeObject("Lonely"));
    // An empty set is satisfied even by an object without children, as there is nothing that could
    // be missing.
    EXPECT_TRUE(ManuHelper::hasChildReferenceToAllOf(*lonely, {}, false));
    EXPECT_FALSE(ManuHelper::hasChildReferenceToAllOf(*lonely, ProjectObjectSet{a}, true));
    EXPECT_TRUE(ManuHelper::hasChildReferenceToAllOf(defaultTray(), ProjectObjectSet{a, b}, false));
    ProjectObjectReference* bReference = onlyReferenceOn(defaultTray(), *b);
    // The last argument tells whether manual copies count. With B's reference turned into one, the
    // set {A, B} is incomplete when it is false and complete when it is true.
    bReference->setManualCopy(true);
    EXPECT_FALSE(ManuHelper::hasChildReferenceToAllOf(defaultTray(), ProjectObjectSet{a, b}, false));
    EXPECT_TRUE(ManuHelper::hasChildReferenceToAllOf(defaultTray(), ProjectObjectSet{a, b}, true));
}

} // namespace
} // namespace tarn::test
