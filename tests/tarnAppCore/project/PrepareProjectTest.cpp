/*
 * Checks the rules of the prepare page: how trays are numbered, placed and removed, how references
 * are removed and restored, and what a selection means there. Design objects added through the
 * fixture get a reference on the default tray, and most tests work on those references. Edits
 * gather in one pending undo group until turnEventLoop() lands it. Where that call stands
 * therefore decides how much a following engine.undo() takes back.
 */
#include "PrepareTestSupport.h"

namespace tarn::test {
namespace {

using PrepareProjectEdits = PrepareFixture;

// The number is the tray count plus one. The second tray is renamed so that no "Tray #2" is left,
// yet the next one is still "Tray #3", because two trays exist at that moment.
TEST_F(PrepareProjectEdits, TraysAreNumberedByCountNotByName)
{
    EXPECT_EQ(defaultTray().name(), "Tray #1");
    PrinterObject* second = prepare.createNewTray(true, false, true);
    EXPECT_EQ(second->name(), "Tray #2");
    second->setName("My big printer");
    PrinterObject* third = prepare.createNewTray(true, false, true);
    EXPECT_EQ(third->name(), "Tray #3");
    EXPECT_EQ(engine.pendingGroup()->name(), "Create new Tray");
    // Both trays were created without a turn of the event loop between them, so they share one
    // pending group, and that group keeps the display name of the first.
    EXPECT_EQ(engine.pendingGroup()->displayName(), "Create new Tray: Tray #2");
    EXPECT_EQ(prepare.defaultPrinter(), &defaultTray());
    EXPECT_EQ(prepare.printers().size(), 3u);
}

// Removal on this page does not detach the reference. It stays under its tray, flagged, hidden and
// collapsed, so undo only has to turn those states back.
TEST_F(PrepareProjectEdits, RemovingAReferenceHidesItAndUndoShowsItAgain)
{
    ProjectObject* part = addDesignObject("Part");
    // Lands the addition as a step of its own; otherwise the undo below would take back the part
    // together with the removal.
    turnEventLoop();
    showPage(app::PageType::Prepare);
    ProjectObjectReference* reference = onlyReferenceOn(defaultTray(), *part);
    reference->setExpanded(true);
    const std::string before = treeDump(prepare);
    reference->setSelected(true);
    operations.removeSelected();
    turnEventLoop();
    EXPECT_EQ(reference->parent(), &defaultTray());
    EXPECT_TRUE(reference->hasRemovedFlag());
    EXPECT_FALSE(reference->visible());
    EXPECT_FALSE(reference->expanded());
    EXPECT_EQ(engine.undoDisplayName(), "Delete object(s)");
    engine.undo();
    EXPECT_FALSE(reference->hasRemovedFlag());
    EXPECT_TRUE(reference->visible());
    EXPECT_EQ(treeDump(prepare), before);
}

// A reference group follows its members: when the last one is removed, the group that belongs to
// the design is flagged, while a manual copy leaves the tree altogether.
TEST_F(PrepareProjectEdits, TheLastReferenceOfAGroupMarksTheGroupOrDetachesAManualCopy)
{
    ProjectObject* a = addDesignObject("A");
    ProjectObject* b = addDesignObject("B");
    ProjectObject* group = groupDesign(ProjectObjectSet{a, b});
    turnEventLoop();
    showPage(app::PageType::Prepare);
    ProjectObjectReference* groupReference = onlyReferenceOn(defaultTray(), *group);
    ProjectObjectReference* copy = groupReference->clone();
    copy->setRemovedFlag(false);
    copy->setParent(&defaultTray());

    // The search starts at the group reference and not at the tray, because the tray now holds two
    // references to each member, one of them inside the copy.
    for (ProjectObject* member : ProjectObjectSet{a, b})
        prepare.removeObjects(ProjectObjectSet{onlyReferenceOn(*groupReference, *member)});
    EXPECT_TRUE(groupReference->hasRemovedFlag());
    EXPECT_FALSE(groupReference->visible());

    // The copy's members are manual copies too: they leave, and the empty copy goes with them.
    ProjectObjectReference* aCopy = app::ManuHelper::findAllReferencesTo(*copy, *a).at(0);
    ProjectObjectReference* bCopy = app::ManuHelper::findAllReferencesTo(*copy, *b).at(0);
    prepare.removeObjects(ProjectObjectSet{aCopy, bCopy});
    EXPECT_EQ(aCopy->parent(), nullptr);
    EXPECT_EQ(copy->parent(), nullptr);
    turnEventLoop();
    // The event loop did not turn between the removals, so one undo brings back the copy and also
    // clears the flag of the group reference.
    engine.undo();
    EXPECT_EQ(copy->parent(), &defaultTray());
    EXPECT_FALSE(groupReference->hasRemovedFlag());
}

// Restoring a member has to restore the removed group above it as well, or the member would stay
// inside a removed parent. Its sibling B is not on that path and stays removed.
TEST_F(PrepareProjectEdits, RestoringAMemberRestoresTheTopOfTheRemovedChainOnly)
{
    ProjectObject* a = addDesignObject("A");
    ProjectObject* b = addDesignObject("B");
    ProjectObject* group = groupDesign(ProjectObjectSet{a, b});
    turnEventLoop();
    showPage(app::PageType::Prepare);
    ProjectObjectReference* groupReference = onlyReferenceOn(defaultTray(), *group);
    prepare.removeObjects(ProjectObjectSet{groupReference});
    turnEventLoop();
    ProjectObjectReference* aReference = onlyReferenceOn(defaultTray(), *a);
    ProjectObjectReference* bReference = onlyReferenceOn(defaultTray(), *b);
    // Only the group was passed to removeObjects(), yet its members report the removed flag too.
    ASSERT_TRUE(aReference->hasRemovedFlag() && bReference->hasRemovedFlag());
    std::vector<std::string> announced;
    prepare.removedFlagChanged.connect(
        std::function<void(ProjectObjectReference*)>([&](ProjectObjectReference* r) { announced.push_back(r->name()); }));
    prepare.applyRemovedFlagTo(*aReference, false);
    EXPECT_FALSE(groupReference->hasRemovedFlag());
    EXPECT_FALSE(aReference->hasRemovedFlag());
    EXPECT_TRUE(bReference->hasRemovedFlag());
    // The signal comes from the top down: first the group, then the member that was asked for.
    EXPECT_EQ(announced, (std::vector<std::string>{group->name(), "A"}));
    turnEventLoop();
    engine.undo();
    EXPECT_TRUE(groupReference->hasRemovedFlag());
    EXPECT_TRUE(aReference->hasRemovedFlag());
}

// The default tray is refused whether it is the only tray or one of several in the set. Its place
// in the middle of the set does not keep the trays around it from being removed.
TEST_F(PrepareProjectEdits, TraysAreRemovedWhileMoreThanOneRemainsAndNeverTheDefaultOne)
{
    showPage(app::PageType::Prepare);
    prepare.removeObjects(ProjectObjectSet{&defaultTray()});
    EXPECT_EQ(prepare.printers().size(), 1u);
    PrinterObject* second = prepare.createNewTray(true, false, false);
    PrinterObject* third = prepare.createNewTray(true, false, false);
    prepare.removeObjects(ProjectObjectSet{second, &defaultTray(), third});
    ASSERT_EQ(prepare.printers().size(), 1u);
    EXPECT_EQ(prepare.printers()[0], &defaultTray());
    turnEventLoop();
    engine.undo();
    // Three trays again: the undo returns the two removed ones but does not take back their
    // creation.
    EXPECT_EQ(prepare.printers().size(), 3u);
}

// The default tray is given as the parent, but trays do not nest, so both land directly under the
// page.
TEST_F(PrepareProjectEdits, TraysAddedAsASetStandAtTheTopLevelLinedUp)
{
    showPage(app::PageType::Prepare);
    auto* first = new PrinterObject();
    first->setName("Tray #8");
    auto* second = new PrinterObject();
    second->setName("Tray #9");
    operations.addObjects(ProjectObjectSet{first, second}, &defaultTray(), false);
    EXPECT_EQ(first->parent(), &prepare);
    EXPECT_EQ(second->parent(), &prepare);
    const float x1 = defaultTray().transform().translation().x;
    const float x8 = first->transform().translation().x;
    const float x9 = second->transform().translation().x;
    EXPECT_FLOAT_EQ(x1, 0.0f);
    EXPECT_LT(x1, x8);
    EXPECT_LT(x8, x9);
    // The spacing is even: with the first tray at 0 and the second at 300, the third would have to
    // stand at 600.
    EXPECT_FLOAT_EQ(x9 - x8, x8 - x1);
    turnEventLoop();
    engine.undo();
    EXPECT_EQ(prepare.printers().size(), 1u);
}

// The argument chooses what an empty selection means: true falls back to the default tray, false
// gives an empty set. Once something is selected, its own tray is returned and the default one is
// not added.
TEST_F(PrepareProjectEdits, TraysOfTheSelection)
{
    showPage(app::PageType::Prepare);
    prepare.deselectAll();
    EXPECT_EQ(prepare.printersFromSelection(true), (std::unordered_set<PrinterObject*>{&defaultTray()}));
    EXPECT_TRUE(prepare.printersFromSelection(false).empty());
    ProjectObject* part = addDesignObject("Part");
    PrinterObject* second = prepare.createNewTray(true, false, false);
    ProjectObject* onSecond = prepare.createReferenceTo(*part, second);
    onSecond->setSelected(true);
    EXPECT_EQ(prepare.printersFromSelection(true), (std::unordered_set<PrinterObject*>{second}));
}

// Adding onto a group reference makes the object its child. A plain reference cannot take children
// this way, so a new group takes its place on the tray and holds both.
TEST_F(PrepareProjectEdits, AddingOntoReferencesGroupsOrJoins)
{
    ProjectObject* a = addDesignObject("A");
    ProjectObject* b = addDesignObject("B");
    ProjectObject* single = addDesignObject("Single");
    ProjectObject* group = groupDesign(ProjectObjectSet{a, b});
    turnEventLoop();
    showPage(app::PageType::Prepare);
    ProjectObjectReference* groupReference = onlyReferenceOn(defaultTray(), *group);
    ProjectObjectReference* plain = onlyReferenceOn(defaultTray(), *single);

    ProjectObject* support = makeObject("Support");
    operations.addObjects(ProjectObjectSet{support}, groupReference, false);
    EXPECT_EQ(support->parent(), groupReference);

    ProjectObject* another = makeObject("Another");
    operations.addObjects(ProjectObjectSet{another}, plain, false);
    // The new group is not returned by addObjects(), so it is reached through the parent of the
    // added object.
    ProjectObject* made = another->parent();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name(), "Single group");
    EXPECT_EQ(made->objectType(), ProjectObjectType::Group);
    EXPECT_EQ(plain->parent(), made);
    EXPECT_EQ(made->parent(), &defaultTray());
}

// Only the reference that belongs to the design object takes over its selection. The manual copy
// refers to the same part and still stays unselected.
TEST_F(PrepareProjectEdits, ActivationCarriesTheDesignSelectionToDesignReferences)
{
    ProjectObject* part = addDesignObject("Part");
    ProjectObject* other = addDesignObject("Other");
    turnEventLoop();
    ProjectObjectReference* reference = onlyReferenceOn(defaultTray(), *part);
    ProjectObjectReference* copy = reference->clone();
    copy->setParent(&defaultTray());
    design.deselectAll();
    part->setSelected(true);
    showPage(app::PageType::Prepare);
    prepare.onProjectActivated(&prepare);
    const ProjectObjectSet selected = prepare.selection(AllKinds);
    EXPECT_TRUE(selected.contains(reference));
    EXPECT_FALSE(selected.contains(copy));
    EXPECT_FALSE(selected.contains(onlyReferenceOn(defaultTray(), *other)));
}

// Slicing works on the member references, listed in walk order. A set holding just the group
// reference gives nothing, since the set form does not go down to the members.
TEST_F(PrepareProjectEdits, SliceableObjectsLeaveGroupReferencesOut)
{
    ProjectObject* a = addDesignObject("A");
    ProjectObject* b = addDesignObject("B");
    ProjectObject* group = groupDesign(ProjectObjectSet{a, b});
    turnEventLoop();
    const auto sliceable = app::PrepareProject::sliceableObjectsOf(defaultTray());
    ASSERT_EQ(sliceable.size(), 2u);
    EXPECT_EQ(sliceable[0]->referredObject(), a);
    EXPECT_EQ(sliceable[1]->referredObject(), b);
    EXPECT_TRUE(app::PrepareProject::sliceableObjects(ProjectObjectSet{onlyReferenceOn(defaultTray(), *group)}).empty());
}

} // namespace
} // namespace tarn::test
