/*
 * Drives the transform, orientation and face-aligning tools through the program's real window, by
 * clicks, typed text, wheel turns and drags at computed window points. Each test installs its own
 * tool buttons on a ribbon page, imports Benchy, and then works inside runSteps, where it records
 * what it finds in a plain struct. The expectations are checked against that struct after the
 * steps have ended. The order inside a test matters, because a part starts from the transform,
 * selection and undo stack that the part before it left behind. Pending undo groups are closed
 * before steps are counted, so that separate changes do not merge.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QQuickItem>
#include <QTest>
#include <QWheelEvent>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/matrix.hpp>

#include "app/AppTestSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/objectTools/AlignFacesTool.h"
#include "tarnAppCore/objectTools/GeneralTransformTool.h"
#include "tarnAppCore/objectTools/OrientationTool.h"
#include "app/ProgramWindowFixture.h"
#include "app/RibbonTestTools.h"
#include "app/SceneWindowSupport.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "tarnAppCore/objectTools/TransformationToolPart.h"
#include "app/WindowTestSupport.h"
#include "mesh/PrimitiveFactory.h"
#include "render/scene/cameras/Camera.h"
#include "render/scene/meshes/GraphMesh.h"
#include "render/support/GLTestContext.h"
#include "render/view/GraphicsLayer.h"
#include "tarnAppCore/gizmos/GeneralTransformGizmo.h"
#include "tarnAppCore/handlers/CameraHandler.h"
#include "tarnAppCore/handlers/SceneHandler.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/ProjectObjectReference.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/propertyItems/ObjectPickerPropertyItem.h"
#include "tarnAppCore/qmlModels/AppQmlModels.h"
#include "tarnAppCore/qmlModels/Page.h"
#include "tarnAppCore/qmlModels/PageNavModel.h"
#include "tarnAppCore/qmlModels/RibbonModel.h"
#include "tarnAppCore/qmlModels/RibbonToolButton.h"
#include "tarnAppCore/tasks/AsyncTaskManager.h"
#include "tarnAppCore/tools/SnapHandler.h"
#include "tarnAppCore/tools/SnapIndicatorHandler.h"

namespace tarn::app::transformrun {
namespace {

using test::windowtest::drag;
using test::windowtest::waitFrames;
using test::windowtest::waitUntil;

// Radians in one degree. The Euler angles of a transform are in radians, so dividing by this gives
// degrees: 1.5707963 / 0.017453292 is 90.
constexpr float Degree = 0.017453292f;

// The design flag decides the tool's id, two opposite switches of the constructor and the snap
// targets, so the two pages get different tools from one place.
GeneralTransformTool* generalTransformTool(TarnApplication& app, bool design)
{
    // Printers are a snap target on the Prepare page alone; a design tool snaps to models.
    const snap::SnappableType snap =
        design ? snap::SnappableType::Models : snap::SnappableType::Models | snap::SnappableType::Printers;
    return new GeneralTransformTool(app, design ? "Design.GeneralTransformTool" : "Prepare.GeneralTransformTool",
                                    nullptr, true, design, !design, TransformationAxes{}, GizmoCenterBehavior::Translate,
                                    snap);
}

// The moves of a drag over Benchy, a frame of the window after each (every frame costs its time
// under the sanitizers; the checks look at where the drag ends).
constexpr int DragSteps = 6;

// Moves the pointer there and waits for a frame of the window, as a hand moves it.
void moveTo(test::SceneWindow& scene, QPoint at)
{
    // The event goes to the view at window coordinates, and the frame after it lets hover and drag
    // handling see this position before the next one arrives.
    QTest::mouseMove(&scene.view, at);
    waitFrames(scene, 1);
}

// The printer's axes of a scene vector: X is x, Y is -z, Z is y.
glm::vec3 printerAxes(const glm::vec3& scene)
{
    // A scene move of (12, 0, 7) reads as (12, -7, 0), which is how 12 typed into X Movement and
    // -7 into Y Movement are compared below. The mapping is a pure rotation, so lengths are kept.
    return {scene.x, -scene.z, scene.y};
}

// Filled during the steps and checked after them. The defaults differ from the expected results
// (false flags, zero scale, a gap of 1), so steps that return early show up as failed checks and
// not as a pass.
struct Observed {
    bool transformActiveAfterImport = false;
    bool benchySelectedAfterImport = false;
    bool panelShown = false;
    glm::vec3 moved{0.0f};
    float turned = 0.0f;
    glm::vec3 scaled{0.0f};
    // Starts at 1 because the check expects 0, the height of the bed.
    float lowestAfterScale = 1.0f;
    std::vector<std::string> undoNames;
    bool keptAfterReopen = false;
    bool fieldsZeroAfterReopen = false;
    // This and the next flag are set by closing the panel with its × after a typed value; no
    // Escape key is pressed in the steps.
    bool escapeRestored = false;
    bool escapeEndedTool = false;
    bool indicatorsDuringDrag = false;
    // Distance in x from Benchy's right side to the cube's left side after the drag; 0 means that
    // they touch.
    float gapAfterSnap = 1.0f;
    bool snapDragMoved = false;
    bool shortPanelAboveStatusLine = false;
    bool shortPanelScrolls = false;
    bool lastRowHiddenBeforeScroll = false;
    bool lastRowShownAfterScroll = false;
};

// The item's rectangle in the window.
QRectF sceneRectOf(const QQuickItem& item)
{
    // Mapping to the scene makes rectangles of items with different parents comparable, which the
    // checks of the panel against the status line and of a row against its scroller rely on.
    return item.mapRectToScene(QRectF(0.0, 0.0, item.width(), item.height()));
}

// Benchy comes in with the page's "Transformation" tool active; typed values move, turn and scale
// it exactly and survive closing and opening the tool; a drag of the x arrow towards a cube snaps
// Benchy's side to the cube's and shows the indicators; with Auto Apply off, closing the panel
// after a typed value gives the last commit back.
class ProgramTransformTools : public test::ProgramWindowTest {};

// One long run in which the typed values, the reopening, the short window, the snapping drag and
// the closing by × build on one another. A new part must leave the tool open, with Benchy alone
// selected and Auto Apply on, for the parts that follow it.
TEST_F(ProgramTransformTools, TheGeneralTransformToolIsDrivenThroughItsPanelAndGizmo)
{
    Observed seen;
    runSteps([&](TarnApplication& app) {
        ApplicationView& view = *app.view();
        test::SceneWindow* window = &scene();
        PageNavModel& pages = app.qmlModels().pageNavModel();
        GeneralTransformTool* designTool = generalTransformTool(app, true);
        GeneralTransformTool* prepareTool = generalTransformTool(app, false);
        // Both pages get their button before the import, because the import activates the tool of
        // whichever page is active, and the check accepts either tool.
        installRibbonGroup(app, PageType::Design, QStringLiteral("Tools"),
                           {toolButtonFor(*pages.page(PageType::Design), designTool, QStringLiteral("Transformation"))});
        installRibbonGroup(app, PageType::Prepare, QStringLiteral("Tools"),
                           {toolButtonFor(*pages.page(PageType::Prepare), prepareTool, QStringLiteral("Transformation"))});

        ApplicationServices& services = app.services();
        DesignProject& design = services.designProject();
        importBenchy();
        // The newest object is the last one; an empty list gives null, which ends the steps
        // further down.
        const std::vector<ProjectObject*> imported = test::meshObjects(design, ProjectObjectType::Object);
        ProjectObject* benchy = imported.empty() ? nullptr : imported.back();
        // Looks up the ribbon of the active project anew on each call, so a change of page while
        // waiting is followed.
        const auto activeAfterImport = [&]() -> RibbonToolButton* {
            RibbonModel* activeRibbon = pages.ribbon(PageType::Type(services.activeProjectType()));
            return activeRibbon != nullptr ? activeRibbon->findCurrentActiveToolItem() : nullptr;
        };
        // The import hands over to the page's tool once its model is in.
        waitUntil([&] { return activeAfterImport() != nullptr; }, 5000);
        // The wait's result is not used. If it ran out, this is null and the flag stays false.
        RibbonToolButton* active = activeAfterImport();
        seen.transformActiveAfterImport =
            active != nullptr && (active->tool() == designTool || active->tool() == prepareTool);
        if (ProjectBase* project = services.project())
            seen.benchySelectedAfterImport = !project->selection(ProjectObjectType::Object
                                                                  | ProjectObjectType::Reference)
                                                  .empty();
        if (benchy == nullptr)
            return;

        resizeWindow(1280, 1000);
        if (!showPage(PageType::Design))
            return;
        // Clearing first makes Benchy the sole selection, so that the tool's pivot and the typed
        // values apply to it alone.
        app.onDeselectAll();
        benchy->setSelected(true);
        CameraHandler& camera = window->camera;
        camera.reset();
        window->settle();
        RibbonModel& ribbon = *pages.ribbon(PageType::Design);
        const auto noTool = [&ribbon] { return ribbon.findCurrentActiveToolItem() == nullptr; };
        // The ribbon button toggles its tool. Clicking it while the tool is still active from the
        // import would close the panel that the next steps need.
        if (noTool())
            windowtest::clickItem(view, QStringLiteral("Design.GeneralTransformTool"));
        // The pivot box stands for the tool having started on the selection; the panel's field is
        // awaited separately because it appears in the window on its own time.
        waitUntil([&] { return designTool->pivotBox() != nullptr; }, 5000);
        waitUntil([&] { return windowtest::itemVisible(view, QStringLiteral("spinBox_XMovement.field")); }, 5000);
        seen.panelShown = windowtest::itemVisible(view, QStringLiteral("spinBox_XMovement.field"));

        // Typed values: a move, then a turn, then a scale, each applied by the button (Auto Apply
        // has applied each of the move's two values already).
        UndoEngine& undo = services.undoEngine();
        // Ends the group left open by the import and selection, so that the stack size read next
        // is the index of the first step made by the typed values.
        undo.closePendingOperationGroup();
        const std::size_t steps = undo.undoStack().size();
        const glm::vec3 start = benchy->transform().translation();
        typeIntoField(QStringLiteral("spinBox_XMovement.field"), QStringLiteral("12"));
        typeIntoField(QStringLiteral("spinBox_YMovement.field"), QStringLiteral("-7"));
        window->settle();
        test::saveScreenshot(window->grab(), "transform-tools/general-transform-panel.png");
        // The panel's buttons act at once.
        windowtest::clickItem(view, QStringLiteral("button_Apply"));
        waitFrames(*window);
        // Measured from the start position, since Benchy need not stand at the origin.
        seen.moved = printerAxes(benchy->transform().translation() - start);
        typeIntoField(QStringLiteral("spinBox_ZRotation.field"), QStringLiteral("90"));
        windowtest::clickItem(view, QStringLiteral("button_Apply"));
        waitFrames(*window);
        // The panel's Z is the scene's y, so a Z rotation is read from the y angle. The value is
        // absolute and equals the typed 90 because Benchy starts unturned.
        seen.turned = benchy->transform().rotationEuler().y / Degree;
        // The field takes percent: 150 becomes a factor of 1.5. X alone is typed, yet the checks
        // expect 1.5 on the three axes, as the scale is uniform.
        typeIntoField(QStringLiteral("spinBox_XScale.field"), QStringLiteral("150"));
        windowtest::clickItem(view, QStringLiteral("button_Apply"));
        waitFrames(*window);
        seen.scaled = benchy->transform().scaling();
        // The point is asked for with the up direction, and its y is taken as Benchy's lowest
        // height. Scaling about a pivot above the bed would push the foot below 0 without the
        // drop.
        seen.lowestAfterScale = benchy->absClosestPoint({0.0f, 1.0f, 0.0f}).y;
        // The last typed change may still sit in an open group; closing it puts it on the stack
        // before the names are read.
        undo.closePendingOperationGroup();
        for (std::size_t i = steps; i < undo.undoStack().size(); ++i)
            seen.undoNames.push_back(undo.undoStack()[i]->displayName().toStdString());

        // Closed and opened again: the object keeps its place, the fields start from it.
        const _3d::Transform<float> committed = benchy->transform();
        // The first click closes the tool and the second opens it. Waiting for the closed state
        // between them keeps the second click from meeting a tool that is still active.
        windowtest::clickItem(view, QStringLiteral("Design.GeneralTransformTool"));
        waitUntil(noTool, 5000);
        windowtest::clickItem(view, QStringLiteral("Design.GeneralTransformTool"));
        waitUntil([&] { return designTool->pivotBox() != nullptr; }, 5000);
        waitFrames(*window);
        // Compared exactly and without a tolerance, so that even a rounding change from closing
        // and reopening is noticed.
        seen.keptAfterReopen = benchy->transform().translation() == committed.translation()
                               && benchy->transform().rotationAndScale() == committed.rotationAndScale();
        // The neutral values are 0 for a movement and 1 for a scale, since the property holds the
        // factor and not the percent that the field takes.
        seen.fieldsZeroAfterReopen = designTool->propertyValue(QStringLiteral("XMovement")).toDouble() == 0.0
                                     && designTool->propertyValue(QStringLiteral("XScale")).toDouble() == 1.0;

        // A window too short for the panel: it ends above the status line and its rows scroll
        // by the wheel until the last one shows.
        resizeWindow(1280, 560);
        {
            QQuickItem* panel = view.findQmlItem(QStringLiteral("toolPanel"), nullptr);
            QQuickItem* status = view.findQmlItem(QStringLiteral("statusLine"), nullptr);
            QQuickItem* scroller = view.findQmlItem(QStringLiteral("toolPanelScroller"), nullptr);
            QQuickItem* last = view.findQmlItem(QStringLiteral("button_Apply"), nullptr);
            // If one of the four items is not found, the flags of this part stay false and their
            // checks fail.
            if (panel != nullptr && status != nullptr && scroller != nullptr && last != nullptr) {
                // A lambda, because scrolling moves the button. The whole button must lie inside
                // the scroller, so a row cut at the edge counts as hidden.
                const auto lastRowShown = [&] { return sceneRectOf(*scroller).contains(sceneRectOf(*last)); };
                // Puts the rows at the top, so that the last row being hidden does not depend on
                // where the panel was scrolled before.
                scroller->setProperty("contentY", 0.0);
                waitFrames(*window);
                seen.shortPanelAboveStatusLine = sceneRectOf(*panel).bottom() <= sceneRectOf(*status).top();
                seen.shortPanelScrolls = scroller->property("overflows").toBool();
                seen.lastRowHiddenBeforeScroll = !lastRowShown();
                // Over the rows' left margin: a turn over a spin box that scrolled under the pointer
                // would change its value instead (and turn Benchy).
                const QRectF rows = sceneRectOf(*scroller);
                // Five pixels in from the left edge and halfway down the visible rows.
                const QPoint inPanel(int(rows.left()) + 5, int(rows.center().y()));
                // Each turn of the wheel flicks the rows over the next frames, until they rest.
                for (int turn = 0; turn < 40 && !lastRowShown(); ++turn) {
                    // An angle of 120 is one notch of a usual wheel, and the minus sign scrolls
                    // towards the later rows. The loop stops after 40 notches, so a row that never
                    // shows fails the check and does not hang the test.
                    QWheelEvent wheel(inPanel, view.mapToGlobal(inPanel), QPoint(), QPoint(0, -120), Qt::NoButton,
                                      Qt::NoModifier, Qt::NoScrollPhase, false);
                    // sendEvent delivers before it returns, which is why the event may live on the
                    // stack.
                    QCoreApplication::sendEvent(&view, &wheel);
                    // The frame gives the flick time to begin; without it the wait for rest could
                    // end before the rows have moved.
                    waitFrames(*window, 1);
                    waitUntil([&] { return !scroller->property("moving").toBool(); }, 5000);
                }
                seen.lastRowShownAfterScroll = lastRowShown();
                test::saveScreenshot(window->grab(), "transform-tools/general-transform-panel-scrolled.png");
            }
        }
        // The full height comes back before window points are computed for the drag, as they
        // depend on the view's size.
        resizeWindow(1280, 1000);
        window->settle();

        // A drag of the x arrow towards a cube on the right: Benchy's side snaps to the cube's.
        const AABBox3T<float> box = benchy->absoluteBoundingBox(3);
        const float side = 12.0f;
        // A height of half its side, 6 for a side of 12, stands the cube on the bed, and sharing
        // Benchy's centre in z puts it straight in the path of the x arrow.
        ProjectObject* cube =
            test::addCube(design, "Cube", side, glm::vec3(box.max.x + 40.0f, side * 0.5f, box.center().z));
        // Keeps the added cube out of the undo step that the drag makes.
        undo.closePendingOperationGroup();
        app.onDeselectAll();
        benchy->setSelected(true);
        window->settle();
        waitFrames(*window);
        GeneralTransformGizmo& gizmo = designTool->transformationPart().gizmo();
        const glm::vec3 centre = gizmo.transform().translation();
        // The length of the first column is the scene length of one gizmo unit. With a unit of 10,
        // the grab point at 4.3 units lies 43 mm from the gizmo's centre.
        const float unit = glm::length(gizmo.transform().rotationAndScale()[0]);
        const glm::vec3 xAxis = glm::normalize(gizmo.transform().rotationAndScale()[0]);
        const QPoint onArrow = windowPoint(centre + xAxis * (4.3f * unit));
        // Benchy's side 1 mm short of the cube's.
        const float along = (cube->absoluteBoundingBox(3).min.x - 1.0f) - box.max.x;
        // The grab offset is in both points, so the pointer travels exactly the wanted distance.
        // With the cube's side 34 mm away from Benchy's, the drag asks for 33 mm and leaves 1 mm
        // for the snap to close.
        const QPoint to = windowPoint(centre + xAxis * (4.3f * unit + along));
        const glm::vec3 before = benchy->transform().translation();
        auto& indicator = *designTool->transformationPart().snapHandler().indicators().quad(0).quadModel;
        // The indicators are looked at from the callback that runs within the drag, since they
        // belong to a drag in progress.
        drag(*window, onArrow, to, Qt::LeftButton, DragSteps, Qt::NoModifier, [&] {
            waitUntil([&] { return indicator.visible(); }, 20000);
            seen.indicatorsDuringDrag = indicator.visible();
            test::saveScreenshot(window->grab(), "transform-tools/snap-indicators.png");
        });
        // The final position is read once the tool itself reports that the drag is over.
        waitUntil([&] { return !designTool->gizmoDragging(); }, 20000);
        waitFrames(*window);
        seen.snapDragMoved = benchy->transform().translation() != before;
        // The drag aims 1 mm short, so a gap of 0 can come from snapping alone; without it about 1
        // mm would remain.
        seen.gapAfterSnap = cube->absoluteBoundingBox(3).min.x - benchy->absoluteBoundingBox(3).max.x;

        // With Auto Apply off, a value typed but not applied, then the panel's ×: back to the last
        // commit.
        windowtest::clickItem(view, QStringLiteral("switch_AutoApply"));
        waitUntil([&] { return !designTool->autoApply(); }, 5000);
        const _3d::Transform<float> lastCommit = benchy->transform();
        typeIntoField(QStringLiteral("spinBox_XMovement.field"), QStringLiteral("25"));
        // Guards the check below: had the typed 25 never acted, the transform would equal the last
        // commit without anything being restored.
        const bool movedLive = benchy->transform().translation() != lastCommit.translation();
        windowtest::clickItem(view, QStringLiteral("toolPanelClose"));
        waitUntil(noTool, 5000);
        seen.escapeEndedTool = noTool();
        seen.escapeRestored = movedLive && benchy->transform().translation() == lastCommit.translation()
                              && benchy->transform().rotationAndScale() == lastCommit.rotationAndScale();
    });

    EXPECT_TRUE(seen.transformActiveAfterImport);
    EXPECT_TRUE(seen.benchySelectedAfterImport);
    EXPECT_TRUE(seen.panelShown);
    EXPECT_NEAR(seen.moved.x, 12.0f, 1e-4f);
    EXPECT_NEAR(seen.moved.y, -7.0f, 1e-4f);
    EXPECT_NEAR(seen.moved.z, 0.0f, 1e-4f);
    EXPECT_NEAR(seen.turned, 90.0f, 1e-3f);
    EXPECT_NEAR(seen.scaled.x, 1.5f, 1e-5f);
    EXPECT_NEAR(seen.scaled.y, 1.5f, 1e-5f) << "uniform scale";
    EXPECT_NEAR(seen.scaled.z, 1.5f, 1e-5f);
    EXPECT_NEAR(seen.lowestAfterScale, 0.0f, 1e-3f) << "auto drop keeps Benchy on the bed";
    // One step for each typed value: 12, -7, the turn and the scale. The three clicks on Apply add
    // none, as Auto Apply had already committed the values.
    EXPECT_EQ(seen.undoNames, (std::vector<std::string>{"Object Transformation", "Object Transformation",
                                                        "Object Transformation", "Object Transformation"}));
    EXPECT_TRUE(seen.keptAfterReopen);
    EXPECT_TRUE(seen.fieldsZeroAfterReopen);
    EXPECT_TRUE(seen.indicatorsDuringDrag);
    EXPECT_TRUE(seen.snapDragMoved);
    EXPECT_NEAR(seen.gapAfterSnap, 0.0f, 1e-3f);
    EXPECT_TRUE(seen.escapeEndedTool);
    EXPECT_TRUE(seen.escapeRestored);
    EXPECT_TRUE(seen.shortPanelAboveStatusLine);
    EXPECT_TRUE(seen.shortPanelScrolls);
    EXPECT_TRUE(seen.lastRowHiddenBeforeScroll);
    EXPECT_TRUE(seen.lastRowShownAfterScroll);
}

// The normal of the nearest triangle that the ray meets (three points each), or zero.
glm::vec3 hitNormal(const std::vector<glm::vec3>& triangles, const glm::vec3& origin, const glm::vec3& direction)
{
    // Starting at the largest float lets the first hit win. Points left over after the last full
    // triple are ignored, and no hit at all returns the zero vector.
    float nearest = std::numeric_limits<float>::max();
    glm::vec3 normal(0.0f);
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const glm::vec3 e1 = triangles[i + 1] - triangles[i];
        const glm::vec3 e2 = triangles[i + 2] - triangles[i];
        const glm::vec3 p = glm::cross(direction, e2);
        const float det = glm::dot(e1, p);
        // A determinant near zero means that the ray runs parallel to the triangle or that the
        // triangle has no area. Skipping it avoids dividing by zero here and normalizing a zero
        // vector below. Either sign passes, so back faces are hit too.
        if (std::abs(det) < 1e-12f)
            continue;
        const glm::vec3 t = origin - triangles[i];
        // u and v are the hit's weights along the two edges. For the triangle (0,0,0), (1,0,0),
        // (0,1,0) and a ray from (0.25, 0.25, 1) along (0, 0, -1), u and v are 0.25, the distance
        // is 1 and the normal is (0, 0, 1).
        const float u = glm::dot(t, p) / det;
        const glm::vec3 q = glm::cross(t, e1);
        const float v = glm::dot(direction, q) / det;
        const float along = glm::dot(e2, q) / det;
        // Drops hits outside the triangle, behind the origin, or no nearer than the one already
        // held; of two equal distances the earlier triangle stays.
        if (u < 0.0f || v < 0.0f || u + v > 1.0f || along <= 0.0f || along >= nearest)
            continue;
        nearest = along;
        // The direction follows the order of the triangle's points and is not turned towards the
        // ray, so the caller has to test which way it faces.
        normal = glm::normalize(glm::cross(e1, e2));
    }
    return normal;
}

// Results of the orientation steps, again with defaults that make an early return fail the checks.
struct OrientationSeen {
    bool toolActive = false;
    int candidateLines = 0;
    int resultLines = 0;
    std::vector<std::string> undoNames;
    float lowestAfterCalculate = 1.0f;
    bool turnedByCalculate = false;
    bool progressShown = false;
    bool arrowShown = false;
    // The clicked face's normal carried along with the turn that the click made; a face laid on
    // the bed gives y = -1.
    glm::vec3 clickedNormalAfter{0.0f};
    bool clickedSomething = false;
};

// On the prepare page the orientation tool scores Benchy's 26 candidates and lays it on the best
// one; then the arrow follows the face under the pointer and a click lays Benchy on that face.
TEST_F(ProgramTransformTools, TheOrientationToolLaysBenchyOnItsBestSideAndOnAClickedFace)
{
    OrientationSeen seen;
    runSteps([&](TarnApplication& app) {
        ApplicationView& view = *app.view();
        test::SceneWindow* window = &scene();
        PageNavModel& pages = app.qmlModels().pageNavModel();
        auto* orientation = new OrientationTool(app, "Prepare.OrientationTool", nullptr);
        installRibbonGroup(app, PageType::Prepare, QStringLiteral("Tools"),
                           {toolButtonFor(*pages.page(PageType::Prepare), orientation, QStringLiteral("Orientation"))});
        // Only what this test's runs log counts.
        const int candidatesBefore = programLog().count("Weight: ");
        const int resultsBefore = programLog().count("Result index: ");

        ApplicationServices& services = app.services();
        importBenchy();
        resizeWindow(1280, 1000);
        if (!showPage(PageType::Prepare))
            return;
        // The Prepare page works on references placed on the tray, so the list asks for those and
        // not for the design's objects.
        const std::vector<ProjectObject*> onTray =
            test::meshObjects(services.prepareProject(), ProjectObjectType::Reference);
        if (onTray.empty())
            return;
        ProjectObject* benchy = onTray.back();
        app.onDeselectAll();
        benchy->setSelected(true);
        CameraHandler& camera = window->camera;
        camera.reset();
        window->settle();
        waitFrames(*window);
        windowtest::clickItem(view, QStringLiteral("Prepare.OrientationTool"));
        // The indicator exists while the tool is active, whether or not its arrow is visible; the
        // arrow itself is checked later.
        waitUntil([&] { return orientation->indicator() != nullptr; }, 5000);
        waitFrames(*window);
        seen.toolActive = orientation->indicator() != nullptr;

        // The automatic run through the panel's button.
        UndoEngine& undo = services.undoEngine();
        undo.closePendingOperationGroup();
        const std::size_t steps = undo.undoStack().size();
        const _3d::Transform<float> before = benchy->transform();
        AsyncTaskManager& tasks = app.asyncTaskManager();
        // The popup can open and close between two looks at the window, so its signal is recorded
        // instead. The "or" keeps the flag set when the hiding signal arrives.
        const QMetaObject::Connection popupSeen = QObject::connect(
            &tasks.progressBar(), &AsyncTaskProgressBar::showProgressChanged, [&](bool shown) {
                seen.progressShown = seen.progressShown || shown;
            });
        windowtest::clickItem(view, QStringLiteral("button_Calculate"));
        // The turns are made once the task has ended and its results have come back.
        waitUntil(
            [&] {
                // The log line alone comes too early: the tool must also have finished with the
                // results and the task list must be empty before the transform and undo stack are
                // read.
                return programLog().count("Result index: ") > resultsBefore && !orientation->calculating()
                       && tasks.taskCount() == 0;
            },
            120000);
        // The connection captures local state by reference, so it is cut as soon as the run is
        // over.
        QObject::disconnect(popupSeen);
        waitFrames(*window);
        undo.closePendingOperationGroup();
        for (std::size_t i = steps; i < undo.undoStack().size(); ++i)
            seen.undoNames.push_back(undo.undoStack()[i]->displayName().toStdString());
        // The winner is logged with the same prefix once more, which makes 26 + 1 = 27 lines.
        seen.candidateLines = programLog().count("Weight: ") - candidatesBefore;
        seen.resultLines = programLog().count("Result index: ") - resultsBefore;
        // Benchy may already lie on its best side. Then there is no turn and no undo step, and the
        // last check of the test expects one name instead of two.
        seen.turnedByCalculate = benchy->transform().rotationAndScale() != before.rotationAndScale();
        seen.lowestAfterCalculate = benchy->absClosestPoint({0.0f, 1.0f, 0.0f}).y;
        camera.reset();
        window->settle();
        test::saveScreenshot(window->grab(), "transform-tools/orientation-candidates.png");

        // The arrow over Benchy, then a click on that face.
        const AABBox3T<float> box = benchy->absoluteBoundingBox(3);
        // A point of the hull that faces the camera, so that the arrow is seen.
        const std::vector<glm::vec3> triangles = test::worldTriangles({benchy});
        // The fallback when no suitable face is found: the centre is clicked, but the normal stays
        // zero and the check on clickedSomething fails.
        QPoint at = windowPoint(box.center());
        glm::vec3 normal(0.0f);
        for (float fy : {0.2f, 0.3f, 0.15f, 0.4f})
            for (float fx : {0.5f, 0.4f, 0.6f, 0.3f, 0.7f}) {
                // The break leaves the inner loop alone; the outer one goes on, but its remaining
                // rounds stop here at once, so the first suitable point of the 20 is kept.
                if (glm::length(normal) > 0.5f)
                    break;
                // The point lies at mid depth inside the box, for instance halfway along x and a
                // fifth of the way up. It merely chooses a pixel; the ray through that pixel finds
                // the surface.
                const glm::vec3 point(box.min.x + fx * (box.max.x - box.min.x), box.min.y + fy * (box.max.y - box.min.y),
                                      box.center().z);
                const QPoint candidate = windowPoint(point);
                const auto [origin, direction] = test::worldRay(view, camera, candidate);
                const glm::vec3 n = hitNormal(triangles, origin, direction);
                // The length tells a unit normal from the zero of a miss. The face must be within
                // 30 degrees of upright, so that laying it down is a clear turn, and within 60
                // degrees of facing the ray.
                if (glm::length(n) > 0.5f && std::abs(n.y) < 0.5f && glm::dot(n, -direction) > 0.5f) {
                    at = candidate;
                    normal = n;
                }
            }
        // Arriving from 6 pixels to the left makes the second call a real movement, which the
        // hover needs.
        moveTo(*window, at - QPoint(6, 0));
        moveTo(*window, at);
        waitUntil([&] { return orientation->indicator()->visible(); }, 10000);
        seen.arrowShown = orientation->indicator()->visible();
        window->settle();
        test::saveScreenshot(window->grab(), "transform-tools/face-down-hover.png");
        // True when a suitable face was found to click on; the click's effect is checked through
        // the normal.
        seen.clickedSomething = glm::length(normal) > 0.5f;
        const glm::mat3 turnBefore = benchy->absoluteTransform().rotationAndScale();
        QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, at);
        waitUntil([&] { return benchy->absoluteTransform().rotationAndScale() != turnBefore; }, 10000);
        waitFrames(*window);
        const glm::mat3 turnAfter = benchy->absoluteTransform().rotationAndScale();
        // The inverse removes the old transform, leaving just the turn that the click made,
        // applied to the normal measured before it. A quarter turn about x takes (0, 0, 1) to (0,
        // -1, 0). Normalizing removes any leftover length.
        seen.clickedNormalAfter = glm::normalize(turnAfter * glm::inverse(turnBefore) * normal);
        undo.closePendingOperationGroup();
        // The name of the step that would be undone next, which is the click's step now that its
        // group is closed.
        seen.undoNames.push_back(undo.undoDisplayName().toStdString());

        windowtest::clickItem(view, QStringLiteral("Prepare.OrientationTool"));
        waitUntil([&] { return pages.ribbon(PageType::Prepare)->findCurrentActiveToolItem() == nullptr; }, 5000);
    });
    EXPECT_TRUE(seen.toolActive);
    EXPECT_TRUE(seen.progressShown) << "the scoring runs as a task with the progress popup";
    EXPECT_EQ(seen.candidateLines, 27) << "26 candidates and the winner";
    EXPECT_EQ(seen.resultLines, 1);
    EXPECT_NEAR(seen.lowestAfterCalculate, 0.0f, 1e-3f);
    EXPECT_TRUE(seen.arrowShown);
    EXPECT_TRUE(seen.clickedSomething);
    EXPECT_NEAR(seen.clickedNormalAfter.y, -1.0f, 1e-3f) << "the clicked face points down";
    ASSERT_FALSE(seen.undoNames.empty());
    for (const std::string& name : seen.undoNames)
        EXPECT_EQ(name, "Object orientation change");
    // The click adds one step in either case; the calculation adds another when it turned Benchy.
    EXPECT_EQ(seen.undoNames.size(), seen.turnedByCalculate ? 2u : 1u);
}

// Results of the two picks; the gap of 1 and the zero vector fail their checks if the steps end
// early.
struct AlignSeen {
    bool pickersShown = false;
    bool sourcePicked = false;
    float gap = 1.0f;
    glm::vec3 upAfter{0.0f};
    std::string undoName;
    bool pickersCleared = false;
};

// Two cubes beside Benchy: a pick of the first cube's top and one of the second cube's top turn
// the first upside down onto the second, as one step.
TEST_F(ProgramTransformTools, AlignFacesRunsByTwoPicks)
{
    AlignSeen seen;
    runSteps([&](TarnApplication& app) {
        ApplicationView& view = *app.view();
        test::SceneWindow* window = &scene();
        PageNavModel& pages = app.qmlModels().pageNavModel();
        auto* align = new AlignFacesTool(app, "Design.AlignFacesTool", nullptr);
        installRibbonGroup(app, PageType::Design, QStringLiteral("Tools"),
                           {toolButtonFor(*pages.page(PageType::Design), align, QStringLiteral("Align Faces"))});
        ApplicationServices& services = app.services();
        DesignProject& design = services.designProject();
        importBenchy();
        resizeWindow(1280, 1000);
        if (!showPage(PageType::Design))
            return;
        // The cubes stand on the bed 100 mm apart in x, so that each top can be clicked without
        // the other cube or Benchy in the way.
        ProjectObject* a = test::addCube(design, "Cube", 12.0f, glm::vec3(-50.0f, 6.0f, 10.0f));
        ProjectObject* b = test::addCube(design, "Cube", 12.0f, glm::vec3(50.0f, 6.0f, 10.0f));
        UndoEngine& undo = services.undoEngine();
        // Separates the two added cubes from the alignment, which has to count as a single step.
        undo.closePendingOperationGroup();
        app.onDeselectAll();
        CameraHandler& camera = window->camera;
        camera.reset();
        window->settle();
        waitFrames(*window);
        windowtest::clickItem(view, QStringLiteral("Design.AlignFacesTool"));
        const auto pickersShown = [&] {
            return windowtest::itemVisible(view, QStringLiteral("objectPicker_SourceObjectPicker.button"))
                   && windowtest::itemVisible(view, QStringLiteral("objectPicker_TargetObjectPicker.button"));
        };
        waitUntil(pickersShown, 5000);
        seen.pickersShown = pickersShown();
        const std::size_t steps = undo.undoStack().size();
        // Starts a picker by its button, then clicks the centre of the cube's top. The box's top
        // centre lies on the mesh because the cubes are not turned when they are picked.
        const auto pickTop = [&](const char* button, ObjectPickerPropertyItem& picker, ProjectObject* cube) {
            windowtest::clickItem(view, QString::fromLatin1(button));
            // The click must not come before the picker listens, or it would act as an ordinary
            // click in the scene.
            waitUntil([&] { return picker.isPicking(); }, 5000);
            waitFrames(*window);
            const AABBox3T<float> box = cube->absoluteBoundingBox(3);
            const QPoint at = windowPoint(glm::vec3(box.center().x, box.max.y, box.center().z));
            moveTo(*window, at - QPoint(4, 0));
            moveTo(*window, at);
            waitFrames(*window);
            QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, at);
            // The pick comes back from the view's picking.
            waitUntil([&] { return !picker.isPicking(); }, 10000);
            waitFrames(*window);
        };
        pickTop("objectPicker_SourceObjectPicker.button", align->sourcePicker(), a);
        // Read before the second pick, because the pickers are expected to be empty again once the
        // alignment is done.
        seen.sourcePicked = align->sourcePicker().pickedObject == a;
        // Taken after the first pick, so the wait below proves that the turn comes with the
        // second.
        const glm::mat3 before = a->transform().rotationAndScale();
        pickTop("objectPicker_TargetObjectPicker.button", align->targetPicker(), b);
        waitUntil([&] { return a->transform().rotationAndScale() != before; }, 10000);
        window->settle();
        test::saveScreenshot(window->grab(), "transform-tools/align-faces.png");
        // Signed height between the first cube's foot and the second one's top. With the second
        // cube's top at 12, the first should then reach from 12 to 24.
        seen.gap = a->absoluteBoundingBox(3).min.y - b->absoluteBoundingBox(3).max.y;
        // Where the cube's own up direction points afterwards; upside down gives (0, -1, 0).
        seen.upAfter = a->transform().rotationAndScale() * glm::vec3(0.0f, 1.0f, 0.0f);
        undo.closePendingOperationGroup();
        // The name is taken if exactly one step was added. With none or several it stays empty and
        // the comparison fails.
        if (undo.undoStack().size() == steps + 1)
            seen.undoName = undo.undoDisplayName().toStdString();
        seen.pickersCleared = align->sourcePicker().pickedObject == nullptr
                              && align->targetPicker().pickedObject == nullptr;
        windowtest::clickItem(view, QStringLiteral("Design.AlignFacesTool"));
        waitUntil([&] { return pages.ribbon(PageType::Design)->findCurrentActiveToolItem() == nullptr; }, 5000);
    });

    EXPECT_TRUE(seen.pickersShown);
    EXPECT_TRUE(seen.sourcePicked);
    // The picks' normals come from the view's picking, a little less exact than the mesh.
    EXPECT_NEAR(seen.gap, 0.0f, 0.1f) << "the first cube rests on the second";
    EXPECT_NEAR(seen.upAfter.y, -1.0f, 1e-3f) << "upside down";
    EXPECT_EQ(seen.undoName, "Object align rotation change");
    EXPECT_TRUE(seen.pickersCleared);
}

} // namespace
} // namespace tarn::app::transformrun
