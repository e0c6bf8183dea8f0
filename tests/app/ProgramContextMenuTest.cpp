/*
 * The tests drive the program's window with mouse and key events and check what the context menu
 * and the strategy strip do to the project. Each test runs its clicks inside one runSteps lambda,
 * which mostly records what it sees in a plain struct, and compares the record with the expected
 * values once the lambda has ended. The helpers above the tests place cubes, turn world points
 * into window points, retry clicks and read drawn pixels. Later steps build on earlier ones (an
 * undo, a cut or a new selection prepares the next command), so their order matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <map>
#include <sstream>
#include <QColorDialog>
#include <QImage>
#include <QPainter>
#include <QQuickItem>
#include <QTest>
#include <QWidget>

#include "app/AppTestSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "app/ProgramWindowFixture.h"
#include "app/SceneWindowSupport.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "app/WindowCover.h"
#include "app/WindowTestSupport.h"
#include "slicer/gcode/GCodeBuilder.h"
#include "slicer/printer/PrinterCommands.h"
#include "tarnAppCore/project/GCodePrinterHandler.h"
#include "tarnAppCore/project/GCodeProject.h"
#include "tarnAppCore/qmlModels/StrategiesComboTabModel.h"
#include "tarnAppCore/tasks/AsyncTaskManager.h"
#include "tarnAppCore/tasks/MessagePopupModel.h"
#include "mesh/PrimitiveFactory.h"
#include "render/scene/cameras/Camera.h"
#include "render/scene/meshes/GraphMesh.h"
#include "render/support/GLTestContext.h"
#include "tarnAppCore/handlers/CameraHandler.h"
#include "tarnAppCore/handlers/SceneHandler.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/qmlModels/AppQmlModels.h"
#include "tarnAppCore/qmlModels/ContextMenuComboModel.h"
#include "tarnAppCore/qmlModels/ContextMenuModel.h"
#include "tarnAppCore/qmlModels/ObjectContextModels.h"
#include "tarnAppCore/qmlModels/TreeViewItem.h"
#include "tarnAppCore/qmlModels/TreeViewModel.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::app {
namespace {

using test::windowtest::waitFrames;
using test::windowtest::waitUntil;
using windowtest::centreOf;
using windowtest::itemVisible;

// A cube of the strategy "Easy" and the role "Contour" centred on the point, made a child of the
// parent without an undo step.
ProjectObject* makeCube(const std::string& name, float edge, const glm::vec3& centre, ProjectObject& parent)
{
    auto* object = new ProjectObject();
    object->setName(name);
    object->setObjectType(ProjectObjectType::Object);
    object->setStrategy("Easy");
    object->setRole("Contour");
    // The three edges are equal, so with the centre's y at half the edge the cube stands on y = 0:
    // edge 20 at y 10 spans 0 to 20.
    object->setMesh(test::shadedMesh(PrimitiveFactory<float>::createCuboid(edge, edge, edge)));
    object->transform().setTranslation(centre);
    // No smart pointer holds the object here; this call is what ties it to the project tree, where
    // flatten() and the parent checks later find it.
    object->setParent(&parent);
    return object;
}

// The world centre of an object's bounds.
glm::vec3 centreOfObject(ProjectObject& object)
{
    // The midpoint of the box's corners, with the children counted in: a cube of edge 20 at (-20,
    // 10, 0) has the box (-30, 0, -10) to (-10, 20, 10) and gives its own centre back.
    const auto box = object.absoluteBoundingBox(_3d::Model<float>::UseMeshBox | _3d::Model<float>::IncludeChildren);
    return (box.min + box.max) * 0.5f;
}

// The number of steps on the undo stack. The pending group is closed first, so a change just made
// by a click counts as a finished step and the next change cannot join it; calling this between
// two combo picks therefore matters for the counts.
std::size_t undoSteps(TarnApplication& app)
{
    UndoEngine& undo = app.services().undoEngine();
    undo.closePendingOperationGroup();
    return undo.undoStack().size();
}

// The sum of the differences of red, green and blue, from 0 to 765, with alpha left out: (200,
// 100, 50) against (180, 130, 50) gives 20 + 30 + 0 = 50.
int colourDistance(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

// Waits until the camera's eased move has ended and the window has drawn the view it gives.
void settleCamera(test::SceneWindow& scene)
{
    scene.settle();
    waitFrames(scene);
}

// Opens the menu by a right click on the object and waits for it. A click that met another object
// or none (a loaded machine draws its frames late, so the pick may see an older one) closes the
// menu it opened, puts the selection back and is tried again.
bool rightClick(TarnApplication& app, test::SceneWindow& scene, ProjectObject& object)
{
    ApplicationView& view = scene.view;
    ContextMenuModel& menu = app.qmlModels().objectContextModels()->contextMenu();
    ProjectBase* project = app.services().project();
    // Taken before the first click, because a click that misses can change the selection; without
    // a project the set is empty and nothing is put back.
    const ProjectObjectSet before = project != nullptr ? project->selection(AllKinds) : ProjectObjectSet{};
    // At most six tries; the window point is worked out anew in each, since the camera may have
    // moved since the last one.
    for (int attempt = 0; attempt < 6; ++attempt) {
        // The pick looks at a frame drawn with the camera the point is projected with.
        waitFrames(scene);
        const QPoint at = test::windowPointOf(view, app.sceneHandler().cameraHandler(), centreOfObject(object));
        QTest::mouseMove(&view, at);
        waitFrames(scene, 1);
        QTest::mouseClick(&view, Qt::RightButton, Qt::NoModifier, at);
        // The selection is looked at only once the menu is up. A menu that opened for something
        // else leaves the object unselected and leads to the clean-up below.
        if (waitUntil([&menu] { return menu.showContextMenu(); }, 15000) && object.selected())
            break;
        // The wrong menu has to be gone before the next try, or it would stand over the object and
        // would already satisfy the wait for an open menu.
        if (menu.showContextMenu()) {
            QTest::keyClick(&view, Qt::Key_Escape);
            waitUntil([&menu] { return !menu.showContextMenu(); }, 15000);
        }
        if (project != nullptr && !before.empty()) {
            // The first object starts the selection afresh and the loop adds the rest, so a
            // command meant for several objects still finds them all after a miss.
            project->setSelectedObject(*before.begin());
            for (ProjectObject* selected : before)
                selected->setSelected(true);
        }
        settleCamera(scene);
    }
    waitFrames(scene, 1);
    // Asked again after the loop, so success and six failed tries end in the same check.
    return menu.showContextMenu() && object.selected();
}

// Clicks the item once it is shown and lets the window draw what the click changed.
void click(test::SceneWindow& scene, const QString& name)
{
    // The wait's result is not looked at: an item that never shows is noticed through the
    // expectations on what its click should have changed.
    waitUntil([&] { return itemVisible(scene.view, name); }, 15000);
    windowtest::clickItem(scene.view, name);
    waitFrames(scene, 1);
}

// The pixels at the middles of the objects' top faces, in a picture of fresh frames, read once
// nothing stands over them (the context menu opens below the point of its right click, the
// objects' middles); none where something stays.
std::vector<QRgb> topPixels(TarnApplication& app, test::SceneWindow& scene, const std::vector<ProjectObject*>& objects)
{
    std::vector<QPoint> tops;
    for (ProjectObject* object : objects) {
        const auto box = object->absoluteBoundingBox(_3d::Model<float>::UseMeshBox | _3d::Model<float>::IncludeChildren);
        // The point lies 0.01 under the top face, in the middle of it: the box (-30, 0, -10) to
        // (-10, 20, 10) gives (-20, 19.99, 0).
        const glm::vec3 top((box.min.x + box.max.x) * 0.5f, box.max.y - 0.01f, (box.min.z + box.max.z) * 0.5f);
        tops.push_back(test::windowPointOf(scene.view, app.sceneHandler().cameraHandler(), top));
    }
    const QString cover = windowtest::waitUntilUncovered(scene.view, QStringLiteral("graphicsLayer"), tops);
    EXPECT_EQ(cover.toStdString(), "") << "over the objects' tops";
    // An empty result means the points stayed covered; callers must check the size before they
    // index it.
    if (!cover.isEmpty())
        return {};
    const QImage image = scene.grab();
    std::vector<QRgb> pixels;
    // The pixels keep the order of the objects, so index 0 is the first object passed in.
    for (const QPoint& top : tops)
        pixels.push_back(image.pixel(top));
    return pixels;
}

// What the menu test saw, filled in step by step and compared at the end. Arrays of two hold cube
// A at index 0 and cube B at index 1. Most fields start at a value the expectations reject, so a
// step that did not run shows up as a failure.
struct MenuSeen {
    int designRows = 0, prepareRows = 0;
    std::string colourAfterPick[2];
    std::size_t stepsBefore = 0, stepsAfterColour = 0;
    bool dialogShown = false;
    glm::vec4 before[2], preview[2], afterCancel[2];
    std::vector<QRgb> pixelsBefore, pixelsPreview, pixelsAfter;
    std::string settingsAfterCancel[2];
    std::string strategy, role;
    // Neither 0, the value of "Head#1", nor -1, the value of a cube without a chosen head, so a
    // value that was not read cannot pass for either.
    int head = -2;
    // Index 0 is the count before the first combo; 1, 2 and 3 are the counts after strategy, role
    // and head.
    std::size_t prepareSteps[4] = {};
    std::string strategyAfterUndo, roleAfterUndo;
    int headAfterUndo = -2;
    bool grouped = false, ungrouped = false, copiedAndPasted = false, cut = false, deleted = false, fitted = false;
    bool renameClosed = false;
    bool treeRenaming = false, treeMenuShown = false;
    int treeMenuRows = 0;
    // Starts true because each command ANDs its result into it: one menu that stays open makes it
    // false for good.
    bool menuClosedAfterEachCommand = true;
};

// A right click on an object opens the menu; each combo changes the selection as one undo step;
// the colour dialog's preview ends, on cancel, with each object in its own colour; every
// command runs once from the menu.
class ProgramContextMenu : public test::ProgramWindowTest {};

TEST_F(ProgramContextMenu, TheMenuRunsItsCommandsAndItsCombosChangeTheSelection)
{
    MenuSeen seen;
    runSteps([&](TarnApplication& app) {
        ApplicationView& view = *app.view();
        test::SceneWindow& window = scene();
        resizeWindow(1400, 900);
        ApplicationServices& services = app.services();
        ContextMenuModel& menu = app.qmlModels().objectContextModels()->contextMenu();
        ContextMenuComboModel& colours = app.qmlModels().objectContextModels()->colorCombo();

        // Two cubes of different colours on the design page, both selected.
        click(window, QStringLiteral("pageTab0"));
        // Page 0 is the design page and page 1 the prepare page; the cubes are added only once the
        // page is active.
        test::waitFor([&app] { return app.activePage() == 0; }, 15000);
        DesignProject& design = services.designProject();
        // The cubes span x from -30 to -10 and from 10 to 30, so a gap of 20 keeps their centres
        // and top faces apart for the clicks and the pixel checks.
        ProjectObject* a = makeCube("A", 20.0f, glm::vec3(-20.0f, 10.0f, 0.0f), design);
        ProjectObject* b = makeCube("B", 20.0f, glm::vec3(20.0f, 10.0f, 0.0f), design);
        services.sequenceIdHandler().applyObjectColor(*a, "Green");
        services.sequenceIdHandler().applyObjectColor(*b, "Orange");
        // The first call makes A the selection and the second adds B, so the colour picked below
        // has to reach both.
        design.setSelectedObject(a);
        b->setSelected(true);
        // The view must hold both cubes before a click, as the window points are projected through
        // this camera.
        app.onFitSelectionToScreen();
        settleCamera(window);

        if (rightClick(app, window, *a))
            seen.designRows = menu.rowCount();
        // Read with the menu already open, so neither the set-up nor the opening counts towards
        // the difference made by the colour pick.
        seen.stepsBefore = undoSteps(app);
        click(window, QStringLiteral("contextMenu.Color"));
        click(window, QStringLiteral("contextMenu.Color.list.Yellow"));
        seen.colourAfterPick[0] = a->colorSetting();
        seen.colourAfterPick[1] = b->colorSetting();
        seen.stepsAfterColour = undoSteps(app);
        // A pick in a combo leaves the menu open, so Escape closes it before the undo and the
        // pixel reading.
        QTest::keyClick(&view, Qt::Key_Escape);
        waitUntil([&menu] { return !menu.showContextMenu(); }, 15000);
        // Takes the yellow back, which gives the cubes their different colours again; the cancel
        // check below needs them to differ, or a mix-up of the two would go unseen.
        services.undoEngine().undo();
        waitFrames(window);

        // A new colour through the dialog, then cancel: each cube is in its own colour again.
        seen.before[0] = a->colors().currentColor;
        seen.before[1] = b->colors().currentColor;
        // The reference picture is taken while no menu is open, as the points must not be covered.
        seen.pixelsBefore = topPixels(app, window, {a, b});
        if (rightClick(app, window, *a)) {
            click(window, QStringLiteral("contextMenu.Color"));
            click(window, QStringLiteral("contextMenu.Color.list.Add color.."));
        }
        // The model's flag tells that the dialog was asked for; only then is the dialog object
        // looked up.
        seen.dialogShown = test::waitFor([&colours] { return colours.showColorDialog(); }, 15000);
        QQuickItem* menuItem = view.findQmlItem(QStringLiteral("contextMenu"), nullptr);
        // The dialog is found by object name among the children of the menu item; if either is
        // missing it is null, the preview part is skipped and the pixel checks at the end fail on
        // size.
        QObject* dialog =
            menuItem != nullptr ? menuItem->findChild<QObject*>(QStringLiteral("contextMenuColorDialog")) : nullptr;
        if (dialog != nullptr) {
            // Setting the property stands in for a pick in the dialog: it starts the preview
            // without accepting the colour.
            dialog->setProperty("currentColor", QColor(30, 40, 230));
            waitFrames(window);
            seen.preview[0] = a->colors().currentColor;
            seen.preview[1] = b->colors().currentColor;
            seen.pixelsPreview = topPixels(app, window, {a, b});
            // The window with the dialog over it.
            QImage shot = view.grabWindow();
            // The dialog is a top-level widget of its own, so the window's picture does not hold
            // it. It is painted over the middle: a dialog 500 wide in a shot 1400 wide starts at x
            // = 450.
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (widget->isVisible() && qobject_cast<QColorDialog*>(widget) != nullptr) {
                    const QImage dialogImage = widget->grab().toImage();
                    QPainter painter(&shot);
                    painter.drawImage((shot.width() - dialogImage.width()) / 2,
                                      (shot.height() - dialogImage.height()) / 2, dialogImage);
                }
            test::saveScreenshot(shot, "context-menu/colour-dialog.png");
            // The dialog is known only as a QObject, so its reject method, the path of a cancel,
            // is called by name.
            QMetaObject::invokeMethod(dialog, "reject");
        }
        // The colours are read only after the model reports the dialog closed, since the preview
        // ends with the cancel.
        test::waitFor([&colours] { return !colours.showColorDialog(); }, 15000);
        seen.afterCancel[0] = a->colors().currentColor;
        seen.afterCancel[1] = b->colors().currentColor;
        // The name of the setting and the drawn colour are separate values, so both are checked
        // after the cancel.
        seen.settingsAfterCancel[0] = a->colorSetting();
        seen.settingsAfterCancel[1] = b->colorSetting();
        seen.pixelsAfter = topPixels(app, window, {a, b});

        // Every command once: group, ungroup, copy and paste, cut, delete, fit, rename.
        const auto command = [&](ProjectObject& target, const char* text) {
            if (!rightClick(app, window, target))
                return false;
            click(window, QStringLiteral("contextMenuRow.") + QString::fromLatin1(text));
            const bool closed = waitUntil([&menu] { return !menu.showContextMenu(); }, 15000);
            seen.menuClosedAfterEachCommand = seen.menuClosedAfterEachCommand && closed;
            waitFrames(window);
            return closed;
        };
        // Both cubes are selected again, because grouping needs the two of them.
        design.setSelectedObject(a);
        b->setSelected(true);
        command(*a, "Group selected");
        ProjectObject* group = a->parent();
        // Grouped means that the cubes share one parent and that this parent is a new one, not the
        // design project itself.
        seen.grouped = group != nullptr && group != &design && b->parent() == group;
        command(*a, "Ungroup selected");
        seen.ungrouped = a->parent() == &design && b->parent() == &design;
        design.setSelectedObject(a);
        // The count with A and B in place and no copy yet. The paste must raise it, and the check
        // after Delete compares with it again, when the copy has been cut.
        const std::size_t count = design.flatten().size();
        command(*a, "Copy");
        command(*a, "Paste");
        seen.copiedAndPasted = design.flatten().size() > count;
        const std::size_t pasted = design.flatten().size();
        ProjectObject* copy = nullptr;
        // The copy is known by what it is not: an object with a mesh that is neither A nor B,
        // which also passes over groups and other entries without one.
        for (ProjectObject* object : design.flatten())
            if (object != a && object != b && object->mesh() != nullptr)
                copy = object;
        if (copy != nullptr) {
            // The pasted copy may stand where its original does: beside the two, a click finds it.
            copy->transform().setTranslation(glm::vec3(60.0f, 10.0f, 0.0f));
            // At x = 60 the copy spans 50 to 70, clear of B's end at 30; the camera has to be
            // fitted anew to bring it into view.
            design.setSelectedObject(copy);
            app.onFitSelectionToScreen();
            settleCamera(window);
            command(*copy, "Cut");
            // Compared with the count after the paste, so this shows that the cut itself removed
            // something.
            seen.cut = design.flatten().size() < pasted;
        }
        design.setSelectedObject(a);
        b->setSelected(true);
        app.onFitSelectionToScreen();
        settleCamera(window);
        // The camera's place with both cubes framed. Fitting to A alone must give another one,
        // which is why B is left out of the selection before the command.
        const glm::vec3 eye = app.sceneHandler().cameraHandler().camera().position();
        design.setSelectedObject(a);
        command(*a, "Fit to screen");
        settleCamera(window);
        seen.fitted = app.sceneHandler().cameraHandler().camera().position() != eye;
        seen.renameClosed = command(*a, "Rename");
        // The menu's Rename opens the name field of the object's tree row.
        if (TreeViewModel* tree = app.qmlModels().treeViewModel())
            if (TreeViewItem* row = tree->findByPtr(a))
                seen.treeRenaming = row->rename();
        // Escape leaves the name field, so the row is back to normal for the right click that
        // follows.
        QTest::keyClick(&view, Qt::Key_Escape);
        waitFrames(window);
        // A right click on a tree row opens the menu for the row's object.
        {
            // The row's item carries the object's name, so this lookup depends on Rename having
            // been left without a new name.
            const QString rowName = QStringLiteral("projectTreeView.") + QString::fromStdString(a->name());
            test::waitFor([&] { return itemVisible(view, rowName); }, 15000);
            const QRect rowRect = test::itemRect(view, rowName.toLatin1().constData());
            // Without a valid rectangle there is nothing to click, and the shown flag stays false
            // and fails the test.
            if (rowRect.isValid()) {
                QTest::mouseClick(&view, Qt::RightButton, Qt::NoModifier, rowRect.center());
                seen.treeMenuShown = test::waitFor([&menu] { return menu.showContextMenu(); }, 15000);
                seen.treeMenuRows = menu.rowCount();
                test::saveScreenshot(view.grabWindow(), "context-menu/tree-row-menu.png");
                QTest::keyClick(&view, Qt::Key_Escape);
                waitUntil([&menu] { return !menu.showContextMenu(); }, 15000);
            }
        }
        design.setSelectedObject(a);
        b->setSelected(true);
        app.onFitSelectionToScreen();
        settleCamera(window);
        // Only B is selected, so Delete leaves A in the design, and A is the cube the tray shows
        // on the prepare page.
        design.setSelectedObject(b);
        command(*b, "Delete");
        seen.deleted = b == nullptr || design.flatten().size() < count;

        // The prepare page: strategy, role and head, one undo step each.
        click(window, QStringLiteral("pageTab1"));
        test::waitFor([&app] { return app.activePage() == 1; }, 15000);
        PrinterObject& tray = *services.prepareProject().defaultPrinter();
        // The new cube's x lies a fifth of the way across the volume: for x from 0 to 200 the
        // centre is at 40 and the cube spans 30 to 50, away from the middle at 100.
        const AABBox3T<float> volume = tray.printableVolume();
        const glm::vec3 middle = (volume.min + volume.max) * 0.5f;
        // Beside the design's cube, which the tray shows at its middle.
        ProjectObject* cube =
            makeCube("Cube", 20.0f, glm::vec3(volume.min.x + 0.2f * (volume.max.x - volume.min.x), 10.0f, middle.z), tray);
        // The selection is made on the prepare project, as the design project keeps its own.
        services.prepareProject().setSelectedObject(cube);
        app.onFitSelectionToScreen();
        settleCamera(window);
        if (rightClick(app, window, *cube))
            seen.prepareRows = menu.rowCount();
        // The base for the three counts that follow, read before any combo has changed the cube.
        seen.prepareSteps[0] = undoSteps(app);
        click(window, QStringLiteral("contextMenu.Strategy"));
        waitUntil([&] { return itemVisible(view, QStringLiteral("contextMenu.Strategy.list.Smart")); }, 15000);
        test::saveScreenshot(view.grabWindow(), "context-menu/menu-strategy-combo.png");
        click(window, QStringLiteral("contextMenu.Strategy.list.Smart"));
        seen.strategy = cube->strategy();
        seen.prepareSteps[1] = undoSteps(app);
        // The menu is still open from the strategy pick, so the three combos are used one after
        // another without a new right click.
        click(window, QStringLiteral("contextMenu.Role"));
        click(window, QStringLiteral("contextMenu.Role.list.Support"));
        seen.role = cube->role();
        seen.prepareSteps[2] = undoSteps(app);
        click(window, QStringLiteral("contextMenu.Head"));
        // Heads are shown counted from 1 and stored from 0, so "Head#1" gives 0.
        click(window, QStringLiteral("contextMenu.Head.list.Head#1"));
        seen.head = cube->head();
        seen.prepareSteps[3] = undoSteps(app);
        QTest::keyClick(&view, Qt::Key_Escape);
        waitUntil([&menu] { return !menu.showContextMenu(); }, 15000);
        // Three undos for three picks, taken back in the order head, role, strategy, down to the
        // values makeCube gave: "Easy", "Contour" and no head (-1).
        for (int i = 0; i < 3; ++i)
            services.undoEngine().undo();
        seen.strategyAfterUndo = cube->strategy();
        seen.roleAfterUndo = cube->role();
        seen.headAfterUndo = cube->head();
    });
    EXPECT_EQ(seen.designRows, 12);
    EXPECT_TRUE(seen.treeRenaming) << "Rename opens the tree row's name field";
    EXPECT_TRUE(seen.treeMenuShown) << "a right click on a tree row opens the menu";
    // The same number of rows as after the right click in the scene: both ways in must open the
    // same menu for the object.
    EXPECT_EQ(seen.treeMenuRows, 12);
    EXPECT_EQ(seen.colourAfterPick[0], "Yellow");
    EXPECT_EQ(seen.colourAfterPick[1], "Yellow");
    // One step more, not two, although two cubes changed their colour: a single undo has to bring
    // both back.
    EXPECT_EQ(seen.stepsAfterColour, seen.stepsBefore + 1);

    EXPECT_TRUE(seen.dialogShown);
    for (int i = 0; i < 2; ++i) {
        EXPECT_NE(seen.preview[i], seen.before[i]) << "the dialog previews on object " << i;
        EXPECT_EQ(seen.afterCancel[i], seen.before[i]) << "cancel gives object " << i << " its own colour";
    }
    EXPECT_EQ(seen.settingsAfterCancel[0], "Green");
    EXPECT_EQ(seen.settingsAfterCancel[1], "Orange");
    // These must be assertions that stop the test, since the loop below indexes the vectors and
    // topPixels returns an empty one when its points stay covered.
    ASSERT_EQ(seen.pixelsBefore.size(), 2u);
    ASSERT_EQ(seen.pixelsPreview.size(), 2u);
    ASSERT_EQ(seen.pixelsAfter.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        // The two limits leave a gap between them: a preview must differ by more than 60, while
        // after the cancel a difference under 12 passes, so slight changes in the drawing do no
        // harm.
        EXPECT_GT(colourDistance(seen.pixelsPreview[i], seen.pixelsBefore[i]), 60) << "preview drawn on object " << i;
        EXPECT_LT(colourDistance(seen.pixelsAfter[i], seen.pixelsBefore[i]), 12) << "object " << i << " drawn as before";
    }

    EXPECT_TRUE(seen.grouped);
    EXPECT_TRUE(seen.ungrouped);
    EXPECT_TRUE(seen.copiedAndPasted);
    EXPECT_TRUE(seen.cut);
    EXPECT_TRUE(seen.fitted);
    EXPECT_TRUE(seen.renameClosed);
    EXPECT_TRUE(seen.deleted);
    EXPECT_TRUE(seen.menuClosedAfterEachCommand);

    EXPECT_EQ(seen.prepareRows, 14);
    EXPECT_EQ(seen.strategy, "Smart");
    EXPECT_EQ(seen.role, "Support");
    EXPECT_EQ(seen.head, 0);
    // Each count is compared with the same base, so a pick that made two steps or none breaks its
    // own line as well as the later ones.
    EXPECT_EQ(seen.prepareSteps[1], seen.prepareSteps[0] + 1);
    EXPECT_EQ(seen.prepareSteps[2], seen.prepareSteps[0] + 2);
    EXPECT_EQ(seen.prepareSteps[3], seen.prepareSteps[0] + 3);
    EXPECT_EQ(seen.strategyAfterUndo, "Easy");
    EXPECT_EQ(seen.roleAfterUndo, "Contour");
    EXPECT_EQ(seen.headAfterUndo, -1);
}


// The most common rise between the heights at which the G-code extrudes.
double typicalLayerStep(const std::string& gcode)
{
    // Collects the extruding heights, counts the rises between neighbours and returns the most
    // frequent. Heights 0.3, 0.5, 0.7, 0.9 and 1.0 give rises of 200 three times and 100 once, in
    // thousandths, so the result is 0.2; a single odd layer does not sway it.
    std::istringstream lines(gcode);
    std::string line;
    double z = 0.0;
    std::vector<double> heights;
    while (std::getline(lines, line)) {
        // Cuts off the comment. Without a semicolon find returns npos and substr keeps the whole
        // line.
        line = line.substr(0, line.find(';'));
        std::istringstream words(line);
        std::string command, word;
        words >> command;
        // Blank lines and lines with nothing but a comment leave the command empty and are passed
        // over here too.
        if (command != "G0" && command != "G1")
            continue;
        bool extrudes = false;
        while (words >> word) {
            // The height holds until another Z comes, so z lives outside the loop: most extruding
            // moves need not name it. The size check keeps a lone letter from reaching stod, which
            // throws on an empty string.
            if (word.size() > 1 && word[0] == 'Z')
                z = std::stod(word.substr(1));
            // An E of zero or less does not count as extruding, so travel moves and retractions in
            // relative mode add no height.
            if (word.size() > 1 && word[0] == 'E' && std::stod(word.substr(1)) > 0.0)
                extrudes = true;
        }
        // Checked after all words are read, so a Z after the E on the same line still counts. The
        // comparison with the last height only keeps the list short; returns to an earlier height
        // are removed below.
        if (extrudes && (heights.empty() || std::abs(heights.back() - z) > 1e-6))
            heights.push_back(z);
    }
    // std::unique drops only equal neighbours, so the sort must come first.
    std::sort(heights.begin(), heights.end());
    heights.erase(std::unique(heights.begin(), heights.end(), [](double a, double b) { return std::abs(a - b) < 1e-6; }),
                  heights.end());
    // Keyed by whole thousandths, because differences of doubles rarely match exactly: 0.2 and
    // 0.19999999 both land on 200.
    std::map<long, int> steps;
    // With fewer than two heights the loop does not run and the function returns 0, which the
    // test's check for a step above 0 refuses.
    for (std::size_t i = 1; i < heights.size(); ++i)
        ++steps[std::lround((heights[i] - heights[i - 1]) * 1000.0)];
    // The map runs from the smallest step up and only a higher count replaces the best, so on a
    // tie the smaller step wins.
    long best = 0;
    int most = 0;
    for (const auto& [step, count] : steps)
        if (count > most) {
            most = count;
            best = step;
        }
    return double(best) / 1000.0;
}

// What the strip test saw. Most strings hold the cube's strategy right after the action they are
// named for, so an action that did nothing leaves the name of the strategy before it.
struct StripSeen {
    std::string chosen, duplicated, picked, renamed, comboShows, converted;
    bool renamedTabShown = false;
    bool editPopupShown = false, overflowShown = false, pickedAfterEasy = false;
    bool keptAfterCancel = false, deletedAfterYes = false, questionShown = false;
    std::string afterDelete;
    bool reopenedHasStrategy = false;
    std::string reopenedAssignment;
    double layerStep = 0.0, fineMaxLayer = 0.0;
};

// The strategy strip chooses, duplicates, picks from its overflow popup, renames, converts and
// deletes through its own popups; a renamed strategy and the cube's assignment survive saving
// and opening, and the next slice takes the chosen strategy's layer height.
TEST_F(ProgramContextMenu, TheStrategyStripEditsStrategiesThroughItsPopups)
{
    StripSeen seen;
    runSteps([&](TarnApplication& app) {
        ApplicationView& view = *app.view();
        test::SceneWindow& window = scene();
        // The strip adds, renames, converts and deletes strategies: they come back at the end.
        test::KeptStrategySettings strategies(app);
        resizeWindow(1400, 900);
        ApplicationServices& services = app.services();
        // The registry holds the strategies themselves and the tab model what the strip shows; the
        // checks on deletion ask both.
        SequenceIdHandler& registry = services.sequenceIdHandler();
        StrategiesComboTabModel& tabs = app.qmlModels().objectContextModels()->strategyTabs();
        click(window, QStringLiteral("pageTab1"));
        test::waitFor([&app] { return app.activePage() == 1; }, 15000);
        PrinterObject& tray = *services.prepareProject().defaultPrinter();
        const AABBox3T<float> volume = tray.printableVolume();
        const glm::vec3 middle = (volume.min + volume.max) * 0.5f;
        ProjectObject* cube = makeCube("Cube", 10.0f, glm::vec3(middle.x, 5.0f, middle.z), tray);
        // A choice in the strip goes to the selected object, so the cube's strategy can be read as
        // the result of each click.
        services.prepareProject().setSelectedObject(cube);
        waitFrames(window);

        const auto tabName = [](const std::string& name) {
            return QStringLiteral("strategyComboTab.") + QString::fromStdString(name);
        };
        // A tab in the strip is clicked; one that does not fit is picked from the overflow popup.
        const auto choose = [&](const std::string& name) {
            // The name part of the tab tells whether the strip has room for it.
            if (itemVisible(view, tabName(name) + QStringLiteral(".name"))) {
                click(window, tabName(name));
            } else {
                click(window, QStringLiteral("comboTabMoreButton"));
                click(window, QStringLiteral("strategyComboTabPopup.") + QString::fromStdString(name));
            }
        };
        // Opens a strategy's edit popup and clicks an action in it. It chooses the strategy first,
        // so the cube is given that strategy as a side effect; later steps have to choose again
        // when they need another one.
        const auto edit = [&](const std::string& name, const char* action) {
            choose(name);
            click(window, tabName(name) + QStringLiteral(".edit"));
            // ORed over all the calls, so one sighting of the popup is enough.
            seen.editPopupShown = seen.editPopupShown || itemVisible(view, QStringLiteral("editStrategyPopup"));
            click(window, QStringLiteral("editStrategyPopup.") + QString::fromLatin1(action));
        };

        choose("Fine");
        seen.chosen = cube->strategy();
        // Duplicating also hands the copy to the cube, so its strategy then reads "Fine (1)".
        edit("Fine", "Duplicate");
        seen.duplicated = cube->strategy();
        // More tabs than the strip holds.
        click(window, QStringLiteral("strategyDuplicateButton"));
        click(window, QStringLiteral("strategyDuplicateButton"));
        click(window, QStringLiteral("comboTabMoreButton"));
        seen.overflowShown = itemVisible(view, QStringLiteral("strategyComboTabPopup"));
        test::saveScreenshot(window.grab(), "context-menu/strategy-strip-overflow.png");
        // Picked from the popup, the tab moves into the strip directly behind "Easy", which the
        // index comparison checks.
        click(window, QStringLiteral("strategyComboTabPopup.Vase"));
        seen.picked = cube->strategy();
        seen.pickedAfterEasy = tabs.findTabIndexByName(QStringLiteral("Vase"))
                               == tabs.findTabIndexByName(QStringLiteral("Easy")) + 1;

        edit("Fine (1)", "Rename");
        // The letters are typed without clearing the field first, so the new name comes out right
        // only if typing replaces the old one.
        for (const char letter : std::string("Fine renamed"))
            QTest::keyClick(&view, letter);
        QTest::keyClick(&view, Qt::Key_Return);
        waitFrames(window);
        seen.renamed = cube->strategy();
        for (ProjectObject* object : services.prepareProject().flatten())
            if (object->strategy() == "Fine (1)")
                seen.renamed = "still Fine (1)";
        // Looked at before the tab is chosen again, so it shows that the rename alone updated the
        // strip.
        seen.renamedTabShown = itemVisible(view, tabName("Fine renamed") + QStringLiteral(".name"));
        choose("Fine renamed");
        seen.renamed = cube->strategy();
        if (rightClick(app, window, *cube)) {
            ContextMenuComboModel& strategies = app.qmlModels().objectContextModels()->strategyCombo();
            // The menu's combo is fed by another model than the strip, so this checks that the new
            // name reached it too; nothing selected gives an empty string.
            seen.comboShows = strategies.selectedItem() != nullptr ? strategies.selectedItem()->text().toStdString() : "";
            QTest::keyClick(&view, Qt::Key_Escape);
            waitUntil([&] { return !app.qmlModels().objectContextModels()->contextMenu().showContextMenu(); }, 15000);
        }

        edit("Easy", "Convert");
        // Found by name and accepted only with the Expert type; if either is wrong the string
        // stays empty, so one expectation covers both.
        const SequenceId::Entry* converted = registry.strategyByName("Easy converted");
        seen.converted = converted != nullptr && converted->strategyType == SequenceId::StrategyType::Expert
                             ? converted->name : std::string();

        // The question is answered Cancel, then Yes.
        int answers = 0;
        // Set before the first Delete, as it answers the popups that the deletions raise. It holds
        // the counter by reference and tells the first answer from the later ones by it.
        windowtest::onEveryPopup(app, [&] {
            if (answers == 0)
                test::saveScreenshot(view.grabWindow(), "context-menu/strategy-delete-question.png");
            seen.questionShown = true;
            // The counter is raised after the comparison: the first popup meets 0 and gets button
            // 1, Cancel; the second meets 1 and gets button 0, Yes, as would every later one.
            const QString button = answers++ == 0 ? QStringLiteral("messagePopupButton1")
                                                  : QStringLiteral("messagePopupButton0");
            QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, centreOf(view, button));
        });
        // The answered question has closed and the strip shows what it left.
        const auto questionClosed = [&] {
            // The popup being hidden is not enough; its cycle has to have ended as well before the
            // next action may start.
            waitUntil([&] { return !app.messagePopup().showPopup() && !app.messagePopup().cycleRunning(); }, 10000);
            waitFrames(window);
        };
        edit("Easy converted", "Delete");
        // The answer is awaited first, because before the question appears no popup is shown and
        // the wait for a closed one would pass at once.
        waitUntil([&] { return answers >= 1; }, 10000);
        questionClosed();
        seen.keptAfterCancel = registry.strategyByName("Easy converted") != nullptr;
        edit("Easy converted", "Delete");
        waitUntil([&] { return answers >= 2; }, 10000);
        questionClosed();
        seen.deletedAfterYes = registry.strategyByName("Easy converted") == nullptr
                               && tabs.findTabByName(QStringLiteral("Easy converted")) == nullptr;
        // The last edit had put the cube on the strategy that is now deleted; this gives it the
        // renamed one, which the saved file must carry.
        choose("Fine renamed");
        seen.afterDelete = cube->strategy();

        // Saved and opened again.
        QTemporaryDir folder;
        // The folder is removed when its QTemporaryDir goes out of scope at the end of the lambda,
        // so the file is there for the opening below.
        const std::string saved = folder.filePath(QStringLiteral("strategies.mlp")).toStdString();
        app.saveAsProject(saved);
        bool loaded = false;
        // Connected before the project is opened, so the signal cannot be missed.
        QObject::connect(&app, &TarnApplication::projectLoaded, &testScope(), [&loaded](bool, bool) { loaded = true; });
        app.openProject(saved, false);
        waitUntil([&] { return loaded; }, 60000);
        // The signal can come while background tasks still run, so the task list must be empty
        // before the project is read.
        waitUntil([&] { return app.asyncTaskManager().taskCount() == 0; }, 60000);
        waitFrames(window);
        seen.reopenedHasStrategy = registry.strategyByName("Fine renamed") != nullptr;
        // Looked up by name: opening builds the project anew, so the pointer to the earlier cube
        // must not be used from here on.
        for (ProjectObject* object : services.prepareProject().flatten())
            if (object->name() == "Cube")
                seen.reopenedAssignment = object->strategy();

        // The next slice takes the strategy's layers.
        if (windowtest::sliceFromPreparePage(app, view)) {
            // If the slice leaves no record or no G-code, the layer step stays 0 and the check
            // below fails.
            const PrinterData* record = services.gcodeProject().printerHandler().activePrinter();
            if (record != nullptr && record->hasGCode()) {
                slicer::GCodeBuilder builder;
                // The height is measured in the built G-code text and not read from a setting,
                // which shows that the strategy reached the slicer.
                seen.layerStep = typicalLayerStep(builder.build(*record->commands));
            }
        }
    });
    // Puts the measured step into the test report, so its value can be read there even when the
    // test passes.
    RecordProperty("layerStep", std::to_string(seen.layerStep));
    EXPECT_EQ(seen.chosen, "Fine");
    EXPECT_TRUE(seen.editPopupShown);
    EXPECT_EQ(seen.duplicated, "Fine (1)");
    EXPECT_TRUE(seen.overflowShown);
    EXPECT_EQ(seen.picked, "Vase");
    EXPECT_TRUE(seen.pickedAfterEasy);
    EXPECT_TRUE(seen.renamedTabShown) << "the renamed tab goes by its new name";
    EXPECT_EQ(seen.renamed, "Fine renamed");
    EXPECT_EQ(seen.comboShows, "Fine renamed");
    EXPECT_EQ(seen.converted, "Easy converted");
    EXPECT_TRUE(seen.questionShown);
    EXPECT_TRUE(seen.keptAfterCancel);
    EXPECT_TRUE(seen.deletedAfterYes);
    EXPECT_EQ(seen.afterDelete, "Fine renamed");
    EXPECT_TRUE(seen.reopenedHasStrategy);
    EXPECT_EQ(seen.reopenedAssignment, "Fine renamed");
    EXPECT_GT(seen.layerStep, 0.0);
    // The step comes in whole thousandths, so 0.2 passes and 0.201 fails; the small addition only
    // absorbs the rounding of doubles.
    EXPECT_LE(seen.layerStep, 0.2 + 1e-6) << "a fine strategy's layers are at most half the nozzle";
}
} // namespace
} // namespace tarn::app
