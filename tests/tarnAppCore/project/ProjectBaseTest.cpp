/*
 * Checks the tree rules that ProjectBase gives a page: selection, bounds, grouping, names on
 * attaching, undo and preview copies. Walks visit children before their parent and leave out the
 * root, which explains the order of the expected name lists. The structure tests work on a bare
 * page and pass either their own undo record or null, which also decides who owns detached
 * objects. The PageUndo tests go through the engine instead, where operations gather in a pending
 * group until turnEventLoop() makes them one step.
 */
#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <utility>

#include "ProjectTestSupport.h"
#include "tarnAppCore/project/MoveUndoOperation.h"
#include "tarnAppCore/project/ObjectNameGenerator.h"

namespace tarn::test {
namespace {

using app::AllKinds;

// Taking the page by const reference picks the const selection(), which leaves the page root out.
// Tests that want to see the root call selection() on the page itself.
std::vector<std::string> selectedNames(const ProjectBase& page)
{
    return namesOf(page.selection(AllKinds));
}

// A page with one object, a group of two, a reference to an object, a reference to a group with a
// child, and a reference to nothing with a child. Together they cover the ways a reference can
// count as an object, as a group or as neither.
class PageSelection : public ::testing::Test {
protected:
    void SetUp() override
    {
        design = makeObject("design");
        designGroup = makeObject("design group", nullptr, ProjectObjectType::Group);
        object = makeObject("object", &page);
        group = makeObject("group", &page, ProjectObjectType::Group);
        member = makeObject("member", group);
        other = makeObject("other", group);
        objectReference = new TestReference(design);
        objectReference->setName("object ref");
        objectReference->setParent(&page);
        groupReference = new TestReference(designGroup);
        groupReference->setName("group ref");
        groupReference->setParent(&page);
        inReference = makeObject("in ref", groupReference);
        orphan = new TestReference(nullptr);
        orphan->setName("orphan");
        orphan->setParent(&page);
        makeObject("in orphan", orphan);
    }
    void TearDown() override
    {
        // These two have no parent that would delete them, unlike the objects under the page.
        delete design;
        delete designGroup;
    }

    ProjectBase page{0};
    ProjectObject* design = nullptr;
    ProjectObject* designGroup = nullptr;
    ProjectObject* object = nullptr;
    ProjectObject* group = nullptr;
    ProjectObject* member = nullptr;
    ProjectObject* other = nullptr;
    TestReference* objectReference = nullptr;
    TestReference* groupReference = nullptr;
    ProjectObject* inReference = nullptr;
    TestReference* orphan = nullptr;
};

// A reference to an object selects like an object, and a reference to a group like a group, with
// all that is below it.
TEST_F(PageSelection, ReferencesSelectAsWhatTheyStandFor)
{
    ProjectLog log(page);
    object->setSelected(true);
    page.setSelectedObject(objectReference);
    EXPECT_EQ(selectedNames(page), std::vector<std::string>{"object ref"});

    inReference->setSelected(true);
    member->setSelected(true);
    log.selections.clear();
    page.setSelectedObject(groupReference);
    // The member selected before is dropped and the child of the reference comes along, but the
    // log holds one entry, for the object passed in.
    EXPECT_EQ(selectedNames(page), (std::vector<std::string>{"in ref", "group ref"}));
    EXPECT_EQ(log.selections, std::vector<std::string>{"group ref"}) << "only the object is announced";

    // A reference whose referred object is gone is a plain reference: its subtree stays out.
    page.setSelectedObject(orphan);
    EXPECT_EQ(selectedNames(page), std::vector<std::string>{"orphan"});
    EXPECT_FALSE(ProjectBase::isObjectGroup(orphan));
    EXPECT_FALSE(ProjectBase::isObject(orphan));
    EXPECT_TRUE(ProjectBase::isObject(objectReference));
    // A reference to a group counts as a group for its children too, so "in ref" is an object in a
    // group although its parent is a reference.
    EXPECT_TRUE(ProjectBase::isObjectInGroup(inReference, false));
}

// The root can be selected alone but not together with others: adding it is ignored, and adding an
// object while it is selected drops it.
TEST_F(PageSelection, ThePageRootNeverStaysInAMultipleSelection)
{
    page.addSelectedObject(&page, true);
    EXPECT_FALSE(page.selected()) << "the project itself is not added";
    page.setSelectedObject(&page);
    EXPECT_EQ(namesOf(page.selection(AllKinds)), std::vector<std::string>{"New Project"});
    EXPECT_TRUE(static_cast<const ProjectBase&>(page).selection(AllKinds).empty()) << "the const form leaves it out";
    page.addSelectedObject(object, true);
    EXPECT_EQ(selectedNames(page), std::vector<std::string>{"object"});
}

// A group stands for its members only while its whole subtree is selected.
TEST_F(PageSelection, TopLevelSelectionRepresentsFullSubtreesByTheirTop)
{
    page.setSelectedObject(group);
    EXPECT_EQ(namesOf(page.topLevelSelection(AllKinds)), std::vector<std::string>{"group"});
    page.addSelectedObject(other, false);
    // With "other" deselected the group is still selected but no longer complete, so "member" is
    // listed beside it instead of being covered by it.
    EXPECT_EQ(namesOf(page.topLevelSelection(AllKinds)), (std::vector<std::string>{"member", "group"}));
    EXPECT_TRUE(page.isAnyParentSelected(member));
    // The static form looks at the given set and not at the selection state: "group" covers
    // "member" here even though "other" is not in the set.
    EXPECT_EQ(namesOf(ProjectBase::topLevelObjects(ProjectObjectSet{group, member, object})),
              (std::vector<std::string>{"group", "object"}));
    page.applySelection(ProjectObjectSet{object});
    EXPECT_EQ(selectedNames(page), std::vector<std::string>{"object"});
    page.selectAll();
    // All nine objects below the page, including the child of the reference without a target,
    // which selecting that reference alone leaves out.
    EXPECT_EQ(page.selection(AllKinds).size(), 9u);
    page.deselectAll();
    EXPECT_TRUE(page.selection(AllKinds).empty());
}

// Questions about all members hold for an empty set, and questions about any member do not.
TEST(PageSets, EmptySetsAndBounds)
{
    const ProjectObjectSet none;
    EXPECT_TRUE(ProjectBase::hasSameParent(none));
    EXPECT_TRUE(ProjectBase::containsOnly(none, ProjectObjectType::Group));
    EXPECT_TRUE(ProjectBase::containsOnlyForEach(none, ProjectObjectType::Group));
    EXPECT_FALSE(ProjectBase::containsAny(none, AllKinds));
    const auto box = ProjectBase::mergedBoundingBox(none);
    // The empty box is inverted, with its minimum above its maximum, so that merging the first
    // real box into it gives exactly that box. Callers must not take it for a real extent.
    EXPECT_EQ(box.min, glm::vec3(std::numeric_limits<float>::max()));
    EXPECT_EQ(box.max, glm::vec3(-std::numeric_limits<float>::max()));
    const auto sphere = ProjectBase::objectsBoundingSphere(none);
    EXPECT_EQ(sphere.center, glm::vec3(0.0f));
    // An empty set gives an infinite radius and not zero, so a caller has to check for it before
    // using the sphere.
    EXPECT_TRUE(std::isinf(sphere.radius));

    ProjectBase page(0);
    ProjectObject* cube = makeObject("cube", &page);
    cube->setMesh(cuboidMesh(2.0f, 2.0f, 2.0f));
    cube->transform().setTranslation({5.0f, 0.0f, 0.0f});
    ProjectObject* bare = makeObject("bare", &page);
    // Far away on purpose: if an object without a mesh counted as a point, the merged box would
    // reach to x = 100 instead of ending at 6.
    bare->transform().setTranslation({100.0f, 0.0f, 0.0f});
    const auto merged = ProjectBase::mergedBoundingBox(ProjectObjectSet{cube, bare});
    EXPECT_EQ(merged.min, glm::vec3(4.0f, -1.0f, -1.0f));
    EXPECT_EQ(merged.max, glm::vec3(6.0f, 1.0f, 1.0f)) << "an object without mesh does not widen the box";
    // The cube has half edges of 1, so its corners lie sqrt(1 + 1 + 1), about 1.732, from its
    // centre.
    EXPECT_NEAR(page.boundingSphere().radius, std::sqrt(3.0f), 1e-5f);
}

// Groups with fewer than two members dissolve. A single member moves up to the parent of its group
// and keeps its place in the world.
TEST(PageStructure, ThinGroupsDissolveKeepingPlacement)
{
    ProjectBase page(0);
    ProjectObject* outer = makeObject("outer", &page, ProjectObjectType::Group);
    outer->transform().setTranslation({10.0f, 0.0f, 0.0f});
    ProjectObject* lonely = makeObject("lonely", outer);
    lonely->transform().setTranslation({1.0f, 2.0f, 3.0f});
    ProjectObject* empty = makeObject("empty", &page, ProjectObjectType::Group);
    ProjectObject* kept = makeObject("kept", &page, ProjectObjectType::Group);
    makeObject("a", kept);
    makeObject("b", kept);

    app::UndoOperationGroup group("Ungroup", "Ungroup");
    page.removeEmptyGroups(&group);
    EXPECT_EQ(lonely->parent(), &page);
    // The group stood at x = 10 and the member at 1 inside it, so directly under the page the
    // member has to stand at 11.
    EXPECT_EQ(lonely->absoluteTransform().translation(), glm::vec3(11.0f, 2.0f, 3.0f));
    EXPECT_EQ(empty->parent(), nullptr);
    EXPECT_EQ(outer->parent(), nullptr);
    EXPECT_EQ(kept->parent(), &page);
    EXPECT_EQ(group.operations().size(), 3u) << "the member's move and the two groups leaving";
    group.release(true); // the record owns the detached groups
}

// The new group takes the name of the anchor with " group" added. The anchor joins it behind the
// given members, although it is not in the set itself.
TEST(PageStructure, AnAnchorGroupIsNamedAfterItsAnchor)
{
    ProjectBase page(0);
    ProjectObject* anchor = makeObject("Box", &page);
    // Occupies the name the group would get, which forces the numbered one.
    ProjectObject* taken = makeObject("Box group", &page);
    ProjectObject* friendObject = makeObject("Friend", &page);
    app::UndoOperationGroup record("Group", "Group");
    ProjectObject* group = page.createGroup(ProjectObjectSet{friendObject}, anchor, &record);
    EXPECT_EQ(group->name(), "Box group (1)") << "the name goes through resolving like any other";
    EXPECT_TRUE(group->expanded());
    EXPECT_EQ(group->role(), "Contour");
    EXPECT_EQ(walkedNames(*group), (std::vector<std::string>{"Friend", "Box"}));
    (void)taken;
}

// Without an undo record nothing keeps the removed objects, so they are destroyed within the call.
// The pointers to "a" and to its group must not be used afterwards.
TEST(PageStructure, DeletingWithoutUndoDestroysTheObjects)
{
    ProjectBase page(0);
    ProjectObject* group = makeObject("group", &page, ProjectObjectType::Group);
    ProjectObject* a = makeObject("a", group);
    makeObject("b", group);
    page.deleteObjects(ProjectObjectSet{a}, nullptr);
    // The group was left with one member and went too; under ASan nothing leaks.
    EXPECT_EQ(walkedNames(page), std::vector<std::string>{"b"});
}

// The names in walk order of a page beside "Box" and "Part" once the tree was attached, and the
// names that resolving the tree's members one by one in walk order gives there.
std::pair<std::vector<std::string>, std::vector<std::string>> attachedAndOneByOne(std::unique_ptr<ProjectObject> tree)
{
    auto pageWithNeighbours = [] {
        auto page = std::make_unique<ProjectBase>(0);
        makeObject("Box", page.get());
        makeObject("Part", page.get());
        return page;
    };
    // Resolving is switched off here so that attaching leaves the names alone and the loop below
    // can resolve them one at a time, each against the names already given.
    auto expectedPage = pageWithNeighbours();
    expectedPage->setNameResolvingEnabled(false);
    // Cloned before the original is attached, so both pages start from the same unresolved names.
    ProjectObject* copy = tree->clone();
    copy->setParent(expectedPage.get());
    copy->for_self_and_each(
        [](ProjectObject* member) { member->setName(app::ObjectNameGenerator::resolveName(*member)); });

    auto page = pageWithNeighbours();
    // The page takes over ownership; this attach, with resolving on, is the one under test.
    tree.release()->setParent(page.get());
    return {walkedNames(*page), walkedNames(*expectedPage)};
}

// A subtree full of repeated names (among siblings, and of ancestors below) gets, when it is
// attached, the names that resolving its members one by one in walk order gives.
TEST(PageStructure, AttachingASubtreeNamesItsMembersAsResolvingThemOneByOne)
{
    const char* const pool[] = {"Box", "Part", "Part (1)", "Part (2)", "Part (08)", "Group"};
    // The engine's output is fixed by the standard and is reduced with a plain modulo, so the tree
    // has the same shape with every standard library. Parent, kind and name are drawn one after
    // the other, which keeps the order of the draws fixed as well.
    std::mt19937 random(48);
    std::unique_ptr<ProjectObject> tree(makeObject("Box", nullptr, ProjectObjectType::Group));
    std::vector<ProjectObject*> groups{tree.get()};
    for (int i = 0; i < 80; ++i) {
        ProjectObject* parent = groups[random() % groups.size()];
        // About one object in four becomes a group and a possible parent for later ones, so names
        // repeat across levels and not just among siblings.
        const bool isGroup = random() % 4 == 0;
        ProjectObject* made = makeObject(pool[random() % std::size(pool)], parent,
                                         isGroup ? ProjectObjectType::Group : ProjectObjectType::Object);
        if (isGroup)
            groups.push_back(made);
    }
    const auto [names, expected] = attachedAndOneByOne(std::move(tree));
    EXPECT_EQ(names, expected);
    // The root is called "Box" and meets a "Box" on the page, so a rename must happen. Without
    // one, the two lists could agree without any resolving.
    EXPECT_NE(std::find(names.begin(), names.end(), "Box (1)"), names.end()) << "the fixture has clashes";
}

// Thousands of siblings of one name, or of a few names that are numbered already, some of them
// like their group or at the end of the numbers, get the names resolving them one by one gives.
TEST(PageStructure, AttachingThousandsOfSiblingsNamesThemAsResolvingThemOneByOne)
{
    // The first list makes a single long run of one name. The second mixes plain and numbered
    // names, a number with a leading zero, and 2147483647, the largest 32-bit signed value, after
    // which counting on no longer fits in an int.
    const std::vector<std::vector<std::string>> cycles{
        {"Part"},
        {"Part", "Part (2)", "Part", "Part (5)", "Part (5)", "Part (07)", "Part (3)", "Piece (2147483647)"},
    };
    for (const auto& cycle : cycles) {
        std::unique_ptr<ProjectObject> tree(makeObject("Part (3)", nullptr, ProjectObjectType::Group));
        ProjectObject* inner = makeObject("Part", tree.get(), ProjectObjectType::Group);
        // Every tenth object goes into the inner group, which gives 300 there and 2700 directly
        // under the root, so long runs are numbered on two levels.
        for (std::size_t i = 0; i < 3000; ++i)
            makeObject(cycle[i % cycle.size()], i % 10 == 0 ? inner : tree.get());
        const auto [names, expected] = attachedAndOneByOne(std::move(tree));
        ASSERT_EQ(names, expected) << cycle.size() << " names";
        // No list contains this name, so it can only come from numbering that got that far.
        EXPECT_NE(std::find(names.begin(), names.end(), "Part (1000)"), names.end()) << "the fixture has clashes";
    }
}

// The contours of a contour container keep their names beside thousands of others; the
// siblings that are not contours are numbered after them.
TEST(PageStructure, ContoursOfAContainerKeepTheirNamesWhenAttached)
{
    std::unique_ptr<ProjectObject> model(makeObject("Model"));
    makeObject("Open Contours (3000)", model.get(), ProjectObjectType::ContourContainer);
    // The contours share just two names, 1500 times each. Renaming any of them would show in the
    // loop below.
    for (int i = 0; i < 3000; ++i)
        makeObject(i % 2 == 0 ? "Open Contour" : "Open Contour (1)", model.get(), ProjectObjectType::Contour);
    makeObject("Open Contour", model.get());
    makeObject("Open Contour", model.get());
    ProjectBase page(0);
    model.release()->setParent(&page);
    const std::vector<std::string> names = walkedNames(page);
    // The container, 3000 contours, two plain objects and the model itself.
    ASSERT_EQ(names.size(), 3004u);
    // The container is at index 0, so names[i] belongs to the contour made in pass i - 1, and odd
    // positions hold the unnumbered name.
    for (std::size_t i = 1; i <= 3000; ++i)
        ASSERT_EQ(names[i], i % 2 == 1 ? "Open Contour" : "Open Contour (1)") << i;
    // The plain name and number 1 are taken by contours, so the two ordinary objects get the next
    // free numbers, 2 and 3.
    EXPECT_EQ(names[3001], "Open Contour (2)");
    EXPECT_EQ(names[3002], "Open Contour (3)");
    // The model comes last because a parent is walked after its children.
    EXPECT_EQ(names[3003], "Model");
}

// Builds the same tree; the walk does not depend on where the objects happen to live in memory.
std::vector<std::string> buildAndWalk(int shift)
{
    // Placeholders that shift where later objects land on the heap. A walk ordered by address
    // would then differ between the two runs.
    std::vector<std::unique_ptr<ProjectObject>> spacers;
    for (int i = 0; i < shift; ++i)
        spacers.push_back(std::make_unique<ProjectObject>());
    ProjectBase page(0);
    std::vector<ProjectObject*> objects;
    for (int i = 0; i < 40; ++i) {
        objects.push_back(makeObject("Part", &page));
        // Frees a placeholder during the build, so that gaps open up between allocations and the
        // page's objects do not simply lie in a row.
        if (i % 3 == 0 && !spacers.empty())
            spacers.pop_back();
    }
    // Selects every second object from the back, so the order of selecting is the reverse of the
    // walk order and the two cannot be confused.
    for (int i = 39; i >= 0; i -= 2)
        objects[static_cast<std::size_t>(i)]->setSelected(true);
    ProjectBase::createGroup(page.selection(AllKinds), &page, "Group", nullptr);
    std::vector<std::string> names = walkedNames(page);
    const auto top = namesOf(page.topLevelSelection(AllKinds));
    names.insert(names.end(), top.begin(), top.end());
    return names;
}

TEST(PageStructure, TwoRunsWalkInTheSameOrder)
{
    const auto first = buildAndWalk(0);
    const auto second = buildAndWalk(25);
    EXPECT_EQ(first, second);
    // 40 parts and the group make 41 walked names, and the 20 selected parts follow as the
    // top-level selection. The new group is not selected itself, so it does not stand for them.
    ASSERT_EQ(first.size(), 61u);
    // The 20 parts left on the page fill indices 0 to 19, so the members of the group start at 20
    // with the lowest odd number.
    EXPECT_EQ(first[20], "Part (1)") << "the group's members in selection (walk) order";
    EXPECT_EQ(first[21], "Part (3)");
}

// Group and ungroup as the user does them: one step each in the undo engine.
class PageUndo : public ::testing::Test {
protected:
    app::ApplicationServices services;
    app::UndoEngine& engine = services.undoEngine();
    ProjectBase& page = *services.project();

    // Until the event loop turns, further calls join the group that is already open, and it keeps
    // the name from the first call.
    app::UndoOperationGroup* pending(const char* name) { return engine.pendingOperationGroup(name, name); }
    std::string dump() const { return ProjectObject::dumpTree(&page, 0); }
};

TEST_F(PageUndo, GroupAndUngroupUndoAndRedoInOneStepEach)
{
    ProjectObject* holder = makeObject("Holder", &page, ProjectObjectType::Group);
    holder->transform().setTranslation({0.0f, 0.0f, 5.0f});
    ProjectObject* a = makeObject("A", holder);
    a->transform().setTranslation({1.0f, 0.0f, 0.0f});
    ProjectObject* b = makeObject("B", holder);
    ProjectObject* c = makeObject("C", &page);
    const std::string start = dump();

    // The members come from two different parents, so undo has to return each of them to its own.
    // The group goes into the holder, which gives the move of C a change of parent frame as well.
    ProjectObject* group = ProjectBase::createGroup(ProjectObjectSet{a, c}, holder, "Group", pending("Group objects"));
    // Nothing dissolves here, as the holder still has B and the new group. The call shows that a
    // second request before the event loop turns adds no step and does not rename the first.
    page.removeEmptyGroups(pending("ignored"));
    turnEventLoop();
    const std::string grouped = dump();
    ASSERT_EQ(engine.undoStack().size(), 1u);
    EXPECT_EQ(engine.undoDisplayName(), "Group objects");
    // A stood at x = 1 in a holder at z = 5, and grouping must not move it.
    EXPECT_EQ(a->absoluteTransform().translation(), glm::vec3(1.0f, 0.0f, 5.0f));

    page.ungroup(group, pending("Ungroup objects"));
    turnEventLoop();
    const std::string ungrouped = dump();
    ASSERT_EQ(engine.undoStack().size(), 2u);

    ASSERT_TRUE(engine.undo());
    EXPECT_EQ(dump(), grouped);
    ASSERT_TRUE(engine.undo());
    EXPECT_EQ(dump(), start);
    EXPECT_EQ(a->absoluteTransform().translation(), glm::vec3(1.0f, 0.0f, 5.0f));
    ASSERT_TRUE(engine.redo());
    EXPECT_EQ(dump(), grouped);
    ASSERT_TRUE(engine.redo());
    EXPECT_EQ(dump(), ungrouped);
    // The redo stack is used up, and redo() reports that by returning false.
    EXPECT_FALSE(engine.redo());
    (void)b;

    // The ungrouped group is held by the history and freed once when it is cleared.
    engine.clear();
    EXPECT_FALSE(engine.canUndo());
}

// Follows the ownership of deleted objects: the undo history holds them while they are detached,
// and the page holds them again after an undo.
TEST_F(PageUndo, DeletionsAreHeldByTheHistoryAndFreedOnce)
{
    ProjectObject* group = makeObject("Group", &page, ProjectObjectType::Group);
    ProjectObject* a = makeObject("A", group);
    makeObject("B", group);
    makeObject("Inner", a);
    ProjectObject* loose = makeObject("Loose", &page);

    page.deleteObjects(ProjectObjectSet{a, loose}, pending("Delete objects"));
    turnEventLoop();
    EXPECT_EQ(walkedNames(page), std::vector<std::string>{"B"}) << "the group with one member left dissolved";
    engine.undo();
    // The undo restores the order of the siblings too, with A before B and the group before
    // "Loose".
    EXPECT_EQ(walkedNames(page), (std::vector<std::string>{"Inner", "A", "B", "Group", "Loose"}));
    // The redo matters for the next line: after the undo the objects are back on the page, and
    // clearing the history would have nothing of theirs to free.
    engine.redo();
    engine.clearUndo(); // frees A with Inner, Loose and the dissolved group, each once (ASan)
    EXPECT_EQ(walkedNames(page), std::vector<std::string>{"B"});

    // An addition undone is owned by the redo stack and freed when a new change clears it.
    ProjectObject* added = makeObject("Added");
    // The operation only records a move from no parent to the page; the move itself is made by the
    // next line.
    pending("Add")->push_back(new app::MoveUndoOperation(added, nullptr, &page, false));
    added->setParent(&page);
    turnEventLoop();
    engine.undo();
    EXPECT_EQ(added->parent(), nullptr);
    pending("Another")->push_back(new app::MoveUndoOperation(makeObject("x", &page), nullptr, &page, false));
    turnEventLoop();
    // From here on "added" may no longer be used, since it went with the redo stack.
    EXPECT_FALSE(engine.canRedo());
}

} // namespace
} // namespace tarn::test

namespace tarn::test {
namespace {

// A preview is a copy of phantom kinds placed on the page beside the original. It holds the
// selected part of the subtree and is not selected itself.
TEST(PagePreviews, PhantomCopiesKeepOnlyTheSelectedPart)
{
    ProjectBase page(0);
    ProjectObject* group = makeObject("Group", &page, ProjectObjectType::Group);
    ProjectObject* chosen = makeObject("Chosen", group);
    ProjectObject* left = makeObject("Left", group);
    // Selected below an unselected parent, to show that the copy stops at "Left" and does not pick
    // up what lies deeper.
    makeObject("Inner", left)->setSelected(true);
    chosen->setSelected(true);
    group->setColor({0.1f, 0.2f, 0.3f, 1.0f});

    // The set holds two siblings, so what is cloned is their common parent, the group, under its
    // name with the prefix in front.
    ProjectObject* copy = ProjectObject::cloneCommonParent(ProjectObjectSet{chosen, left}, "Copy of ");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->parent(), &page);
    EXPECT_EQ(copy->name(), "Copy of Group");
    EXPECT_EQ(copy->objectType(), ProjectObjectType::PhantomGroup);
    EXPECT_EQ(walkedNames(*copy), std::vector<std::string>{"Chosen"})
        << "an unselected member goes with what is below it, selected or not";
    ProjectObject* kept = *copy->childObjectsOfType(app::AllKinds, false).begin();
    EXPECT_EQ(kept->objectType(), ProjectObjectType::PhantomObject);
    EXPECT_FALSE(kept->selected());
    // The colour was set on the group, and the copied member carries it.
    EXPECT_EQ(kept->colors().currentColor, glm::vec4(0.1f, 0.2f, 0.3f, 1.0f));
    EXPECT_TRUE(chosen->selected()) << "the originals keep their selection";

    page.deselectAll();
    // Selecting the group takes in its whole subtree, so the group alone is the top level and one
    // preview results.
    page.setSelectedObject(group);
    const ProjectObjectSet previews = page.cloneTopLevelSelection(app::AllKinds, "Preview ");
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(previews.front()->name(), "Preview Group");
    EXPECT_EQ(previews.front()->objectType(), ProjectObjectType::PhantomGroup);
    EXPECT_EQ(previews.front()->parent(), &page);
    // The previews are on the page by now, but making them must not add them to the selection.
    EXPECT_TRUE(page.selection(ProjectObjectType::PhantomGroup | ProjectObjectType::PhantomObject).empty());
}

} // namespace
} // namespace tarn::test
