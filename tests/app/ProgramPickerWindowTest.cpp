/*
 * Runs object pickers and the brush in the program window with real pointer moves and clicks. A
 * small tool with two pickers is put on the Design ribbon and opened by its button; each picker is
 * then started by its own button and hovered over a cube. The steps depend on their order: the
 * first pick has to stand before its cube is deleted, and the brush comes last, on the cube that
 * remains. What each step saw is gathered in one struct and checked after the steps have run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include <QTest>

#include "app/AppTestSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "app/ProgramWindowFixture.h"
#include "app/RibbonTestTools.h"
#include "app/SceneWindowSupport.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "app/WindowTestSupport.h"
#include "render/support/GLTestContext.h"
#include "tarnAppCore/handlers/BrushHandler.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/propertyItems/ObjectPickerPropertyItem.h"
#include "tarnAppCore/qmlModels/AppQmlModels.h"
#include "tarnAppCore/qmlModels/Page.h"
#include "tarnAppCore/qmlModels/PageNavModel.h"
#include "tarnAppCore/qmlModels/RibbonToolButton.h"
#include "tarnAppCore/tools/TarnTool.h"

namespace tarn::app {
namespace {

using test::windowtest::waitUntil;

// A tool whose panel holds two object pickers, as the tools that pick two objects have.
class TwoPickersTool : public TarnTool {
public:
    TwoPickersTool(TarnApplication& application, QObject* parent)
        : TarnTool(application, "Design.TwoPickersTool", parent)
    {
        for (const char* name : {"firstObject", "secondObject"}) {
            auto* picker = new ObjectPickerPropertyItem(nullptr);
            // The name becomes part of the button's item name, so "firstObject" is found in the
            // window as "objectPicker_firstObject.button".
            picker->setName(QString::fromLatin1(name));
            picker->setViewName(QString::fromLatin1(name) == QStringLiteral("firstObject") ? QStringLiteral("First object")
                                                                                          : QStringLiteral("Second object"));
            picker->setQueryFilter(ObjectQueryFilter(ProjectObjectType::Object));
            addProperty(picker);
            pickers.push_back(picker);
        }
        // A colour of its own for the second picker, so that the tint of a picked cube tells which
        // picker took it.
        pickers[1]->setColor(QVariant::fromValue(QColor(0, 160, 255)));
    }
    void onActivated() override
    {
        // The base activation runs before the pickers subscribe, and deactivation goes the other
        // way round, so the pickers are subscribed only within the base tool's active time.
        TarnTool::onActivated();
        for (ObjectPickerPropertyItem* picker : pickers)
            picker->subscribe();
    }
    void onDeactivated(ToolApplyMode mode) override
    {
        for (ObjectPickerPropertyItem* picker : pickers)
            picker->unsubscribe();
        TarnTool::onDeactivated(mode);
    }
    // The same objects that were given to the tool as properties, in the order of creation: index
    // 0 is the first object, index 1 the second.
    std::vector<ObjectPickerPropertyItem*> pickers;
};

// Moves the pointer there in a few steps, a frame of the window after each, as a hand does.
void hoverTo(test::SceneWindow& scene, QPoint at)
{
    // The offsets shrink from (9, 6) over (6, 4) and (3, 2) to (0, 0), so the last move lands
    // exactly on the target.
    for (int step = 3; step >= 0; --step) {
        QTest::mouseMove(&scene.view, at + QPoint(step * 3, step * 2));
        test::windowtest::waitFrames(scene, 1);
    }
}

struct Seen {
    bool boxShown = false;
    bool faceShown = false;
    bool brushed = false;
    ProjectObject* picked = nullptr;
    // Kept for a comparison of addresses only. The cube has been removed by the time of the
    // checks, so neither this pointer nor the picked one may be followed there.
    ProjectObject* left = nullptr;
    bool tinted = false;
    bool stillWaiting = false;
    QString pathAfterPick;
    bool clearedAfterDelete = false;
    QString pathAfterDelete;
};

// On the design page two cubes and a tool with two object pickers: box sides and faces are marked
// under the pointer, a click picks the cube under it and tints it, deleting the cube clears the
// picker; the brush shows its cursor on a cube.
class ProgramPickerWindow : public test::ProgramWindowTest {};

TEST_F(ProgramPickerWindow, PickersMarkPickAndForgetObjects)
{
    Seen seen;
    runSteps([&](TarnApplication& app) {
        ApplicationView& view = *app.view();
        resizeWindow(1100, 760);
        DesignProject& design = app.services().designProject();
        ProjectObject* left = test::addCube(design, "Left", 30.0f, {-40.0f, 15.0f, 0.0f});
        ProjectObject* right = test::addCube(design, "Right", 30.0f, {40.0f, 15.0f, 0.0f});
        seen.left = left;
        app.onDeselectAll();
        app.onFitSelectionToScreen();
        // The view has to come to rest first, because the window points below are worked out from
        // where the cubes stand on the screen.
        scene().settle();

        auto* tool = new TwoPickersTool(app, nullptr);
        installRibbonGroup(app, PageType::Design, QStringLiteral("Tools"),
                           {toolButtonFor(*app.qmlModels().pageNavModel().page(PageType::Design), tool,
                                          QStringLiteral("Pickers"))});
        waitUntil([&] { return windowtest::itemVisible(view, QStringLiteral("Design.TwoPickersTool")); }, 5000);
        windowtest::clickItem(view, QStringLiteral("Design.TwoPickersTool"));
        waitUntil([&] { return windowtest::itemVisible(view, QStringLiteral("objectPicker_firstObject.button")); },
                  5000);
        ObjectPickerPropertyItem& first = *tool->pickers[0];
        ObjectPickerPropertyItem& second = *tool->pickers[1];

        // The sides of boxes under the pointer.
        first.setPickingMode(PickingMode::BoundingBox);
        windowtest::clickItem(view, QStringLiteral("objectPicker_firstObject.button"));
        // For a cube with 30 mm edges the centre plus 14 lies 1 mm below the top; the window point
        // of that spot serves both the hover and the click.
        const QPoint overLeft = windowPoint(left->absoluteBoundingBox(3).center() + glm::vec3(0, 14, 0));
        hoverTo(scene(), overLeft);
        ModelHoverHandler& boxes = first.hoverHandler();
        // The indicator may still be null, so it is tested before its model is asked for
        // visibility.
        seen.boxShown = waitUntil(
            [&] { return boxes.boxIndicator() != nullptr && boxes.boxIndicator()->model->visible(); }, 10000);
        test::saveScreenshot(view.grabWindow(), "hover-drop/hover-box-side.png");

        // A click on the cube picks it and tints it; the other picker then waits.
        QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, overLeft);
        // A timeout is not handled here: the picked object then stays null and the comparison with
        // the left cube fails at the end.
        waitUntil([&] { return first.pickedObject != nullptr; }, 5000);
        seen.picked = first.pickedObject;
        // Compared with the first picker's own colour, so a tint from the second picker would not
        // pass.
        seen.tinted = left->colors().currentColor == first.asColorVector();
        seen.pathAfterPick = first.shortPath();

        second.setPickingMode(PickingMode::Face);
        windowtest::clickItem(view, QStringLiteral("objectPicker_secondObject.button"));
        const QPoint overRight = windowPoint(right->absoluteBoundingBox(3).center() + glm::vec3(0, 15, 0));
        hoverTo(scene(), overRight);
        ModelHoverHandler& faces = second.hoverHandler();
        seen.faceShown = waitUntil(
            [&] { return faces.surfaceIndicator() != nullptr && faces.surfaceIndicator()->model->visible(); }, 10000);
        // Read before Escape: the second picker has only been hovered with, so it must still be
        // waiting for its click.
        seen.stillWaiting = second.isPicking();
        test::saveScreenshot(view.grabWindow(), "hover-drop/hover-face.png");
        test::saveScreenshot(view.grabWindow(), "hover-drop/object-pickers.png");
        QTest::keyClick(&view, Qt::Key_Escape);
        // Ends the picking without a pick, so that the later steps do not run with a picker still
        // waiting.
        second.setPicking(false);

        // Deleting the picked cube clears the picker.
        app.onDeselectAll();
        // After the deselection the left cube is the only one selected, so the removal spares the
        // right cube, which the brush needs.
        left->setSelected(true);
        app.onRemoveSelected();
        waitUntil([&] { return first.pickedObject == nullptr; }, 5000);
        seen.clearedAfterDelete = first.pickedObject == nullptr;
        // With its cube gone the picker has to show its "Not selected" text instead of the name
        // "Left".
        seen.pathAfterDelete = first.shortPath();

        // The brush on the remaining cube.
        windowtest::clickItem(view, QStringLiteral("Design.TwoPickersTool"));
        BrushHandler& brush = app.brushHandler();
        brush.activate();
        brush.setRadius(8.0f);
        // The right cube has not been moved, so the point on its top from the face hover is used
        // again.
        hoverTo(scene(), overRight);
        // It must be the right cube itself; a brush that found no model or another one fails after
        // 10 seconds.
        seen.brushed = waitUntil([&] { return brush.brushedModel() == right; }, 10000);
        test::saveScreenshot(view.grabWindow(), "hover-drop/brush-cursor.png");
        brush.deactivate();
    });
    EXPECT_TRUE(seen.boxShown) << "the side under the pointer is marked";
    EXPECT_EQ(seen.picked, seen.left);
    EXPECT_TRUE(seen.tinted);
    EXPECT_EQ(seen.pathAfterPick, QStringLiteral("Left"));
    EXPECT_TRUE(seen.faceShown) << "the face under the pointer is marked";
    EXPECT_TRUE(seen.stillWaiting);
    EXPECT_TRUE(seen.clearedAfterDelete);
    EXPECT_EQ(seen.pathAfterDelete, QStringLiteral("Not selected"));
    EXPECT_TRUE(seen.brushed);
}

} // namespace
} // namespace tarn::app
