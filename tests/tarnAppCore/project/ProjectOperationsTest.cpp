/*
 * Exercises the project operations: grouping, moving, cutting, pasting, deleting and importing,
 * together with the effect they have on the references that the prepare page holds to design
 * objects. The tests build a scene through the fixture, run an operation, then look at parents,
 * reference flags and the undo stack. Turning the event loop marks the border between undo steps,
 * since the undo engine closes its pending group there. Where undo is tested, a text dump of the
 * tree taken beforehand is compared with one taken after it. The import tests add settings and a
 * popup whose answer is set in advance.
 */
#include <QTimer>

#include "PopupAnswer.h"
#include "PrepareTestSupport.h"
#include "tarnAppCore/project/GCodeProject.h"
#include "tarnAppCore/project/ModelImportData.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/tasks/MessagePopupModel.h"

namespace tarn::test {
namespace {

using app::ManuHelper;
using ProjectOperations = PrepareFixture;

TEST_F(ProjectOperations, DroppingOntoAnObjectGroupsWithItUnderItsParent)
{
    ProjectObject* anchor = addDesignObject("Anchor");
    ProjectObject* dropped = makeObject("Dropped");
    dropped->setMesh(cuboidMesh(4, 4, 4));
    // The drop target is a plain object and not a group, so a new group has to take its place
    // under the design root, with the anchor and the dropped object as children.
    design.addObjects(ProjectObjectSet{dropped}, anchor);
    ProjectObject* group = anchor->parent();
    // Stops the test when no group was made, since the checks below would then look at the design
    // root itself.
    ASSERT_NE(group, &design);
    EXPECT_EQ(group->name(), "Anchor group");
    EXPECT_EQ(group->parent(), &design);
    EXPECT_EQ(dropped->parent(), group);
    // The tray mirrors it: one group reference holding both.
    ProjectObjectReference* groupReference = onlyReferenceOn(defaultTray(), *group);
    ASSERT_NE(groupReference, nullptr);
    EXPECT_EQ(onlyReferenceOn(defaultTray(), *dropped)->parent(), groupReference);
    EXPECT_EQ(onlyReferenceOn(defaultTray(), *anchor)->parent(), groupReference);
}

TEST_F(ProjectOperations, MovingOneChildOfATwoChildGroupDissolvesTheGroupFirst)
{
    ProjectObject* holder = addDesignObject("Holder");
    ProjectObject* a = addDesignObject("A");
    ProjectObject* b = addDesignObject("B");
    ProjectObject* group = groupDesign(ProjectObjectSet{a, b});
    ProjectObject* target = groupDesign(ProjectObjectSet{holder, addDesignObject("Other")});
    // Closes the undo group of the set-up, so the move starts with nothing pending.
    turnEventLoop();
    // Taking A out would leave its group with B alone. The group is therefore detached, B rises to
    // the design root and A enters the target. The tray follows: B's reference lies directly on
    // it, A's under the reference to the target.
    operations.moveObjects(ProjectObjectSet{a}, *target);
    EXPECT_EQ(group->parent(), nullptr);
    EXPECT_EQ(b->parent(), &design);
    EXPECT_EQ(a->parent(), target);
    EXPECT_EQ(onlyReferenceOn(defaultTray(), *b)->parent(), &defaultTray());
    EXPECT_EQ(onlyReferenceOn(defaultTray(), *a)->parent()->referredObject(), target);
}

TEST_F(ProjectOperations, GroupingTheSelectionAcrossParentsIsOneUndoStep)
{
    ProjectObject* a = addDesignObject("A");
    ProjectObject* b = addDesignObject("B");
    ProjectObject* c = addDesignObject("C");
    groupDesign(ProjectObjectSet{a, b});
    turnEventLoop();
    // Dumps and step count are taken after the loop has turned, so they describe a state with no
    // undo group still open.
    const std::string designBefore = treeDump(design);
    const std::string prepareBefore = treeDump(prepare);
    const std::size_t steps = engine.undoStack().size();

    // A already sits in a group with B while C lies at the top level, so the selection spans two
    // parents. The new group goes to the design root and not into A's old group.
    design.deselectAll();
    a->setSelected(true);
    c->setSelected(true);
    operations.groupSelected();
    ProjectObject* made = a->parent();
    EXPECT_EQ(c->parent(), made);
    EXPECT_EQ(made->parent(), &design);
    EXPECT_TRUE(made->selected());
    turnEventLoop();
    // Taking A out of its old group, making the new group and moving both objects into it add up
    // to one step, so a single undo has to restore both trees.
    EXPECT_EQ(engine.undoStack().size(), steps + 1);
    EXPECT_EQ(engine.undoDisplayName(), "Group objects");
    engine.undo();
    EXPECT_EQ(treeDump(design), designBefore);
    EXPECT_EQ(treeDump(prepare), prepareBefore);
}

TEST_F(ProjectOperations, AWholeGroupSelectedWithItsChildrenIsNotGroupedAgain)
{
    ProjectObject* a = addDesignObject("A");
    ProjectObject* b = addDesignObject("B");
    ProjectObject* group = groupDesign(ProjectObjectSet{a, b});
    turnEventLoop();
    const std::size_t steps = engine.undoStack().size();
    design.setSelectedObject(group);
    operations.groupSelected();
    // Without this turn an operation recorded by mistake would still be pending, and the unchanged
    // stack size would prove nothing.
    turnEventLoop();
    EXPECT_EQ(group->parent(), &design);
    EXPECT_EQ(engine.undoStack().size(), steps);
}

TEST_F(ProjectOperations, PastingACopiedTrayIntoATrayPastesItsContents)
{
    ProjectObject* part = addDesignObject("Part");
    turnEventLoop();
    showPage(app::PageType::Prepare);
    prepare.setSelectedObject(&defaultTray());
    operations.copySelectedToClipBoard();
    PrinterObject* second = prepare.createNewTray(true, false, false);
    turnEventLoop();

    // A copied tray is not nested in the tray that receives it. Its contents are laid on the
    // target, so the pasted reference has the second tray as its parent and the number of trays
    // stays at two.
    prepare.setSelectedObject(second);
    operations.pasteSelectedFromClipboard();
    turnEventLoop();
    EXPECT_EQ(engine.undoDisplayName(), "Ungroup objects");
    const auto pasted = ManuHelper::findAllReferencesTo(*second, *part);
    ASSERT_EQ(pasted.size(), 1u);
    EXPECT_EQ(pasted[0]->parent(), second);
    EXPECT_TRUE(pasted[0]->isManualCopy());
    EXPECT_TRUE(pasted[0]->selected());
    EXPECT_EQ(prepare.printers().size(), 2u);

    // Aimed at the page instead of a tray, the same clipboard content adds a whole tray. Part then
    // has three references: the first on the default tray, the copy on the second and one more on
    // the new tray.
    operations.pasteFromClipboard(&prepare);
    turnEventLoop();
    EXPECT_EQ(prepare.printers().size(), 3u);
    EXPECT_EQ(ManuHelper::findAllReferencesTo(prepare, *part).size(), 3u);
}

TEST_F(ProjectOperations, PastingIntoAnotherPageDoesNothing)
{
    addDesignObject("Part");
    turnEventLoop();
    design.selectAll();
    operations.copySelectedToClipBoard();
    showPage(app::PageType::Prepare);
    const std::string before = treeDump(prepare);
    // The clipboard holds design objects while both targets belong to the prepare page. The
    // explicit target and the selected one are both tried, and neither may change the tree.
    operations.pasteFromClipboard(&defaultTray());
    prepare.setSelectedObject(&defaultTray());
    operations.pasteSelectedFromClipboard();
    turnEventLoop();
    EXPECT_EQ(treeDump(prepare), before);
}

TEST_F(ProjectOperations, CopyingOrCuttingNothingEmptiesTheClipboard)
{
    ProjectObject* part = addDesignObject("Part");
    turnEventLoop();
    design.setSelectedObject(part);
    operations.copySelectedToClipBoard();
    EXPECT_EQ(services.clipBoard().container().size(), 1u);
    design.deselectAll();
    // Copying an empty selection replaces the earlier content with nothing, so a later paste
    // cannot bring Part back unexpectedly.
    operations.copySelectedToClipBoard();
    EXPECT_TRUE(services.clipBoard().empty());
    EXPECT_FALSE(services.clipBoard().canPaste(design));

    design.setSelectedObject(part);
    operations.cutSelectedToClipBoard();
    turnEventLoop();
    EXPECT_EQ(part->parent(), nullptr);
    EXPECT_TRUE(ManuHelper::findAllReferencesTo(prepare, *part).empty());
    const std::size_t steps = engine.undoStack().size();
    // The first cut has already taken Part out of the design tree, so this one has nothing to
    // take: it empties the clipboard and adds no undo step.
    operations.cutSelectedToClipBoard();
    turnEventLoop();
    EXPECT_TRUE(services.clipBoard().empty());
    EXPECT_EQ(engine.undoStack().size(), steps);
}

TEST_F(ProjectOperations, MovingOrDeletingOnTheGCodePageOnlyLogs)
{
    ProjectObject* part = addDesignObject("Part");
    turnEventLoop();
    showPage(app::PageType::GCode);
    LogCapture capture;
    // Part is a valid design object, so it is the current page that makes both calls refuse. Each
    // logs the message once, which gives the count of two, and Part keeps its parent.
    operations.moveObjects(ProjectObjectSet{part}, design);
    operations.removeObjects(ProjectObjectSet{part});
    EXPECT_EQ(capture.count("Unsupported project type: 2 "), 2);
    EXPECT_EQ(part->parent(), &design);
}

TEST_F(ProjectOperations, MovingBetweenTraysCopiesWhatMayNotLeaveItsPlace)
{
    ProjectObject* a = addDesignObject("A");
    ProjectObject* b = addDesignObject("B");
    ProjectObject* group = groupDesign(ProjectObjectSet{a, b});
    turnEventLoop();
    showPage(app::PageType::Prepare);
    PrinterObject* second = prepare.createNewTray(true, false, false);
    ProjectObjectReference* member = onlyReferenceOn(defaultTray(), *a);
    // The clone of a group reference counts as a manual copy. Laid directly on the tray it is free
    // to move, unlike the member above, which belongs to the group's own reference.
    ProjectObjectReference* copy = onlyReferenceOn(defaultTray(), *group)->clone();
    copy->setParent(&defaultTray());
    turnEventLoop();
    const std::string before = treeDump(prepare);

    // A member may not leave its group reference, whose children mirror the design group. It stays
    // in place with the removed flag set, and a visible manual copy without that flag appears on
    // the second tray.
    operations.moveOrCopyObjects(ProjectObjectSet{member}, *second);
    EXPECT_TRUE(member->hasRemovedFlag());
    EXPECT_EQ(member->parent()->referredObject(), group);
    const auto copied = ManuHelper::findAllReferencesTo(*second, *a);
    ASSERT_EQ(copied.size(), 1u);
    EXPECT_TRUE(copied[0]->isManualCopy());
    EXPECT_FALSE(copied[0]->hasRemovedFlag());
    EXPECT_TRUE(copied[0]->visible());
    EXPECT_EQ(copied[0]->parent(), second);

    // A manual copy lying on the tray may be dragged: it moves.
    operations.moveOrCopyObjects(ProjectObjectSet{copy}, *second);
    EXPECT_EQ(copy->parent(), second);
    turnEventLoop();
    EXPECT_EQ(engine.undoDisplayName(), "Move/Copy object(s)");
    // The loop did not turn between the two calls, so the copy and the move share one undo step
    // and go back together.
    engine.undo();
    EXPECT_EQ(treeDump(prepare), before);
}

// Extends the prepare fixture with what an import consults: settings that remember the user's
// choice, a popup with a prepared answer and a counter of save requests. The services receive
// plain pointers to settings and popup, which this class owns.
class ImportedModels : public PrepareFixture {
protected:
    ImportedModels()
    {
        services.setSettings(&settings);
        services.setMessagePopup(&popup);
        services.settingsSaveRequested.connect(std::function<void()>([this] { ++saves; }));
    }
    ~ImportedModels() override
    {
        // The services belong to the base fixture, which is destroyed after the members of this
        // class. Without this reset they would be left with dangling pointers during their own
        // teardown.
        services.setMessagePopup(nullptr);
        services.setSettings(nullptr);
    }

    // Imports two models as the import task hands them over.
    std::vector<ProjectObject*> importTwo(ProjectObject& target)
    {
        std::vector<ProjectObject*> made;
        // Sized once and never grown, because imports holds pointers to its elements and a
        // reallocation would invalidate them.
        std::vector<app::ModelImportData> data(2);
        DynamicArray<app::ModelImportData*> imports;
        for (int i = 0; i < 2; ++i) {
            ProjectObject* object = makeObject("Model" + std::to_string(++mCount));
            object->setMesh(cuboidMesh(5, 5, 5));
            data[i].object = object;
            data[i].filePath = object->name() + ".stl";
            made.push_back(object);
            imports.push_back(&data[i]);
        }
        operations.addImportedObjects(imports, target);
        turnEventLoop();
        return made;
    }

    app::AppSettings settings;
    app::MessagePopupModel popup;
    // Declared after popup because it is built from it, and members are initialised in order of
    // declaration.
    PopupAnswer answer{popup};
    int saves = 0;

private:
    // Runs on across calls, so a second import in the same test brings Model3 and Model4 and no
    // name occurs twice.
    int mCount = 0;
};

TEST_F(ImportedModels, NoWithDontAskAgainIsRememberedAndTheNextImportAsksNothing)
{
    // Button 1 leaves the models separate, button 0 puts them into a group.
    answer.button = 1;
    answer.tick = true;
    const auto first = importTwo(design);
    EXPECT_EQ(answer.asked, 1);
    EXPECT_EQ(answer.title, "MULTI-MODEL IMPORT");
    EXPECT_EQ(answer.checkBox, "Don't ask again");
    EXPECT_EQ(first[0]->parent(), &design);
    // The tick stores two things, that no question is asked again and that models stay ungrouped
    // from now on. One save request covers both.
    EXPECT_FALSE(settings.generalSettings.askMultiModelImportGroup());
    EXPECT_FALSE(settings.generalSettings.enableAutoMultiOpenGrouping());
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(engine.undoDisplayName(), "Imported model");

    const auto second = importTwo(design);
    // The count stays at one: the second import takes its answer from the stored settings and
    // leaves the models at the top level again.
    EXPECT_EQ(answer.asked, 1);
    EXPECT_EQ(second[0]->parent(), &design);
    EXPECT_EQ(second[1]->parent(), &design);
}

TEST_F(ImportedModels, AGroupedImportNamesAProjectWithADefaultName)
{
    answer.button = 0;
    services.projectHandler().setProjectNameDefault(true);
    const auto models = importTwo(design);
    ProjectObject* group = models[0]->parent();
    ASSERT_NE(group, &design);
    EXPECT_EQ(group->objectType(), ProjectObjectType::Group);
    EXPECT_EQ(services.projectHandler().projectName(), group->name());
    // A result of 0 from this search means that the name starts with the text; whatever follows it
    // is left open.
    EXPECT_EQ(group->name().rfind("Imported models", 0), 0u);
    // Once the project has taken the group's name, it no longer counts as having a default one.
    EXPECT_FALSE(services.projectHandler().isProjectNameDefault());
    EXPECT_TRUE(settings.generalSettings.askMultiModelImportGroup());
    // Imports always enter the design tree; the tray shows them by reference.
    EXPECT_EQ(onlyReferenceOn(defaultTray(), *group)->parent(), &defaultTray());
}

TEST_F(ImportedModels, ImportsFromOtherPagesEnterTheDesignProject)
{
    // Keeps the models ungrouped, so the parent checked below is the design root itself and not a
    // group in between.
    answer.button = 1;
    showPage(app::PageType::Prepare);
    const auto onTray = importTwo(defaultTray());
    EXPECT_EQ(onTray[0]->parent(), &design);
    EXPECT_EQ(onlyReferenceOn(defaultTray(), *onTray[1])->parent(), &defaultTray());
    showPage(app::PageType::GCode);
    // The G-code project is passed as the target, yet the models still end up under the design
    // root, just as those aimed at the tray did.
    const auto fromGCode = importTwo(services.gcodeProject());
    EXPECT_EQ(fromGCode[0]->parent(), &design);
}

} // namespace
} // namespace tarn::test
