// The ribbons of the design, prepare and G-code pages in the program's window: every tool button
// switches its tool, the G-code page's printer list follows the trays, and what the user pinned and
// checked comes back in the next run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <QFile>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <glm/vec3.hpp>

#include "tarnAppCore/application/AppFileOperations.h"
#include "app/AppTestSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/application/FileDialog.h"
#include "tarnAppCore/objectTools/RectangleSelectionTool.h"
#include "tarnAppCore/application/RibbonPageEntries.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "app/SceneWindowSupport.h"
#include "app/ProgramWindowFixture.h"
#include "app/WindowTestSupport.h"
#include "mesh/AABBox3.h"
#include "mesh/PrimitiveFactory.h"
#include "render/scene/meshes/GraphMesh.h"
#include "render/support/GLTestContext.h"
#include "tarnAppCore/gcodePreview/GCodeHandler.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/GCodePrinterHandler.h"
#include "tarnAppCore/project/GCodeProject.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/ProjectObjectReference.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/propertyItems/PropertyItem.h"
#include "tarnAppCore/qmlModels/AppQmlModels.h"
#include "tarnAppCore/qmlModels/MenuCheckboxItem.h"
#include "tarnAppCore/qmlModels/MenuItem.h"
#include "tarnAppCore/qmlModels/MenuItemModelWrapper.h"
#include "tarnAppCore/qmlModels/PageNavModel.h"
#include "tarnAppCore/qmlModels/RibbonEntries.h"
#include "tarnAppCore/qmlModels/RibbonGroupModel.h"
#include "tarnAppCore/qmlModels/RibbonModel.h"
#include "tarnAppCore/qmlModels/RibbonToolButton.h"
#include "tarnAppCore/tasks/AsyncTaskManager.h"
#include "tarnAppCore/tasks/AsyncTaskProgressBar.h"
#include "tarnAppCore/tasks/MessagePopupModel.h"
#include "tarnAppCore/tools/TarnTool.h"
#include "tarnAppCore/tools/ToolApplyMode.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::app::ribboncontentsrun {
namespace {

using windowtest::clickItem;
using windowtest::itemRect;
using windowtest::itemVisible;

// Until QML has laid out what changed, queued commands have run and the window has drawn it.
void ribbonContentsSettle(ApplicationView& view)
{
    windowtest::settleWindow(view);
}

void ribbonContentsPlaceWindow(ApplicationView& view)
{
    // The size is fixed because later steps work in pixels: the rectangle drag starts and ends at
    // set distances from the edges of the 3D view, and a much smaller window would leave it little
    // or no area.
    windowtest::placeWindow(view, QRect(0, 0, 1280, 900));
}

bool ribbonContentsShowPage(TarnApplication& app, int page)
{
    // Pages are numbered 0 for design, 1 for prepare and 2 for G-code. The switch is awaited for
    // up to five seconds and the window then settles whether or not the page came, so the return
    // value is the one sign of a timeout.
    app.setActivePageNumber(page);
    const bool shown = test::waitFor([&] { return app.activePage() == page; }, 5000);
    ribbonContentsSettle(*app.view());
    return shown;
}

// Ends the program through its close question, answered with its first button (the project is
// left unsaved).
void ribbonContentsClose(TarnApplication& app, ApplicationView& view)
{
    // The popup handler has to be in place before the close button is clicked, because that click
    // is what brings up the question.
    windowtest::onEveryPopup(app, [&app, &view] {
        clickItem(view, QStringLiteral("messagePopupButton0"));
        // A fallback for a close that hangs: if the program still runs five seconds after the
        // answer, the popup gets the return code -1 and the program is told to quit. The timer is
        // bound to app, so it is dropped when app is destroyed first.
        QTimer::singleShot(5000, &app, [&app] {
            app.messagePopup().setReturnCode(-1);
            windowtest::quitProgram();
        });
    });
    clickItem(view, QStringLiteral("windowButton_close"));
}

// Collects the tool buttons in ribbon order by going through the groups, which sit in the ribbon
// as wrapped menu models. Rows and entries of another type fail their cast and are skipped. The
// order matters to the caller, which leaves a group in the scene for a later ungroup button.
DynamicArray<RibbonToolButton*> ribbonContentsButtons(RibbonModel& ribbon)
{
    DynamicArray<RibbonToolButton*> buttons;
    for (MenuItem* row : ribbon.items())
        if (auto* wrapper = qobject_cast<MenuItemModelWrapper*>(row))
            if (auto* group = qobject_cast<RibbonGroupModel*>(wrapper->menuModel()))
                for (MenuItem* entry : group->items())
                    if (auto* button = qobject_cast<RibbonToolButton*>(entry))
                        buttons.push_back(button);
    return buttons;
}

// The ribbon band scrolled back to its first group (the band keeps its place between pages).
void ribbonContentsScrollRibbonHome(ApplicationView& view)
{
    // The flickable is recognised by its class name at run time, since Qt has no public header for
    // that class. Without a band or a flickable child nothing happens.
    if (QQuickItem* band = view.findQmlItem(QStringLiteral("ribbonBar"), nullptr))
        for (QQuickItem* child : band->childItems())
            if (child->inherits("QQuickFlickable"))
                child->setProperty("contentX", 0.0);
}

// A box of 20 mm on the tray, its child.
ProjectObject* ribbonContentsBoxOn(PrinterObject& tray, const std::string& name)
{
    // The parent is set last, so the tray receives an object that already has its name, role, mesh
    // and position.
    auto* object = new ProjectObject();
    object->setName(name);
    object->setRole("Contour");
    object->setMesh(std::make_shared<_3d::GraphMesh<float>>(std::move(*PrimitiveFactory<float>::createCuboid(20, 20, 20))));
    const AABBox3T<float> volume = tray.printableVolume();
    const glm::vec3 centre = (volume.min + volume.max) * 0.5f;
    // Here y is the height: 10 is half of the box's 20 mm, while x and z are the middle of the
    // printable volume. A volume from 0 to 200 in x, for example, puts the box at x = 100.
    object->transform().setTranslation(glm::vec3(centre.x, 10.0f, centre.z));
    object->setParent(&tray);
    return object;
}

// A one-shot command runs once per click and ends at once; the others stay active with their
// panel until clicked again.
struct RibbonContentsToolRun {
    std::string id;
    // Taken from the type of the button's tool and later compared with a list written out by hand
    // in the test.
    bool oneShot = false;
    bool enabled = false;
    // Printers after the click minus printers before it, read before the click's step is undone.
    // Adding a tray to a project with one gives 2 - 1 = 1.
    int trayCountChange = 0;
    int dialogs = 0;
    // This field, the panel's visibility and title and the deactivation count are filled for tools
    // that stay active. For a one-shot command they keep their defaults and are not checked.
    bool activated = false;
    bool panelShown = false;
    QString panelTitle;
    QString viewName;
    // The number of log lines the click added, not the total in the log, so earlier activations of
    // the same tool do not count.
    int activationLogs = 0;
    bool deactivated = false;
    bool panelHidden = false;
    int deactivationLogs = 0;
};

// Filled while the program runs and checked after it has ended. The flags start as false, so a
// step that was skipped, for example because a button was not found, fails its expectation instead
// of passing unnoticed.
struct RibbonContentsToolsSeen {
    bool imported = false;
    std::vector<RibbonContentsToolRun> runs;
    bool moved = false;
    bool movedBackOnUncheck = false;
    bool noStepOnUncheck = false;
    bool removedLeftOut = false;
    bool keptSelected = false;
};

// The tool buttons and the G-code page's printer list need no start of their own.
class ProgramRibbonContentsShared : public test::ProgramWindowTest {};

// A left drag of the rectangle selection tool over the 3D view below the tool panel, where the
// tray's middle is, waiting for the tool to see its press and then its release.
void ribbonContentsDragOverTheView(ApplicationView& view, const RectangleSelectionTool& tool)
{
    const QRect region = test::sceneRegion(view);
    // The corners are set in from the edges of the view. For a view of 1000 by 800 pixels at the
    // origin, right() is 999 and bottom() is 799, so the drag runs from (300, 240) to (969, 649).
    const QRect area(QPoint(region.left() + 300, region.top() + 240), QPoint(region.right() - 30, region.bottom() - 150));
    QTest::mouseMove(&view, area.topLeft(), 5);
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, area.topLeft(), 20);
    // The way is split into ten moves so that the tool sees a drag and not a jump. Multiplying
    // before dividing makes the tenth move land exactly on the bottom right corner, where the
    // button is released.
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(&view, area.topLeft() + (area.bottomRight() - area.topLeft()) * step / 10, 15);
    // The release is held back until the tool reports that it is selecting; sent earlier, it could
    // arrive before the press was handled. A timeout is not reported here but shows in the
    // selection the caller checks.
    test::waitFor([&] { return tool.selecting(); }, 30000);
    ribbonContentsSettle(view);
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, area.bottomRight(), 20);
    test::waitFor([&] { return !tool.selecting(); }, 30000);
    ribbonContentsSettle(view);
}

// Every tool button of the design and prepare pages, clicked on and off in the window.
TEST_F(ProgramRibbonContentsShared, EveryToolButtonSwitchesItsTool)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString box = folder.path() + QStringLiteral("/box.stl");
    test::writeBoxStl(box.toStdString(), 0, 0, 0, 20, 20, 20);
    const QString second = folder.path() + QStringLiteral("/second.stl");
    // This box spans 40 to 60 in x and the first one 0 to 20, so the two leave a gap of 20 mm and
    // stay separate objects.
    test::writeBoxStl(second.toStdString(), 40, 0, 0, 60, 20, 20);
    RibbonContentsToolsSeen seen;
    windowtest::RunLog log;
    // The import's file dialog is answered as cancelled, and counted.
    int dialogRequests = 0;
    setFileDialogHandler([&dialogRequests](const FileDialogRequest&) {
        ++dialogRequests;
        return QStringList();
    });
    // The steps run inside the program and write into seen, log and dialogRequests by reference.
    // The expectations follow after it has ended, so a failed check cannot leave the program
    // running.
    runSteps([&](TarnApplication& app) {
        importFiles({box});
        ApplicationView& view = *app.view();
        // The log must be attached before the first tool is clicked, because the runs are judged
        // by the lines counted in it.
        log.attach();
        // A question a tool asks is answered with its second button, a message with its only one.
        auto answer = [&view] {
            clickItem(view, itemVisible(view, QStringLiteral("messagePopupButton1"))
                                ? QStringLiteral("messagePopupButton1")
                                : QStringLiteral("messagePopupButton0"));
        };
        // Installed before the second import and left in place for all the tools, so that a
        // question does not block the steps that follow.
        windowtest::onEveryPopup(app, answer);
        ribbonContentsPlaceWindow(view);
        // A second object, imported on its own, so that grouping is offered.
        app.fileOperations().importModels({second.toStdString()});
        // Two waits in a row: the first import must succeed, then the design project must hold
        // exactly two objects with no import pending. The second wait may take two minutes.
        seen.imported = windowtest::waitForImportedModels(app) && test::waitFor([&app] {
            return app.services().designProject().objectsOfType(ProjectObjectType::Object, false).size() == 2
                   && app.fileOperations().pendingImports().empty();
        }, 120000);
        PageNavModel& pages = app.qmlModels().pageNavModel();
        // The commands' selection: both objects; on the prepare page two boxes of the tray's
        // own, since a tray can be neither deleted nor grouped and references not grouped.
        auto selectObjects = [&app](int page) {
            // On the design page everything is selected. On the prepare page the old selection is
            // cleared first, since leftover trays or references would switch off commands that the
            // test expects to be enabled.
            if (page == 0) {
                app.onSelectAll();
                return;
            }
            app.onDeselectAll();
            for (ProjectObject* object :
                 app.services().prepareProject().objectsOfType(ProjectObjectType::Object, false))
                object->setSelected(true);
        };
        for (int page : {0, 1}) {
            ribbonContentsShowPage(app, page);
            if (page == 1)
                if (auto* tray = dynamic_cast<PrinterObject*>(
                        app.services().prepareProject().objectsOfType(ProjectObjectType::Printer, false).front())) {
                    // The boxes have to exist before selectObjects runs for this page, because it
                    // looks up the project's objects at the time of the call.
                    ribbonContentsBoxOn(*tray, "Tray box");
                    ribbonContentsBoxOn(*tray, "Other tray box");
                }
            RibbonModel& ribbon = *pages.ribbon(PageType::Type(page));
            // Whatever start-up chose ends first.
            ribbon.stopActiveTool(ToolApplyMode::Apply);
            // Selecting comes after the active tool has been stopped and before the first button
            // is read, as each run records whether its button is enabled with this selection.
            selectObjects(page);
            ribbonContentsScrollRibbonHome(view);
            ribbonContentsSettle(view);
            test::saveScreenshot(view.grabWindow(), page == 0 ? "ribbons/design-ribbon.png" : "ribbons/prepare-ribbon.png");
            UndoEngine& undo = app.services().undoEngine();
            PrepareProject& prepare = app.services().prepareProject();
            for (RibbonToolButton* button : ribbonContentsButtons(ribbon)) {
                RibbonContentsToolRun run;
                run.id = button->objectName().toStdString();
                run.viewName = button->viewName();
                // The tool's type decides which of the two paths below is taken: one click for an
                // event tool, a click on and a click off for the others.
                run.oneShot = dynamic_cast<EventTool*>(button->tool()) != nullptr;
                run.enabled = button->enabled();
                const std::string toolId = button->tool()->id();
                if (run.oneShot) {
                    // One click runs the command once; the button does not stay checked.
                    const std::string event = "EventTool::onActivated(): " + toolId;
                    // Counts are noted before the click and subtracted afterwards. If the log
                    // already holds three such lines and the click adds one, the run records 4 - 3
                    // = 1.
                    const int eventsBefore = log.count(event);
                    const int dialogsBefore = dialogRequests;
                    const int traysBefore = int(prepare.objectsOfType(ProjectObjectType::Printer, false).size());
                    // Work still pending from an earlier tool is closed into its own step before
                    // the stack is measured. Otherwise it could be counted as a step of this click
                    // and undone in its place.
                    undo.closePendingOperationGroup();
                    const std::size_t steps = undo.undoStack().size();
                    clickItem(view, button->objectName());
                    // The result of the wait is not used. The fields set below read the state
                    // again, so a command that did not run or did not end shows up in them.
                    test::waitFor([&] { return log.count(event) > eventsBefore && !button->active(); }, 5000);
                    ribbonContentsSettle(view);
                    run.activationLogs = log.count(event) - eventsBefore;
                    run.deactivated = !button->active() && !button->checked();
                    run.panelHidden = !itemVisible(view, QStringLiteral("toolPanel"));
                    // Read before the undo below, which would take an added tray away again and
                    // bring the change back to 0.
                    run.dialogs = dialogRequests - dialogsBefore;
                    run.trayCountChange =
                        int(prepare.objectsOfType(ProjectObjectType::Printer, false).size()) - traysBefore;
                    // The scene goes back for the next tools; a group stays for the ungroup to undo.
                    undo.closePendingOperationGroup();
                    const QString name = button->ribbonItem().name();
                    // An undo is due only if the click added a step. With 4 steps before and 5
                    // after, the last one is undone; a cancelled import leaves 4, and an undo
                    // would then take back something older.
                    if (undo.undoStack().size() > steps && name != QStringLiteral("Group")
                        && name != QStringLiteral("Ungroup")) {
                        app.onUndo();
                        ribbonContentsSettle(view);
                        // The selection is made again after the undo, because the next button
                        // needs it in order to be enabled.
                        selectObjects(page);
                        ribbonContentsSettle(view);
                    }
                    seen.runs.push_back(run);
                    continue;
                }
                const std::string activation = "TarnTool::onActivated(): " + toolId;
                const std::string deactivation = "TarnTool::onDeactivated(): " + toolId;
                const int activatedBefore = log.count(activation);
                const int deactivatedBefore = log.count(deactivation);
                clickItem(view, button->objectName());
                // Both signs are awaited together, since the tool can be active before QML has
                // shown its panel.
                test::waitFor([&] { return button->active() && itemVisible(view, QStringLiteral("toolPanel")); }, 5000);
                ribbonContentsSettle(view);
                run.activated = button->active() && button->checked();
                run.panelShown = itemVisible(view, QStringLiteral("toolPanel"));
                // The title is read while the panel is open and is later compared with the
                // button's view name. If the title item is not found, the text stays empty.
                if (QQuickItem* title = view.findQmlItem(QStringLiteral("toolPanelTitle"), nullptr))
                    run.panelTitle = title->property("text").toString();
                // Counted before the second click, so the number covers switching on alone.
                // Deactivations are counted after that click.
                run.activationLogs = log.count(activation) - activatedBefore;
                clickItem(view, button->objectName());
                // The tool must have ended and its panel must be gone before the next button is
                // clicked; a panel still open could be taken for that of the next tool.
                test::waitFor([&] { return !button->active() && !itemVisible(view, QStringLiteral("toolPanel")); }, 5000);
                run.deactivated = !button->active() && !button->checked();
                run.panelHidden = !itemVisible(view, QStringLiteral("toolPanel"));
                run.deactivationLogs = log.count(deactivation) - deactivatedBefore;
                seen.runs.push_back(run);
            }
        }

        // Unchecking the button ends the tool without its pending work: a move typed with auto
        // apply off goes back and leaves no step.
        ribbonContentsShowPage(app, 0);
        RibbonModel& design = *pages.ribbon(PageType::Design);
        RibbonToolButton* move = design.findToolButtonByToolItemName(QStringLiteral("Move"));
        ProjectObject* object = nullptr;
        // The loop does not stop at the first hit, so the last object that has a mesh is used.
        for (ProjectObject* candidate : app.services().designProject().objectsOfType(ProjectObjectType::Object, false))
            if (candidate->mesh() != nullptr)
                object = candidate;
        if (move != nullptr && object != nullptr) {
            // One object alone is selected, so its position is enough to show both the move and
            // its return.
            app.onDeselectAll();
            object->setSelected(true);
            clickItem(view, move->objectName());
            test::waitFor([&] { return move->active(); }, 5000);
            ribbonContentsSettle(view);
            TarnTool& tool = *move->tool();
            const glm::vec3 before = object->transform().translation();
            // The step count is taken once the tool is active, so a step made by switching it on
            // would not be blamed on unchecking it.
            const std::size_t steps = app.services().undoEngine().undoStack().size();
            // Auto apply has to be off before the value changes, so that the move is still pending
            // when the button is unchecked.
            if (PropertyItem* autoApply = tool.propertyItem(QStringLiteral("AutoApply")))
                autoApply->setValue(false);
            // The 15 is added to the value the property holds, so the test does not depend on that
            // value being zero.
            if (PropertyItem* x = tool.propertyItem(QStringLiteral("XMovement")))
                x->setValue(x->value().toDouble() + 15.0);
            ribbonContentsSettle(view);
            // More than 1 mm counts as moved, well below the 15 asked for. The return is held to a
            // thousandth, which leaves room for float rounding.
            seen.moved = std::abs(object->transform().translation().x - before.x) > 1.0f;
            clickItem(view, move->objectName());
            test::waitFor([&] { return !move->active(); }, 5000);
            ribbonContentsSettle(view);
            seen.movedBackOnUncheck = std::abs(object->transform().translation().x - before.x) < 1e-3f;
            seen.noStepOnUncheck = app.services().undoEngine().undoStack().size() == steps;
        }

        // The prepare page's rectangle selection leaves a removed reference out.
        ribbonContentsShowPage(app, 1);
        RibbonModel& prepareRibbon = *pages.ribbon(PageType::Prepare);
        RibbonToolButton* rectangle = prepareRibbon.findToolButtonByToolItemName(QStringLiteral("RectangleSelection"));
        ProjectObjectReference* reference = nullptr;
        for (ProjectObject* candidate : app.services().prepareProject().objectsOfType(ProjectObjectType::Reference, false))
            if (auto* found = dynamic_cast<ProjectObjectReference*>(candidate))
                reference = found;
        auto* rectangleTool = rectangle != nullptr ? dynamic_cast<RectangleSelectionTool*>(rectangle->tool()) : nullptr;
        if (rectangleTool != nullptr && reference != nullptr) {
            // In the middle of its tray, which the drag covers wherever the packing put it.
            glm::vec3 middle = reference->transform().translation();
            // The height y is kept; x and z become 0, the middle of the tray, as the position is
            // relative to the tray.
            middle.x = 0.0f;
            middle.z = 0.0f;
            reference->transform().setTranslation(middle);
            app.onDeselectAll();
            // The flag is set after the selection is cleared and before the drag, so a reference
            // found selected afterwards can only have been picked by that drag.
            reference->setRemovedFlag(true);
            clickItem(view, rectangle->objectName());
            test::waitFor([&] { return rectangle->active(); }, 5000);
            ribbonContentsSettle(view);
            ribbonContentsDragOverTheView(view, *rectangleTool);
            seen.removedLeftOut = !reference->selected();
            reference->setRemovedFlag(false);
            // The same drag without the flag is the control. It proves that the rectangle covers
            // the reference; without it, the first check would also pass for a drag that missed.
            ribbonContentsDragOverTheView(view, *rectangleTool);
            seen.keptSelected = reference->selected();
            clickItem(view, rectangle->objectName());
            test::waitFor([&] { return !rectangle->active(); }, 5000);
        }
    });
    ASSERT_TRUE(seen.imported);
    EXPECT_TRUE(seen.removedLeftOut) << "a removed reference is never selected";
    EXPECT_TRUE(seen.keptSelected) << "the same reference without the flag is";
    setFileDialogHandler([](const FileDialogRequest&) { return QStringList(); });
    // Every entry of both pages, each once.
    std::vector<std::string> expected;
    for (const auto* table : {&designRibbonEntries(), &prepareRibbonEntries()})
        for (const RibbonPageEntry& entry : *table)
            expected.push_back(entry.id);
    std::vector<std::string> clicked;
    for (const RibbonContentsToolRun& run : seen.runs)
        clicked.push_back(run.id);
    // Both lists are sorted because click order and table order may differ. Repeated ids are kept,
    // so a button clicked twice or left out makes the lists differ.
    std::sort(expected.begin(), expected.end());
    std::sort(clicked.begin(), clicked.end());
    EXPECT_EQ(clicked, expected);
    // The comparison above cannot notice an entry missing from both the tables and the ribbon, so
    // the total is fixed here. Adding or removing an entry means changing this number.
    EXPECT_EQ(expected.size(), 52u);
    // Written out by hand, so that a tool changing between one-shot and staying active fails the
    // test. A new one-shot command has to be added here.
    const std::vector<std::string> oneShots = {
        "Design.ImportModelTool",  "Design.DeleteObjectTool",  "Design.GroupTool",          "Design.UngroupTool",
        "Design.DecomposeTool",    "Design.SurfaceEraserTool", "Prepare.ImportModelTool",  "Prepare.DeleteObjectTool",  "Prepare.GroupTool",
        "Prepare.UngroupTool",     "Prepare.AddTrayTool",      "Prepare.ArrangeObjectsTool", "Prepare.GeneratePillarTool"};
    for (const RibbonContentsToolRun& run : seen.runs) {
        SCOPED_TRACE(run.id);
        EXPECT_EQ(run.oneShot, std::find(oneShots.begin(), oneShots.end(), run.id) != oneShots.end());
        EXPECT_TRUE(run.enabled) << "the selection allows every command";
        EXPECT_EQ(run.activationLogs, 1) << "one click, one run";
        EXPECT_TRUE(run.deactivated);
        EXPECT_TRUE(run.panelHidden);
        if (!run.oneShot) {
            EXPECT_TRUE(run.activated);
            EXPECT_TRUE(run.panelShown);
            EXPECT_EQ(run.panelTitle, run.viewName);
            EXPECT_EQ(run.deactivationLogs, 1);
        }
        // The id is searched for a part of the name, so that it matches the import button of both
        // pages.
        const bool import = run.id.find("ImportModelTool") != std::string::npos;
        EXPECT_EQ(run.dialogs, import ? 1 : 0) << "the import asks for files once";
        EXPECT_EQ(run.trayCountChange, run.id == "Prepare.AddTrayTool" ? 1 : 0);
    }
    EXPECT_TRUE(seen.moved) << "the typed move shows at once";
    EXPECT_TRUE(seen.movedBackOnUncheck) << "unchecking discards the pending move";
    EXPECT_TRUE(seen.noStepOnUncheck);
}

// The trays and the printer list are copied at each stage as plain names, so they can be compared
// after the program and its objects are gone.
struct RibbonContentsPrintersSeen {
    bool sliced = false;
    QStringList trays;
    QStringList listedAfterSlice;
    bool bothShown = false;
    bool secondChosen = false;
    bool secondShown = false;
    QStringList listedAfterUndo;
    QStringList listedAfterRedo;
    QStringList traysAfterRename;
    QStringList listedAfterRename;
};

// The names come in the project's own order, unsorted.
QStringList ribbonContentsTrayNames(PrepareProject& prepare)
{
    QStringList names;
    for (ProjectObject* object : prepare.objectsOfType(ProjectObjectType::Printer, false))
        names << QString::fromStdString(object->name());
    return names;
}

QStringList ribbonContentsListed(RibbonModel& ribbon)
{
    QStringList names;
    // Without a group called Printers the result is an empty list, which then fails the comparison
    // with the trays.
    if (RibbonGroupModel* group = ribbon.ribbonGroupModelByCategory(QStringLiteral("Printers")))
        for (MenuItem* entry : group->items())
            names << entry->viewName();
    return names;
}

// A second tray, added as an undoable step, is listed after the next slice; undo, redo and a
// rename keep the list equal to the trays, and choosing a printer there shows its G-code.
TEST_F(ProgramRibbonContentsShared, ThePrinterListFollowsTheTrays)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString box = folder.path() + QStringLiteral("/box.stl");
    test::writeBoxStl(box.toStdString(), 0, 0, 0, 20, 20, 20);
    RibbonContentsPrintersSeen seen;
    runSteps([&](TarnApplication& app) {
        importFiles({box});
        ApplicationView& view = *app.view();
        ribbonContentsPlaceWindow(view);
        windowtest::waitForImportedModels(app);
        PrepareProject& prepare = app.services().prepareProject();
        RibbonModel& ribbon = *app.qmlModels().pageNavModel().ribbon(PageType::GCode);
        ribbonContentsShowPage(app, 1);
        PrinterObject* second = prepare.createNewTray(true, false, true);
        // Closing the group ends the tray's step here, so the single undo further down takes back
        // the tray.
        app.services().undoEngine().closePendingOperationGroup();
        // The new tray needs an object of its own, since the test later expects its printer to
        // have a G-code.
        ribbonContentsBoxOn(*second, "Second box");
        ribbonContentsSettle(view);
        seen.trays = ribbonContentsTrayNames(prepare);
        seen.sliced = windowtest::sliceFromPreparePage(app, view);
        ribbonContentsSettle(view);
        seen.listedAfterSlice = ribbonContentsListed(ribbon);
        // The items in the window are found by the tray's name: a tray called "A" has the item
        // "GCodePrinterItem_A".
        const QString secondItem = QStringLiteral("GCodePrinterItem_") + QString::fromStdString(second->name());
        seen.bothShown = !itemRect(view, secondItem).isEmpty()
                         && !itemRect(view, QStringLiteral("GCodePrinterItem_") + seen.trays.front()).isEmpty();
        test::saveScreenshot(view.grabWindow(), "ribbons/gcode-ribbon.png");
        clickItem(view, secondItem);
        ribbonContentsSettle(view);
        GCodePrinterHandler& printers = app.services().gcodeProject().printerHandler();
        // The handler must point to the very tray created above; comparing addresses rules out
        // another tray with the same name.
        seen.secondChosen = printers.activePreparePrinter() == second;
        const PrinterData* record = printers.printerByPreparePrinter(*second);
        // Three things must agree: the record belonging to the tray is the active one, it has a
        // G-code, and that same G-code is the one being shown.
        seen.secondShown = record != nullptr && record == printers.activePrinter() && record->gcode != nullptr
                           && printers.activeGCode() == record->gcode;

        // The tray's step undone and redone on the G-code page.
        app.onUndo();
        // From here on the trays are looked up in the project again, and the pointer to the second
        // one is no longer used.
        ribbonContentsSettle(view);
        seen.listedAfterUndo = ribbonContentsListed(ribbon);
        app.onRedo();
        ribbonContentsSettle(view);
        seen.listedAfterRedo = ribbonContentsListed(ribbon);

        // A tray renamed on the prepare page is listed by its new name on the G-code page.
        ribbonContentsShowPage(app, 1);
        // The first tray keeps its name. With the two trays here, exactly one is renamed, so the
        // names stay distinct.
        for (ProjectObject* tray : prepare.objectsOfType(ProjectObjectType::Printer, false))
            if (tray != prepare.objectsOfType(ProjectObjectType::Printer, false).front())
                tray->setName("Renamed tray");
        // Read after the renaming and before the page changes, so it is what the G-code page must
        // pick up.
        seen.traysAfterRename = ribbonContentsTrayNames(prepare);
        ribbonContentsShowPage(app, 2);
        seen.listedAfterRename = ribbonContentsListed(ribbon);
        // The list is in name order.
        seen.traysAfterRename.sort();
    });
    ASSERT_TRUE(seen.sliced);
    // The start-up tray and the one created by the test. Stopping here keeps the front() call
    // below from reading an empty list.
    ASSERT_EQ(seen.trays.size(), 2);
    // Order counts in this comparison, and the trays stand here in the project's order.
    EXPECT_EQ(seen.listedAfterSlice, seen.trays) << "the new tray is listed after the slice";
    EXPECT_TRUE(seen.bothShown);
    EXPECT_TRUE(seen.secondChosen);
    EXPECT_TRUE(seen.secondShown) << "the chosen printer's G-code is shown";
    EXPECT_EQ(seen.listedAfterUndo, QStringList{seen.trays.front()});
    EXPECT_EQ(seen.listedAfterRedo, seen.trays);
    EXPECT_EQ(seen.traysAfterRename.size(), 2);
    EXPECT_EQ(seen.listedAfterRename, seen.traysAfterRename);
}

struct RibbonContentsFirstRun {
    bool imported = false;
    bool popupShown = false;
    bool unpinned = false;
    bool unpinnedHidden = false;
    bool travelsBefore = false;
    bool travelsAfterClick = false;
    // No coloring was read yet; -1 makes the check fail if the steps end before reaching it.
    int coloring = -1;
};

struct RibbonContentsSecondRun {
    // Starts as true, the opposite of what is expected, so that a Scale entry that is not found
    // fails the test. The other fields start as false for the same reason.
    bool scalePinned = true;
    bool scaleHidden = false;
    bool movePinned = false;
    bool travelsChecked = false;
    bool handlerTravels = false;
    bool speedChecked = false;
};

// The pin of a tool taken off in its group's popup and a G-code check box and colouring clicked,
// the program closed through its question and started again in the same data folder.
TEST(ProgramRibbonContents, PinnedAndCheckedStatesSurviveARestart)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString gcodeFile = folder.path() + QStringLiteral("/one-layer.gcode");
    {
        // The inner block destroys the file object, which closes the file and writes out its
        // buffer before the program reads it.
        QFile out(gcodeFile);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // One layer at 0.2 mm with two printed lines of 40 mm at different feed rates, F1200 and
        // F600. The moves without an E value are travels. E is absolute after M82, so E2 followed
        // by E4 extrudes 2 mm for each line.
        out.write("G28\nG90\nM82\nG1 Z0.2 F3000\nG1 X150 Y150 F6000\nG1 X190 Y150 E2 F1200\nG1 X150 Y160 F9000\n"
                  "G1 X190 Y160 E4 F600\n");
    }
    RibbonContentsFirstRun first;
    const int firstStatus = windowtest::runWithArguments({}, [&](TarnApplication& app) {
        // A zero timer fires once the event loop runs, so the steps start after this callback has
        // returned and can wait for the window and close the program.
        QTimer::singleShot(0, &app, [&] {
            ApplicationView& view = *app.view();
            ribbonContentsPlaceWindow(view);
            ribbonContentsShowPage(app, 0);
            RibbonModel& design = *app.qmlModels().pageNavModel().ribbon(PageType::Design);
            clickItem(view, QStringLiteral("ribbon.Transformation.categoryArea"));
            // The pin button belongs to the group's popup, so its being visible shows that the
            // popup is open and can be clicked.
            first.popupShown = test::waitFor(
                [&] { return itemVisible(view, QStringLiteral("ribbonGroupPopup.pin.Design.ScaleTool")); }, 5000);
            ribbonContentsSettle(view);
            clickItem(view, QStringLiteral("ribbonGroupPopup.pin.Design.ScaleTool"));
            ribbonContentsSettle(view);
            MenuItem* scale = design.findItemByName(QStringLiteral("Scale"));
            // The pin is read from the model, while the check after the popup closes looks at the
            // window, so both sides are covered.
            first.unpinned = scale != nullptr && !ribbonItemOf(scale)->pinned();
            test::saveScreenshot(view.grabWindow(), "ribbons/pinned-tool.png");
            // The popup is closed before the band is measured.
            QTest::keyClick(&view, Qt::Key_Escape);
            ribbonContentsSettle(view);
            // The band lays itself out again once the popup has closed.
            first.unpinnedHidden = test::waitFor(
                [&] { return itemRect(view, QStringLiteral("Design.ScaleTool")).width() == 0; }, 5000);

            // The G-code page's entries act while it shows a G-code.
            GCodeHandler& handler = app.services().gcodeProject().handler();
            app.importGCodeAsync(gcodeFile.toStdString(), false);
            // The import runs in the background. It counts as finished when the G-code page is
            // active, a G-code is loaded and the progress bar is gone; clicking earlier could
            // reach a window that is still changing.
            first.imported = test::waitFor(
                [&] { return app.activePage() == 2 && handler.hasActiveGCode() && !app.asyncTaskManager().progressBar().showProgress(); },
                60000);
            ribbonContentsSettle(view);
            // The value before the click is kept, so the test asks for a change and does not
            // depend on whether travels are shown by default.
            first.travelsBefore = handler.showTravels();
            clickItem(view, QStringLiteral("GCodeShowTravels"));
            ribbonContentsSettle(view);
            first.travelsAfterClick = handler.showTravels();
            clickItem(view, QStringLiteral("GCodeColorsSpeed"));
            ribbonContentsSettle(view);
            first.coloring = static_cast<int>(handler.coloringType());
            // The close comes last, after the clicks have taken effect, so the second run starts
            // from the final states.
            ribbonContentsClose(app, view);
        });
    });
    EXPECT_EQ(firstStatus, 0);
    // The second run would prove nothing if the pin or the G-code entries had never been reached,
    // so the test stops here.
    ASSERT_TRUE(first.popupShown);
    ASSERT_TRUE(first.imported);
    EXPECT_TRUE(first.unpinned);
    EXPECT_TRUE(first.unpinnedHidden) << "an unpinned tool takes no room in the band";
    EXPECT_NE(first.travelsAfterClick, first.travelsBefore);
    EXPECT_EQ(first.coloring, static_cast<int>(slicer::GCodeDataType::Speed));

    RibbonContentsSecondRun second;
    const int secondStatus = windowtest::runWithArguments({}, [&](TarnApplication& app) {
        QTimer::singleShot(0, &app, [&] {
            ApplicationView& view = *app.view();
            ribbonContentsPlaceWindow(view);
            ribbonContentsShowPage(app, 0);
            RibbonModel& design = *app.qmlModels().pageNavModel().ribbon(PageType::Design);
            // The states are read right after the start and nothing is clicked before the close,
            // so what is found can only come from start-up.
            if (MenuItem* scale = design.findItemByName(QStringLiteral("Scale")))
                second.scalePinned = ribbonItemOf(scale)->pinned();
            if (MenuItem* move = design.findItemByName(QStringLiteral("Move")))
                second.movePinned = ribbonItemOf(move)->pinned();
            second.scaleHidden = test::waitFor(
                [&] { return itemRect(view, QStringLiteral("Design.ScaleTool")).width() == 0; }, 5000);
            ribbonContentsShowPage(app, 2);
            RibbonModel& gcode = *app.qmlModels().pageNavModel().ribbon(PageType::GCode);
            // A missing entry gives a null pointer, which qobject_cast passes on, so the flag then
            // keeps its default.
            if (auto* travels = qobject_cast<MenuCheckboxItem*>(gcode.findItemByName(QStringLiteral("GCodeShowTravels"))))
                second.travelsChecked = travels->checked();
            if (auto* speed = qobject_cast<MenuCheckboxItem*>(gcode.findItemByName(QStringLiteral("GCodeColorsSpeed"))))
                second.speedChecked = speed->checked();
            // Read from the handler itself, not through the check box, so a box restored without
            // its effect would be noticed. No G-code is imported in this run.
            second.handlerTravels = app.services().gcodeProject().handler().showTravels();
            ribbonContentsClose(app, view);
        });
    });
    EXPECT_EQ(secondStatus, 0);
    EXPECT_FALSE(second.scalePinned);
    EXPECT_TRUE(second.scaleHidden);
    // Move's pin was not touched in the first run. It is the control showing that taking off one
    // pin leaves another alone.
    EXPECT_TRUE(second.movePinned);
    // Compared with the state left by the click, whichever it was: if the click turned travels
    // off, both values must now be false.
    EXPECT_EQ(second.travelsChecked, first.travelsAfterClick);
    EXPECT_EQ(second.handlerTravels, first.travelsAfterClick) << "the check box and the handler agree";
    EXPECT_TRUE(second.speedChecked);
}

} // namespace
} // namespace tarn::app::ribboncontentsrun
