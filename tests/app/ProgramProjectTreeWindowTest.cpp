/*
 * Drives the project tree panel of a running program window with mouse clicks, drags and typed
 * keys, and checks objects, rows, selection and undo stack against what was done. The steps run as
 * one sequence inside runSteps, each building on the objects the earlier ones left: the imported
 * box, its pasted copy, then a third object and a group. What they observe goes into one Seen
 * record, and the expectations read it after the steps have ended. A step that lacks its object
 * returns early, and the fields after it keep their defaults. After a change the window must draw
 * before rows are looked up or read, which is why drawn() follows nearly each action.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include "app/AppTestSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "app/ProgramWindowFixture.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "app/WindowTestSupport.h"
#include "render/support/GLTestContext.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/ProjectObjectReference.h"
#include "tarnAppCore/project/ProjectOperations.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/qmlModels/AppQmlModels.h"
#include "tarnAppCore/qmlModels/SelectionInfoModel.h"
#include "tarnAppCore/qmlModels/TreeViewItem.h"
#include "tarnAppCore/qmlModels/TreeViewModel.h"
#include "tarnAppCore/qmlModels/ViewSettings.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::app::treerun {
namespace {

using windowtest::centreOf;
using windowtest::clickItem;
using windowtest::itemRect;
using windowtest::itemVisible;

// The lookup name follows the object's present name, so it has to be built anew after a rename. An
// object called "Bracket" with the suffix ".eye" gives "projectTreeView.Bracket.eye", the eye icon
// in its row.
QString rowName(const ProjectObject& object, const QString& suffix = {})
{
    return QStringLiteral("projectTreeView.") + QString::fromStdString(object.name()) + suffix;
}

// The keys go to the window, not to a named field, so the rename editor must be open and drawn
// before this is called. An empty text types nothing.
void typeText(ApplicationView& view, const char* text)
{
    for (const char* c = text; *c != '\0'; ++c)
        QTest::keyClick(&view, *c);
}

// The list is a snapshot of pointers it does not own. It has to be fetched again after a paste to
// contain the new object.
std::vector<ProjectObject*> objectsOf(ProjectObject& root, ProjectObjectType kind)
{
    return root.objectsOfType(kind, false);
}

// Nearly all defaults are values the expectations reject, so a run that stops early fails. The
// exceptions are afterRefusal and treePaused, whose defaults pass. colourMismatch, prepareRows and
// prepareRowsText are not checked themselves and only explain a failure.
struct Seen {
    bool imported = false;
    bool rowOfImport = false;
    bool clickSelected = false;
    std::string oneObjectText;
    bool infoShown = false;
    std::string twoObjectsText;
    std::string movedText;
    // Set only when a model's own colour differs from its mode's colour. A wrong row swatch
    // returns before this is written, so an empty text beside a failed swatch check points to the
    // row.
    std::string colourMismatch;
    bool pastedRowAtOnce = false;
    int ctrlSelected = 0;
    int shiftSelected = 0;
    bool hiddenByEye = false;
    bool rowShowsHidden = false;
    std::string renamed;
    std::string afterRefusal;
    bool stillRenaming = false;
    bool movedIntoGroup = false;
    bool draggable = false;
    bool refusedKeptPlace = false;
    bool movedToProject = false;
    // Counts the drag onto the new group; undoStepsOfMove counts the earlier drag onto the
    // project.
    std::size_t undoStepsOfSecondMove = 0;
    std::size_t undoStepsOfMove = 0;
    bool moveUndone = false;
    bool removedFlagSet = false;
    bool removedRowShown = false;
    bool removedFlagClearedByClick = false;
    bool removedFlagUndone = false;
    bool designSwatchMatches = false;
    bool strategySwatchMatches = false;
    bool headSwatchMatches = false;
    int gcodeRows = 0;
    std::vector<std::string> prepareRows;
    bool treePaused = false;
    std::string prepareRowsText;
};

// The project tree panel in the window: clicks select, names are typed and refused, a row dragged
// onto another tray moves with one undo step, the removed flag toggles and undoes, imported and
// pasted objects appear at once and their eyes hide them.
class ProgramWindowProjectTree : public test::ProgramWindowTest {
protected:
    // The page shown as the program changes it, once the window has drawn it.
    void showPageNumber(int page)
    {
        app().setActivePageNumber(page);
        // Running out of time is not reported here: the steps go on with whatever page is shown.
        test::waitFor([&] { return app().activePage() == page; }, 15000);
        test::windowtest::waitFrames(scene());
    }
    // What the window shows after what was changed, once it has drawn it.
    void drawn() { test::windowtest::waitFrames(scene()); }
    // Both points are fixed before the button goes down, so the centres must come from the layout
    // as last drawn. A drag that moves a row makes centres taken earlier stale.
    void drag(QPoint from, QPoint to) { test::windowtest::drag(scene(), from, to, Qt::LeftButton, 8); }
};

TEST_F(ProgramWindowProjectTree, TheTreeSelectsRenamesMovesAndHides)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString box = folder.filePath(QStringLiteral("box.stl"));
    // Three different sides, so the expected "20.0 x 10.0 x 5.0 mm" would also show two axes being
    // swapped.
    test::writeBoxStl(box.toStdString(), 0, 0, 0, 20, 10, 5);
    Seen seen;
    runSteps([&](TarnApplication& app) {
        ApplicationView& view = *app.view();
        TreeViewModel& tree = *app.qmlModels().treeViewModel();
        DesignProject& design = app.services().designProject();
        resizeWindow(1100, 760);
        seen.imported = importFiles({box});
        // Pages go by number: 0 shows the design objects, 1 the trays and 2 the G-code.
        showPageNumber(0);
        // The import's transform tool is ended as a person ends it: its panel stands over the tree.
        if (itemVisible(view, QStringLiteral("toolPanel"))) {
            clickItem(view, QStringLiteral("toolPanelClose"));
            test::waitFor([&] { return !itemVisible(view, QStringLiteral("toolPanel")); }, 5000);
            drawn();
        }
        std::vector<ProjectObject*> models = objectsOf(design, ProjectObjectType::Object);
        if (models.empty())
            return;
        // Bound to the object itself and not to a slot of the vector, so it stays good when models
        // is assigned again below.
        ProjectObject& first = *models.front();
        // Two separate things are asked: that the tree model has an item for the object, and that
        // the window shows its row.
        seen.rowOfImport = tree.findByPtr(&first) != nullptr && itemVisible(view, rowName(first));

        clickItem(view, rowName(first));
        drawn();
        seen.clickSelected = first.selected();
        SelectionInfoModel& info = *app.qmlModels().selectionInfoModel();
        seen.oneObjectText = info.selectionSize().toStdString();
        seen.infoShown = itemVisible(view, QStringLiteral("selectionInfo"));

        // A pasted copy has its row at once.
        app.onCopySelectedToClipBoard();
        app.onPasteSelectedFromClipboard();
        drawn();
        models = objectsOf(design, ProjectObjectType::Object);
        // The order of the two objects is not relied on: whichever is not the first one is the
        // copy. With a single object there is no copy, and the steps end.
        ProjectObject* copy = models.size() > 1 ? (models[0] == &first ? models[1] : models[0]) : nullptr;
        seen.pastedRowAtOnce = copy != nullptr && tree.findByPtr(copy) != nullptr;
        if (copy == nullptr)
            return;
        // A plain click comes first so that the Ctrl click has one selected row to add to, which
        // makes 2.
        clickItem(view, rowName(first));
        QTest::mouseClick(&view, Qt::LeftButton, Qt::ControlModifier, centreOf(view, rowName(*copy)));
        drawn();
        seen.ctrlSelected = int(design.selection(AllKinds).size());
        // Back to a plain click, so that the 2 counted after the Shift click is not left over from
        // the Ctrl click.
        clickItem(view, rowName(first));
        QTest::mouseClick(&view, Qt::LeftButton, Qt::ShiftModifier, centreOf(view, rowName(*copy)));
        drawn();
        seen.shiftSelected = int(design.selection(AllKinds).size());
        test::saveScreenshot(view.grabWindow(), "tree/tree-design.png");
        seen.twoObjectsText = info.selectionSize().toStdString();
        // The text follows a selected object while it moves.
        const glm::vec3 place = copy->transform().translation();
        copy->transform().setTranslation(place + glm::vec3(30.0f, 0.0f, 0.0f));
        drawn();
        // Only compared with the text taken before the move; no exact size is expected for the
        // pair.
        seen.movedText = info.selectionSize().toStdString();
        test::saveScreenshot(view.grabWindow(), "tree/selection-info.png");
        // Put back so that the steps below start from the place the copy was pasted at.
        copy->transform().setTranslation(place);
        drawn();

        // The eye hides the object in the view.
        clickItem(view, rowName(*copy, QStringLiteral(".eye")));
        drawn();
        seen.hiddenByEye = !copy->visible();
        // Object and row are both asked, so an eye that changed only one of them is noticed.
        seen.rowShowsHidden = !tree.findByPtr(copy)->visible();
        clickItem(view, rowName(*copy, QStringLiteral(".eye")));
        drawn();

        // Renaming: a typed name is taken, a colliding one refused.
        tree.activateRenaming(first);
        drawn();
        // Selects the old name in the editor, so the typed letters replace it instead of being
        // added to it.
        QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
        typeText(view, "Bracket");
        QTest::keyClick(&view, Qt::Key_Return);
        drawn();
        seen.renamed = first.name();
        tree.activateRenaming(*copy);
        drawn();
        QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
        typeText(view, "Bracket");
        QTest::keyClick(&view, Qt::Key_Return);
        drawn();
        seen.afterRefusal = copy->name();
        seen.stillRenaming = tree.findByPtr(copy) != nullptr && tree.findByPtr(copy)->rename();
        // A refused name leaves the editor open. It is closed here before rows are clicked again.
        QTest::keyClick(&view, Qt::Key_Escape);
        drawn();

        // A third object dragged onto a group moves into it with one undo step.
        clickItem(view, rowName(*copy));
        app.onCopySelectedToClipBoard();
        app.onPasteSelectedFromClipboard();
        drawn();
        ProjectObject* third = nullptr;
        for (ProjectObject* object : objectsOf(design, ProjectObjectType::Object))
            if (object != &first && object != copy)
                third = object;
        // Groups the copy with the first object, which leaves the third outside as the one to
        // drag.
        ProjectObject* group = app.services().projectOperations().groupObjects(ProjectObjectSet{copy}, &first);
        // Closes the grouping's own undo step, so that it cannot run together with the drags whose
        // steps are counted below.
        app.services().undoEngine().closePendingOperationGroup();
        drawn();
        if (third == nullptr || group == nullptr)
            return;
        // The import placed the model in a group of its own, beside which the new group sits: a
        // member of a group of two dropped on its sibling goes nowhere; dropped on the project it
        // leaves the group, and dropped on the new group it moves into it, each one undo step.
        UndoEngine& undo = app.services().undoEngine();
        ProjectObject* importGroup = third->parent();
        clickItem(view, rowName(*third));
        drawn();
        seen.draggable = tree.isSelectionDraggable();
        // Steps are counted as the growth of the undo stack: a stack of 7 that becomes 8 is one
        // step. A refused drop must leave the size as it was.
        std::size_t before = undo.undoStack().size();
        drag(centreOf(view, rowName(*third)), centreOf(view, rowName(*group)));
        seen.refusedKeptPlace = third->parent() == importGroup && undo.undoStack().size() == before;
        // The centres are worked out again for each drag, since a move changes where the rows
        // stand.
        drag(centreOf(view, rowName(*third)), centreOf(view, QStringLiteral("projectTreeView.Project")));
        seen.movedToProject = third->parent() == &design;
        // The count still starts from before the refused drag, so a step wrongly left by that one
        // would make this 2.
        seen.undoStepsOfMove = undo.undoStack().size() - before;
        before = undo.undoStack().size();
        drag(centreOf(view, rowName(*third)), centreOf(view, rowName(*group)));
        seen.movedIntoGroup = third->parent() == group;
        seen.undoStepsOfSecondMove = undo.undoStack().size() - before;
        app.onUndo();
        drawn();
        // One undo must take back the second move alone: the object returns to the project, not to
        // the group it was imported in.
        seen.moveUndone = third->parent() == &design;

        // The Prepare page: the removed flag of a tray's reference.
        showPageNumber(1);
        PrepareProject& prepare = app.services().prepareProject();
        PrinterObject* second = prepare.createNewTray(true, false, false);
        drawn();
        // A reference placed straight on a tray (the pasted pair came as a group).
        ProjectObject* placed = nullptr;
        // Only a reference whose direct parent is a tray will do, and the last one found is taken.
        for (ProjectObject* candidate : prepare.objectsOfType(ProjectObjectType::Reference, false))
            if (candidate->parent() != nullptr && candidate->parent()->objectType() == ProjectObjectType::Printer)
                placed = candidate;
        if (placed == nullptr || second == nullptr)
            return;
        ProjectObject& reference = *placed;
        // Project and trays are expanded before the tree is told of the project again, so that the
        // reference's row is not folded away when it is clicked.
        prepare.setExpanded(true);
        for (ProjectObject* tray : objectsOf(prepare, ProjectObjectType::Printer))
            tray->setExpanded(true);
        tree.onProjectCreated();
        drawn();
        test::saveScreenshot(view.grabWindow(), "tree/tree-prepare.png");
        // Unlike rowName this uses the name the tree displays, which need not be the object's own.
        // An object without a row gives an empty string, which ends the steps below.
        const auto rowOf = [&tree](const ProjectObject* object) {
            const TreeViewItem* item = tree.findByPtr(object);
            return item != nullptr ? QStringLiteral("projectTreeView.") + item->displayName() : QString();
        };
        for (const TreeViewItem* item : tree.items())
            seen.prepareRows.push_back(item->displayName().toStdString() + (item->hidden() ? " (folded)" : ""));
        seen.treePaused = tree.paused();
        seen.prepareRowsText = testing::PrintToString(seen.prepareRows);
        const QString referenceRow = rowOf(&reference);
        const QString secondRow = rowOf(second);
        if (referenceRow.isEmpty() || secondRow.isEmpty())
            return;
        // The removed flag: set, shown, cleared by the row's icon, and undone.
        auto* ref = dynamic_cast<ProjectObjectReference*>(&reference);
        // The row number is taken right before its use, as it holds only while the tree keeps its
        // order.
        const int row = tree.findByPtr(&reference) ? tree.findByPtr(&reference)->index().row() : -1;
        tree.toggleRemovedFlag(row);
        drawn();
        seen.removedFlagSet = ref != nullptr && ref->hasRemovedFlag();
        // Looked up again because the displayed name may have changed with the flag.
        const QString removedRow = rowOf(&reference);
        seen.removedRowShown = tree.findByPtr(&reference) != nullptr && tree.findByPtr(&reference)->removedFlag();
        clickItem(view, removedRow + QStringLiteral(".eye"));
        drawn();
        seen.removedFlagClearedByClick = ref != nullptr && !ref->hasRemovedFlag();
        app.onUndo();
        drawn();
        seen.removedFlagUndone = ref != nullptr && ref->hasRemovedFlag();
        // The toggle set the flag, the click cleared it and the first undo set it again. This
        // second undo takes back the toggle itself, so the colours below are compared without the
        // flag.
        app.onUndo();
        drawn();

        // Each colouring mode recolours the rows' swatches.
        ViewSettings& settings = *app.viewSettings();
        // The rows' swatches, and the models' own colours in the view, take the mode's colour.
        const auto swatchMatches = [&] {
            // Stops at the first mismatch. Each row's swatch must equal the mode's colour exactly,
            // while the objects' own colours are allowed a small difference.
            for (const TreeViewItem* item : tree.items()) {
                const ProjectObject& object = item->projectObject();
                const QColor shown = settings.objectDisplayColor(&object);
                if (item->iconBgColor() != shown)
                    return false;
                // For rows of other kinds, such as trays, only the swatch is compared.
                if (object.objectType() != ProjectObjectType::Reference && object.objectType() != ProjectObjectType::Object)
                    continue;
                const glm::vec4 own = object.colors().currentColor;
                const int channels[3] = {shown.red(), shown.green(), shown.blue()};
                // The float channel is cut to a whole number, so equal colours can differ by
                // rounding: 0.5 gives 127 where the shown colour may have 128. A difference of 2
                // still passes, 3 does not. Alpha is left out.
                for (int c = 0; c < 3; ++c)
                    if (std::abs(int(own[c] * 255.0f) - channels[c]) > 2) {
                        seen.colourMismatch = object.name() + " channel " + std::to_string(c);
                        return false;
                    }
            }
            // An empty tree counts as a failure, since the loop would have compared nothing.
            return !tree.items().empty();
        };
        // Read while the Prepare page is shown and put back before the page changes, because the
        // mode belongs to the settings of the current page.
        const ObjectColorDisplayMode prepareColours = settings.currentPageViewSettings().objectColorDisplayMode;
        settings.onObjectColorDisplayModeChanged(ObjectColorDisplayMode::StrategyColors);
        drawn();
        seen.strategySwatchMatches = swatchMatches();
        test::saveScreenshot(view.grabWindow(), "tree/colouring-strategy.png");
        settings.onObjectColorDisplayModeChanged(ObjectColorDisplayMode::HeadColors);
        drawn();
        seen.headSwatchMatches = swatchMatches();
        test::saveScreenshot(view.grabWindow(), "tree/colouring-heads.png");
        // The page's colouring, kept between runs, as it was.
        settings.onObjectColorDisplayModeChanged(prepareColours);
        showPageNumber(0);
        // No mode is set here: the rows are compared in whatever mode this page already has.
        seen.designSwatchMatches = swatchMatches();

        showPageNumber(2);
        seen.gcodeRows = tree.itemCount();
        test::saveScreenshot(view.grabWindow(), "tree/tree-gcode.png");
    });
    // None of these stops the test, so one run reports each step that went wrong.
    EXPECT_TRUE(seen.imported);
    EXPECT_TRUE(seen.rowOfImport) << "the command line's model has its row";
    EXPECT_TRUE(seen.clickSelected);
    EXPECT_EQ(seen.oneObjectText, "20.0 x 10.0 x 5.0 mm");
    EXPECT_TRUE(seen.infoShown);
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // text begins with these words. The sizes after them are printed on failure.
    EXPECT_EQ(seen.twoObjectsText.rfind("2 objects selected\n", 0), 0u) << seen.twoObjectsText;
    EXPECT_NE(seen.movedText, seen.twoObjectsText) << "the text follows the move";
    EXPECT_TRUE(seen.pastedRowAtOnce);
    EXPECT_EQ(seen.ctrlSelected, 2);
    EXPECT_EQ(seen.shiftSelected, 2);
    EXPECT_TRUE(seen.hiddenByEye);
    EXPECT_TRUE(seen.rowShowsHidden);
    EXPECT_EQ(seen.renamed, "Bracket");
    EXPECT_NE(seen.afterRefusal, "Bracket") << "a colliding name is refused";
    EXPECT_TRUE(seen.stillRenaming);
    EXPECT_FALSE(seen.treePaused);
    EXPECT_TRUE(seen.draggable);
    EXPECT_TRUE(seen.refusedKeptPlace) << "one of a group of two onto its sibling";
    EXPECT_TRUE(seen.movedToProject);
    EXPECT_TRUE(seen.movedIntoGroup);
    EXPECT_EQ(seen.undoStepsOfSecondMove, 1u);
    EXPECT_EQ(seen.undoStepsOfMove, 1u);
    EXPECT_TRUE(seen.moveUndone);
    EXPECT_TRUE(seen.removedFlagSet) << seen.prepareRowsText;
    EXPECT_TRUE(seen.removedRowShown);
    EXPECT_TRUE(seen.removedFlagClearedByClick);
    EXPECT_TRUE(seen.removedFlagUndone);
    EXPECT_TRUE(seen.strategySwatchMatches) << seen.colourMismatch;
    EXPECT_TRUE(seen.headSwatchMatches) << seen.colourMismatch;
    EXPECT_TRUE(seen.designSwatchMatches) << seen.colourMismatch;
    // A lower bound: the project's row and at least one more.
    EXPECT_GE(seen.gcodeRows, 2) << "the project and its trays";
}

} // namespace
} // namespace tarn::app::treerun
