/*
 * Drives the project tree's item model over real project services: objects are created, moved,
 * renamed or deleted in a project, and the rows that result are compared. A fixture wires
 * services, view settings and model together, and show() switches the page and tells settings and
 * model of its project. Changes reach the rows through signals, some of them only when the event
 * loop turns, and a paused model puts off its rebuild until it is resumed. Selection, folding and
 * names live in the project objects, so the tests check both sides.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QSignalSpy>

#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/GCodeProject.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/ProjectObjectReference.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/qmlModels/TreeViewItem.h"
#include "tarnAppCore/qmlModels/TreeViewModel.h"
#include "tarnAppCore/qmlModels/ViewSettings.h"
#include "tarnAppCore/settings/GeneralSettings.h"
#include "tarnAppCore/settings/SettingsUser.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::app {
namespace {

// Name and kind are set before the parent, because joining a project can make the model list the
// object at once, sorted by these values. The parent owns the object from then on.
ProjectObject* treeObject(const std::string& name, ProjectObject* parent, ProjectObjectType kind = ProjectObjectType::Object)
{
    auto* object = new ProjectObject();
    object->setName(name);
    object->setObjectType(kind);
    object->setParent(parent);
    return object;
}

// Delivers queued events, then handles what is pending. Tests call it where an expected change,
// such as the rows of a tray, may not arrive within the call that caused it.
void turnEventLoop()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// The project tree model over fresh project services, checked by the model tester throughout.
class TreeViewModelTest : public testing::Test {
protected:
    // The store is a pointer to a member of the fixture. The destructor's body runs before the
    // members are destroyed, so the pointer is cleared while the settings still exist.
    TreeViewModelTest() { SettingsUser::setStore(&general); }
    ~TreeViewModelTest() override { SettingsUser::setStore(nullptr); }

    // The active page is set first because services.project() is read after it. The view settings
    // learn of the project before the model, which was built on them.
    void show(PageType::Type page)
    {
        services.setActivePage(page);
        settings.onProjectActivated(services.project());
        model.onProjectActivated(services.project());
    }
    // The rows' display names, indented by two blanks a level; with foldedToo false, folded rows are
    // left out.
    std::vector<std::string> shownRows(bool foldedToo = false) const
    {
        std::vector<std::string> rows;
        // items() holds folded rows too, marked hidden. The project row has indentation 0, so a
        // member of a group, at 2, is printed after four blanks.
        for (const TreeViewItem* item : model.items())
            if (foldedToo || !item->hidden())
                rows.push_back(std::string(std::size_t(2 * item->indentation()), ' ') + item->displayName().toStdString());
        return rows;
    }
    // Searches by the object's name, not the display name, and counts folded rows as well, so the
    // result is a model row. Gives the first match, or -1 for none.
    int rowOf(const std::string& name) const
    {
        for (int row = 0; row < model.itemCount(); ++row)
            if (model.items()[std::size_t(row)]->name().toStdString() == name)
                return row;
        return -1;
    }

    // The order of these members matters: the model refers to services and settings, and the
    // tester to the model. They are built from the top down and destroyed from the bottom up, so
    // nothing outlives what it refers to.
    GeneralSettings general;
    ApplicationServices services;
    ViewSettings settings{nullptr, services};
    TreeViewModel model{services, settings};
    // The tester listens to the model's signals for the whole test. In this mode an inconsistent
    // row or index aborts the run instead of adding a test failure.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

// Each page lists its own kinds, sorted by kind and name; a kind not listed hides its subtree.
TEST_F(TreeViewModelTest, EachPageListsItsKinds)
{
    show(PageType::Design);
    EXPECT_EQ(shownRows(), std::vector<std::string>{"Project"}) << "an empty project: the root row alone";
    // The project row has nothing below it yet, so no child can be shown.
    EXPECT_FALSE(model.data(model.index(0, 0), TreeViewModel::HasShowedChildrenRole).toBool());

    DesignProject& design = services.designProject();
    // The objects are added out of order, b before a and Zed before Outline, so the expected list
    // can come only from sorting. The group leads because kind counts before name.
    ProjectObject* group = treeObject("Pair", &design, ProjectObjectType::Group);
    treeObject("b", group);
    treeObject("a", group);
    treeObject("Zed", &design);
    ProjectObject* tray = treeObject("Stray tray", &design, ProjectObjectType::Printer);
    treeObject("Inside tray", tray);
    ProjectObject* withContours = treeObject("Outline", &design);
    treeObject("Holder", withContours, ProjectObjectType::ContourContainer);
    treeObject("Loose contour", withContours, ProjectObjectType::Contour);
    EXPECT_EQ(shownRows(true), (std::vector<std::string>{"Project", "  Pair", "    a", "    b", "  Outline", "    Holder", "  Zed"}))
        << "printers with their contents are not listed in the design project; a holder hides loose contours";

    show(PageType::Prepare);
    PrepareProject& prepare = services.prepareProject();
    ProjectObject* source = treeObject("Source", &design);
    auto* plain = new ProjectObjectReference(*source);
    // The references get names of their own, so the rows can be told from the design object they
    // stand for.
    plain->setName("Ref");
    auto* copy = new ProjectObjectReference(*source);
    copy->setName("Copy");
    copy->setManualCopy(true);
    PrinterObject* printer = prepare.createNewTray(false, false, false);
    ASSERT_NE(printer, nullptr);
    // The manual copy joins the tray first, so its place in the last row is due to the sorting and
    // not to the order of insertion.
    copy->setParent(printer);
    plain->setParent(printer);
    printer->enableAutoPacking(true);
    // Without this turn the rows could still lack the latest changes to tray and references.
    turnEventLoop();
    const std::vector<std::string> rows = shownRows(true);
    ASSERT_EQ(rows.size(), 4u);
    // Auto packing adds " [A]" to the tray's display name. In the rows below, a reference shows "
    // *" after its name, and a manual copy " *_c".
    EXPECT_EQ(rows[1], "  " + printer->name() + " [A]");
    EXPECT_EQ(rows[2], "    Ref *") << "a manual copy comes after the other references";
    EXPECT_EQ(rows[3], "    Copy *_c");

    show(PageType::GCode);
    // The object goes to the first tray of the page, or to the page itself when it has none. No
    // row is checked here; the tester watches how the model takes the change. The cast gives both
    // branches of the conditional one pointer type.
    treeObject("Preview", services.gcodeProject().objectsOfType(ProjectObjectType::Printer, false).empty()
                              ? static_cast<ProjectObject*>(&services.gcodeProject())
                              : services.gcodeProject().objectsOfType(ProjectObjectType::Printer, false).front(),
               ProjectObjectType::GCode);
}

TEST_F(TreeViewModelTest, FoldingHidesTheSubtree)
{
    show(PageType::Design);
    DesignProject& design = services.designProject();
    ProjectObject* outer = treeObject("Outer", &design, ProjectObjectType::Group);
    ProjectObject* inner = treeObject("Inner", outer, ProjectObjectType::Group);
    treeObject("Leaf", inner);
    treeObject("Sibling", outer);
    // The fold state is set explicitly so that the test starts from a fully open tree whatever a
    // new object's default is.
    services.designProject().setExpanded(true);
    outer->setExpanded(true);
    inner->setExpanded(true);
    // Rebuilds the rows from the objects, which carry the fold state.
    model.onProjectCreated();
    const std::vector<std::string> all{"Project", "  Outer", "    Inner", "      Leaf", "    Sibling"};
    ASSERT_EQ(shownRows(), all);

    // These indices are used again after several folds. That works because folding marks rows as
    // hidden and does not remove them, so row numbers stay the same.
    const QModelIndex innerRow = model.index(rowOf("Inner"), 0);
    EXPECT_TRUE(model.setData(innerRow, false, TreeViewModel::ExpandedRole));
    const QModelIndex outerRow = model.index(rowOf("Outer"), 0);
    EXPECT_TRUE(model.setData(outerRow, false, TreeViewModel::ExpandedRole));
    EXPECT_EQ(shownRows(), (std::vector<std::string>{"Project", "  Outer"}));
    EXPECT_TRUE(model.setData(outerRow, true, TreeViewModel::ExpandedRole));
    // Leaf is missing: Outer is open again, but Inner between them is still folded.
    EXPECT_EQ(shownRows(), (std::vector<std::string>{"Project", "  Outer", "    Inner", "    Sibling"}))
        << "the inner group keeps its own fold";

    // Created after the first folds so that it records just what follows.
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    EXPECT_FALSE(model.setData(outerRow, true, TreeViewModel::ExpandedRole)) << "the value it has";
    // The third argument of dataChanged lists the changed roles. Setting the value a row already
    // has must return false and must not announce the fold role.
    for (const QList<QVariant>& change : changes)
        EXPECT_FALSE(change.at(2).value<QVector<int>>().contains(TreeViewModel::ExpandedRole));
    EXPECT_TRUE(model.setData(innerRow, true, TreeViewModel::ExpandedRole));
    EXPECT_EQ(shownRows(), all) << "the fold lives in the objects and survives a rebuild";
    model.onProjectCreated();
    EXPECT_EQ(shownRows(), all);
}

// Bulk edits pause the model: what changes meanwhile shows on the resume's one rebuild, and the
// rows made then follow their objects' visibility too.
TEST_F(TreeViewModelTest, APausedModelRebuildsOnceOnResume)
{
    show(PageType::Design);
    // The spy starts after show(), so resets caused by activating the page are not counted.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    services.emitTreeViewRequestPause(true);
    ProjectObject* first = treeObject("First", &services.designProject());
    ProjectObject* second = treeObject("Second", &services.designProject());
    // The one row is the project's.
    EXPECT_EQ(model.itemCount(), 1) << "nothing rebuilt while paused";
    // Pause requests do not add up: the model is paused twice here, and the single resume below
    // ends both, with one reset.
    model.onRequestPause(true, true);
    services.emitTreeViewRequestPause(false);
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(model.itemCount(), 3);

    // Visibility is checked in both directions: from object to row in this loop, then from row to
    // object.
    for (ProjectObject* object : {first, second}) {
        object->setVisible(false);
        EXPECT_FALSE(model.findByPtr(object)->visible()) << object->name();
    }
    model.findByPtr(first)->setVisible(true);
    EXPECT_TRUE(first->visible());

    // A removed object goes at once; one deleted while paused takes its row with it.
    model.onRequestPause(true, false);
    // The row goes during the delete and does not wait for the resume; a row left behind would
    // refer to a dead object.
    delete second;
    EXPECT_EQ(model.itemCount(), 2);
    // The remaining row must keep a valid index right under the project row.
    EXPECT_EQ(model.findByPtr(first)->index().row(), 1);
    model.onRequestPause(false, false);
}

// However an object ends while the model is paused (deleted alone, with its parent, with its page
// cleared, or as the G-code page's tray when the page lets go of its printers), its row and the
// model's connections go while the object's own part is whole: once its base part says it ends
// (the scene model's deleted signal, after the derived members are gone), no row holds it.
TEST_F(TreeViewModelTest, AnObjectThatEndsWhilePausedLeavesTheModelBeforeItsMembersGo)
{
    // One way for objects to end. make() returns the objects whose rows are to vanish, and it has
    // to list them completely, since the row count is expected to fall by exactly their number.
    // end() then destroys them.
    struct Ending {
        const char* how;
        PageType::Type page;
        std::function<std::vector<ProjectObject*>(ApplicationServices&)> make;
        std::function<void(ApplicationServices&, const std::vector<ProjectObject*>&)> end;
    };
    const std::vector<Ending> endings = {
        {"deleted alone", PageType::Design,
         [](ApplicationServices& s) { return std::vector<ProjectObject*>{treeObject("Alone", &s.designProject())}; },
         [](ApplicationServices&, const std::vector<ProjectObject*>& made) { delete made.front(); }},
        {"with its parent", PageType::Design,
         [](ApplicationServices& s) {
             // Only the group is deleted later, but the member goes with it, so both are returned
             // and two rows must disappear.
             ProjectObject* group = treeObject("Group", &s.designProject(), ProjectObjectType::Group);
             return std::vector<ProjectObject*>{group, treeObject("Member", group)};
         },
         [](ApplicationServices&, const std::vector<ProjectObject*>& made) { delete made.front(); }},
        {"with its page cleared", PageType::Prepare,
         [](ApplicationServices& s) {
             PrinterObject* tray = s.prepareProject().createNewTray(false, false, false);
             return std::vector<ProjectObject*>{tray, treeObject("On tray", tray)};
         },
         [](ApplicationServices& s, const std::vector<ProjectObject*>&) { s.prepareProject().clear(); }},
        {"as the G-code page's tray", PageType::GCode,
         [](ApplicationServices& s) {
             // The G-code page gets its printers by syncing with the Prepare page, so a tray is
             // made there first and the resulting printers are collected afterwards.
             s.prepareProject().createNewTray(false, false, false);
             s.gcodeProject().syncPrinters();
             std::vector<ProjectObject*> made;
             for (ProjectObject* printer : s.gcodeProject().objectsOfType(ProjectObjectType::Printer, false))
                 made.push_back(printer);
             return made;
         },
         [](ApplicationServices& s, const std::vector<ProjectObject*>&) { s.gcodeProject().clear(); }},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.how);
        show(ending.page);
        const std::vector<ProjectObject*> made = ending.make(services);
        ASSERT_FALSE(made.empty());
        // Rows of new objects may need a turn of the event loop before they exist.
        turnEventLoop();
        // Collects one entry per ending object. The handlers below hold a reference to this local
        // vector, so the objects have to be gone before the pass of the loop ends, which the
        // checks on end() confirm.
        std::vector<bool> heldAtBaseEnd;
        for (ProjectObject* object : made) {
            // Called before any handler of the model's on this signal (the rebuild below connects
            // the model again, after it).
            object->deleted.connect([this, &heldAtBaseEnd](_3d::Model<float>* base) {
                // By now the derived part of the object is destroyed, so nothing but its address
                // may be used. The rows' objects are cast to the base type so that like addresses
                // are compared.
                bool held = false;
                for (const TreeViewItem* item : model.items())
                    held = held || static_cast<const _3d::Model<float>*>(&item->projectObject()) == base;
                heldAtBaseEnd.push_back(held);
            });
        }
        // Pausing and then resuming with true as the second argument forces a rebuild, which makes
        // the model connect to the objects after the test did.
        model.onRequestPause(true, false);
        model.onRequestPause(false, true);
        for (ProjectObject* object : made)
            EXPECT_NE(model.findByPtr(object), nullptr) << object->name() << " has its row";
        const int rowsBefore = model.itemCount();
        model.onRequestPause(true, false);
        ending.end(services, made);
        // Comparing whole vectors checks two things: the signal came once for every object, and no
        // row held the object at that time. With a group and its member, {false, false} is
        // expected.
        EXPECT_EQ(heldAtBaseEnd, std::vector<bool>(made.size(), false));
        EXPECT_EQ(model.itemCount(), rowsBefore - int(made.size())) << "the rows went with their objects";
        model.onRequestPause(false, true);
        // The rebuild on resume must not bring back a row for an object that is gone.
        EXPECT_EQ(model.itemCount(), rowsBefore - int(made.size()));
        ASSERT_NE(model.project(), nullptr);
        // Empties both projects so that the next case does not find this one's objects.
        services.prepareProject().clear();
        services.designProject().clear();
    }
}

TEST_F(TreeViewModelTest, ClickSelection)
{
    show(PageType::Design);
    services.emitTreeViewRequestPause(true);
    // The names run from "Object 11" to "Object 20", so sorted order equals creation order: rows 1
    // to 10, below the project in row 0.
    for (int i = 1; i <= 10; ++i)
        treeObject("Object " + std::to_string(10 + i), &services.designProject());
    services.emitTreeViewRequestPause(false);
    ASSERT_EQ(model.itemCount(), 11);
    const auto selectedRows = [this] {
        std::vector<int> rows;
        for (int row = 0; row < model.itemCount(); ++row)
            if (model.isSelected(row))
                rows.push_back(row);
        return rows;
    };
    // A shift click selects the whole span from the lowest to the highest row among the selected
    // ones and the clicked one. With 3 and 7 selected, a click on 5 fills 3 to 7 and a click on 9
    // fills 3 to 9. With nothing selected, just the clicked row is taken.
    const struct {
        std::vector<int> before;
        int shiftClicked;
        std::vector<int> after;
    } cases[] = {
        {{}, 4, {4}},
        {{3, 7}, 5, {3, 4, 5, 6, 7}},
        {{3, 7}, 9, {3, 4, 5, 6, 7, 8, 9}},
        {{5}, 2, {2, 3, 4, 5}},
    };
    for (const auto& c : cases) {
        // The selection belongs to the project's objects, so it is cleared there before each case.
        services.designProject().deselectAll();
        for (int row : c.before)
            model.toggleSelectedItem(row);
        model.addSelectedItem(c.shiftClicked);
        EXPECT_EQ(selectedRows(), c.after) << "shift on " << c.shiftClicked;
    }
    // Replaces the selection that the last case left, rows 2 to 5, with row 2 alone.
    model.setSelectedItem(2);
    EXPECT_EQ(selectedRows(), std::vector<int>{2});
    EXPECT_EQ(model.countSelected(), 1);
    model.toggleSelectedItem(2);
    EXPECT_TRUE(selectedRows().empty());
    // Rows before the first and past the last: with 11 rows, 11 is the first number that is not a
    // row. Such calls are ignored, and no drop target is given.
    for (int row : {-1, 11, 99}) {
        model.setSelectedItem(row);
        EXPECT_FALSE(model.isSelected(row));
        EXPECT_EQ(model.dropTargetAt(row, false), -1);
    }
    // The project object itself can be selected, but the model does not report its row as such.
    services.designProject().setSelected(true);
    EXPECT_FALSE(model.isSelected(0)) << "the project row never counts";
}

// Where a dragged selection may go, and the move as one undo step.
TEST_F(TreeViewModelTest, DropTargets)
{
    show(PageType::Design);
    DesignProject& design = services.designProject();
    services.emitTreeViewRequestPause(true);
    // The group sizes matter: Pair has two members and Trio three. Dropping a member onto its
    // neighbour is refused in the first and accepted in the second.
    ProjectObject* pair = treeObject("Pair", &design, ProjectObjectType::Group);
    ProjectObject* left = treeObject("Left", pair);
    treeObject("Right", pair);
    ProjectObject* trio = treeObject("Trio", &design, ProjectObjectType::Group);
    treeObject("T1", trio);
    ProjectObject* t2 = treeObject("T2", trio);
    treeObject("T3", trio);
    ProjectObject* loose = treeObject("Loose", &design);
    design.setExpanded(true);
    pair->setExpanded(true);
    trio->setExpanded(true);
    services.emitTreeViewRequestPause(false);

    // dropTargetAt judges the current selection, so the dragged object is selected before each set
    // of checks.
    design.setSelectedObject(left);
    EXPECT_EQ(model.dropTargetAt(rowOf("Right"), false), -1) << "one of two members onto the other";
    EXPECT_EQ(model.dropTargetAt(rowOf("Pair"), false), -1) << "the receiver is its parent already";
    EXPECT_EQ(model.dropTargetAt(rowOf("Trio"), false), rowOf("Trio"));
    design.setSelectedObject(t2);
    EXPECT_EQ(model.dropTargetAt(rowOf("T1"), false), rowOf("T1")) << "in a group of three, a member takes another";
    EXPECT_EQ(model.dropTargetAt(rowOf("Pair"), false), rowOf("Pair"));
    design.setSelectedObject(loose);
    EXPECT_EQ(model.dropTargetAt(rowOf("Loose"), false), -1) << "never into itself";
    // The drop target would be the present parent, so there is nothing to move.
    EXPECT_EQ(model.dropTargetAt(0, false), -1) << "the project holds it already";
    // Gives the same answer as dropTargetAt and also marks the row; the move below has to take the
    // mark away again.
    EXPECT_EQ(model.highlightDropTargetAt(rowOf("Trio"), true, false), rowOf("Trio"));
    EXPECT_TRUE(model.findByPtr(trio)->highlighted());

    UndoEngine& undo = services.undoEngine();
    // The setup may have left steps on the stack, so the size is compared with this starting
    // value.
    const std::size_t steps = undo.undoStack().size();
    model.moveSelectedItems(rowOf("Trio"));
    // The rows are checked after a turn of the event loop, both for the move and for its undo.
    turnEventLoop();
    EXPECT_EQ(loose->parent(), trio);
    EXPECT_EQ(undo.undoStack().size(), steps + 1) << "one undo step";
    EXPECT_FALSE(model.findByPtr(trio)->highlighted());
    // From indentation 1 under the project to 2 under Trio; the undo brings back 1.
    EXPECT_EQ(model.findByPtr(loose)->indentation(), 2);
    undo.undo();
    turnEventLoop();
    EXPECT_EQ(loose->parent(), &design);
    EXPECT_EQ(model.findByPtr(loose)->indentation(), 1);
}

// Files dragged in from outside go to the row's group or tray when the application takes them.
TEST_F(TreeViewModelTest, FilesDraggedOverARow)
{
    show(PageType::Design);
    DesignProject& design = services.designProject();
    ProjectObject* group = treeObject("Group", &design, ProjectObjectType::Group);
    ProjectObject* member = treeObject("Member", group);
    treeObject("Other", group);
    // Records the handlers' calls in order, so the final comparison also shows which events did
    // not reach them.
    std::vector<std::string> calls;
    // The handler captures this by reference, so the application's answer can be switched halfway
    // through.
    bool accept = true;
    EXPECT_EQ(model.onExternalDropAreaEntered(QVariant(), rowOf("Member")), -1) << "no drop import: refused";
    // The handlers stand in the order entered, exited, dropped. The result of the first decides
    // whether the row is offered as a target.
    model.setExternalDrops({[&](const QVariant&, ProjectObject* target) {
                                calls.push_back("entered " + target->name());
                                return accept;
                            },
                            [&](ProjectObject* target) { calls.push_back("exited " + target->name()); },
                            [&] { calls.push_back("dropped"); }});
    EXPECT_EQ(model.onExternalDropAreaEntered(QVariant(), rowOf("Group")), rowOf("Group"));
    EXPECT_TRUE(model.findByPtr(group)->highlighted());
    // The handler is given Member itself, not the group around it, as the entry "entered Member"
    // shows.
    EXPECT_EQ(model.onExternalDropAreaEntered(QVariant(), rowOf("Member")), rowOf("Member"))
        << "an object takes files into itself";
    EXPECT_EQ(model.onExternalDropAreaExited(rowOf("Member")), rowOf("Member"));
    accept = false;
    EXPECT_EQ(model.onExternalDropAreaEntered(QVariant(), 0), -1) << "the application refused";
    // There is no row 42, so the handler is not asked; the list of calls has no entry for it.
    EXPECT_EQ(model.onExternalDropAreaEntered(QVariant(), 42), -1);
    model.onExternalDropHandle();
    // The group was marked when the files entered it, and the drop clears that mark as well as the
    // member's.
    EXPECT_FALSE(model.findByPtr(group)->highlighted());
    EXPECT_FALSE(model.findByPtr(member)->highlighted());
    // The refused entry is listed too, since the handler has to be called before it can refuse.
    // The project object's name is "Design Project", although its row shows "Project".
    EXPECT_EQ(calls, (std::vector<std::string>{"entered Group", "entered Member", "exited Member", "entered Design Project",
                                               "dropped"}));
}

TEST_F(TreeViewModelTest, RenamingRefusesACollidingName)
{
    show(PageType::Design);
    ProjectObject* first = treeObject("First", &services.designProject());
    treeObject("Second", &services.designProject());
    // Puts the object's row into renaming and selects the object, as the checks below expect.
    model.activateRenaming(*first);
    TreeViewItem* item = model.findByPtr(first);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->rename());
    EXPECT_TRUE(first->selected());
    // The refusal changes nothing: the object keeps its name and the row stays in renaming, so the
    // user can try another name.
    EXPECT_FALSE(model.validateRename(item, QStringLiteral("Second")));
    EXPECT_EQ(first->name(), "First");
    EXPECT_TRUE(item->rename()) << "still renaming";
    // The callback is set after the refused attempt, so the count of 1 belongs to the accepted
    // one.
    int focusReturns = 0;
    model.setFocusReturn([&focusReturns] { ++focusReturns; });
    EXPECT_TRUE(model.validateRename(item, QStringLiteral("Renamed")));
    EXPECT_EQ(first->name(), "Renamed");
    EXPECT_EQ(item->displayName(), "Renamed");
    EXPECT_FALSE(item->rename());
    EXPECT_EQ(focusReturns, 1);
    // A null row is refused, not dereferenced.
    EXPECT_FALSE(model.validateRename(nullptr, QStringLiteral("x")));

    // A name given elsewhere reaches the row.
    QSignalSpy names(item, &TreeViewItem::displayNameChanged);
    // The row follows within this call, without a turn of the event loop, and signals once.
    first->setName("Elsewhere");
    EXPECT_EQ(names.count(), 1);
    EXPECT_EQ(item->displayName(), "Elsewhere");
}

// The names of the trays are one name space: a model on the Prepare page is not renamed as
// another model of any tray is named, also one taken off its tray, while its neighbours' names
// are still refused.
TEST_F(TreeViewModelTest, RenamingOnATrayRefusesANameAnyTrayShows)
{
    show(PageType::Prepare);
    PrepareProject& prepare = services.prepareProject();
    ProjectObject* box = treeObject("box", &services.designProject());
    ProjectObject* lid = treeObject("lid", &services.designProject());
    PrinterObject* first = prepare.createNewTray(false, false, false);
    PrinterObject* second = prepare.createNewTray(false, false, false);
    ASSERT_TRUE(first != nullptr && second != nullptr);
    // Makes a reference to a design object with its name and copy flag set before it joins the
    // tray, which then owns it.
    const auto place = [](ProjectObject& designObject, const std::string& name, bool copy, ProjectObject& tray) {
        auto* reference = new ProjectObjectReference(designObject);
        reference->setName(name);
        reference->setManualCopy(copy);
        reference->setParent(&tray);
        return reference;
    };
    place(*box, "box", false, *first);
    place(*box, "box (2)", true, *first);
    ProjectObjectReference* takenOff = place(*lid, "lid", false, *first);
    // The reference stays a child of the first tray and is only flagged as removed, so its name
    // "lid" still counts as in use.
    takenOff->setRemovedFlag(true);
    ProjectObjectReference* copy = place(*box, "box (1)", true, *second);
    place(*box, "box (3)", true, *second);
    // Lets the new references reach the model, so that findByPtr below has a row to return.
    turnEventLoop();
    model.activateRenaming(*copy);
    TreeViewItem* item = model.findByPtr(copy);
    ASSERT_NE(item, nullptr);

    // "taken" is the result expected of validateRename: true means that the new name is accepted,
    // not that it is in use.
    const struct {
        const char* name;
        bool taken;
        const char* why;
    } cases[] = {
        {"box (2)", false, "a copy on the other tray shows it"},
        {"box", false, "the model of the other tray shows it"},
        {"lid", false, "the model taken off the other tray shows it"},
        {"box (3)", false, "a neighbour shows it"},
        {"box (1)", true, "its own name"},
        {"box (4)", true, "no model shows it"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(std::string(each.name) + ": " + each.why);
        // Starts renaming anew in each case, because an accepted name ends it.
        model.activateRenaming(*copy);
        EXPECT_EQ(model.validateRename(item, QString::fromUtf8(each.name)), each.taken);
        // After a refusal the reference must still be called "box (1)"; after "box (4)" is
        // accepted, that is its name.
        EXPECT_EQ(copy->name(), each.taken ? each.name : "box (1)");
        EXPECT_EQ(item->rename(), !each.taken) << "a refused name keeps the row renaming";
        // Restores the starting name, so that the outcome of one case does not bear on the next.
        copy->setName("box (1)");
    }
}

// Siblings of one kind sort by their names as a person reads them: the numbers in the names by
// their value, so that "box (2)" comes before "box (10)", on the Design page and on the trays.
TEST_F(TreeViewModelTest, NamesSortByTheirNumbers)
{
    show(PageType::Design);
    DesignProject& design = services.designProject();
    std::vector<ProjectObject*> objects;
    for (const char* name : {"box (10)", "box (2)", "lid", "box", "box (11)", "box (1)", "Tray 9b", "Tray 10a"})
        objects.push_back(treeObject(name, &design));
    // Rebuilds the rows once the whole list is in place.
    model.onProjectCreated();
    // Numbers compare by value: 9 comes before 10 in the "Tray" names, and 2 before 10 in the
    // "box" names, where comparing characters would reverse both. "box" precedes "box (1)" because
    // it is the beginning of it. The capital T sorts ahead of the small b.
    const std::vector<std::string> sorted{"  Tray 9b", "  Tray 10a", "  box", "  box (1)", "  box (2)",
                                          "  box (10)", "  box (11)", "  lid"};
    std::vector<std::string> rows = shownRows(true);
    ASSERT_FALSE(rows.empty());
    // Drops the project row, so the same expected list also serves for the tray below.
    rows.erase(rows.begin());
    EXPECT_EQ(rows, sorted);

    show(PageType::Prepare);
    PrinterObject* tray = services.prepareProject().createNewTray(false, false, false);
    ASSERT_NE(tray, nullptr);
    // The references are given no name of their own, so the names expected below come from the
    // design objects.
    for (ProjectObject* object : objects)
        (new ProjectObjectReference(*object))->setParent(tray);
    turnEventLoop();
    model.onProjectCreated();
    std::vector<std::string> onTray;
    // Picks the direct children of the tray and reads name(), since the display name of a
    // reference carries a suffix. The two blanks match the form of the expected list.
    for (const TreeViewItem* item : model.items())
        if (item->projectObject().parent() == tray)
            onTray.push_back("  " + item->name().toStdString());
    EXPECT_EQ(onTray, sorted) << "the models on a tray";
}

TEST_F(TreeViewModelTest, ColouringFollowsTheViewSettings)
{
    show(PageType::Design);
    ProjectObject* object = treeObject("Coloured", &services.designProject());
    object->setColorSetting("Orange");
    model.onProjectCreated();
    // The expected colour is taken from the settings, which makes them the one source for both
    // sides.
    EXPECT_EQ(model.findByPtr(object)->iconBgColor(), settings.objectDisplayColor(object));
    // No rebuild follows this change, so the existing row has to pick up the new colour by itself.
    settings.onObjectColorDisplayModeChanged(ObjectColorDisplayMode::StrategyColors);
    EXPECT_EQ(model.findByPtr(object)->iconBgColor(), settings.objectDisplayColor(object));
    EXPECT_NE(settings.objectDisplayColor(object), QColor(255, 168, 0, 255));
}

} // namespace
} // namespace tarn::app
