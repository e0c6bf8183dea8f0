/*
 * Drives the running application through its window with synthetic mouse and keyboard input and
 * checks that surface tools select, move, smooth and erase the faces of a generated box. One long
 * test installs the tools as a ribbon group, builds the box and performs the steps in a fixed
 * order, since a step starts from the selection, mesh and camera the last one left. Helpers read
 * the box's state back from its graph, its selection children and the serialised project, and the
 * results are gathered in one record. The expectations on that record run after the steps have
 * finished. Undo and redo go through one shared routine per manipulating tool, which leaves the
 * tool's result redone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <QQuickItem>
#include <QTest>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "app/AppTestSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "app/ProgramWindowFixture.h"
#include "app/RibbonTestTools.h"
#include "app/SceneWindowSupport.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "app/WindowTestSupport.h"
#include "mesh/BSphere3.h"
#include "mesh/MeshGraph.h"
#include "mesh/MeshOperations.h"
#include "render/scene/cameras/Camera.h"
#include "render/scene/cameras/CameraControlMode.h"
#include "render/scene/meshes/GraphMesh.h"
#include "render/support/GLTestContext.h"
#include "render/view/GraphicsLayer.h"
#include "tarnAppCore/handlers/CameraHandler.h"
#include "tarnAppCore/handlers/SceneHandler.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/ProjectFileContainer.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/SelectionObject.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/project/SurfaceSelectionMesh.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/qmlModels/AppQmlModels.h"
#include "tarnAppCore/qmlModels/Page.h"
#include "tarnAppCore/qmlModels/PageNavModel.h"
#include "tarnAppCore/qmlModels/RibbonModel.h"
#include "tarnAppCore/qmlModels/RibbonToolButton.h"
#include "tarnAppCore/surfaceTools/SurfaceToolRibbonItems.h"
#include "app/SurfaceToolTestMeshes.h"

namespace tarn::app::surfacetoolsrun {
namespace {

using Graph = MeshGraph<float>;
using test::windowtest::drag;
using test::windowtest::waitFrames;
using test::windowtest::waitUntil;

// The grid box: 60 mm, 12 by 12 squares of two triangles per side.
constexpr float SurfaceRunSide = 60.0f;
constexpr int SurfaceRunCells = 12;
// 2 * 12 * 12 = 288 triangles on a side. The selection checks are multiples of this: 288 for one
// side, 576 for two and 1728 for the whole box.
constexpr std::size_t SurfaceRunSideFaces = 2 * SurfaceRunCells * SurfaceRunCells;

// A left or right drag through the points, with a few moves between each pair and a frame of the
// window after each; `beforeRelease` runs while the button is still held.
void surfaceDrag(test::SceneWindow& scene, Qt::MouseButton button, const std::vector<QPoint>& points,
                 Qt::KeyboardModifiers modifiers = Qt::NoModifier, const std::function<void()>& beforeRelease = {})
{
    ApplicationView& view = scene.view;
    // The pointer is brought to the first point and given a frame before the press, so the view
    // has seen it there when the button goes down. The list must hold at least one point, as
    // front() and back() are read without a check.
    QTest::mouseMove(&view, points.front());
    waitFrames(scene, 1);
    QTest::mousePress(&view, button, modifiers, points.front());
    waitFrames(scene, 1);
    for (std::size_t i = 1; i < points.size(); ++i) {
        const QPoint from = points[i - 1];
        const QPoint to = points[i];
        for (int step = 1; step <= 6; ++step) {
            // The offset is multiplied before it is divided, so rounding does not add up along the
            // way and step 6 lands exactly on the next point. An offset of (-300, 40) gives moves
            // to (-50, 7), (-100, 13), (-150, 20), (-200, 27), (-250, 33) and (-300, 40).
            QTest::mouseMove(&view, from + (to - from) * step / 6);
            waitFrames(scene, 1);
        }
    }
    // An empty function converts to false, so callers that pass nothing go straight to the
    // release.
    if (beforeRelease)
        beforeRelease();
    QTest::mouseRelease(&view, button, modifiers, points.back());
    waitFrames(scene, 1);
}

// Serialises the project to indented text, so that two states can be compared with ==. Whatever
// the document records takes part in the comparison, not just the mesh.
std::string surfaceProjectDocument(ApplicationServices& services)
{
    return ZipSerializer::collect(services.projectHandler(), services.sequenceIdHandler(), {}, nullptr, nullptr)
        .document.dump(2);
}

// Takes the face count from the first selection child found and ignores further ones, so a check
// that one selection exists needs selectionChildren as well. An object without a selection gives
// 0, which lets callers wait for a selection to appear or to go.
std::size_t selectedFaces(const ProjectObject& object)
{
    for (_3d::Model<float>* child : object.children())
        if (auto* selection = dynamic_cast<SelectionObject*>(child))
            return selection->selectionMesh()->patch().mFaces.size();
    return 0;
}

// The dynamic_cast gives null for children of other kinds, so they add nothing to the count.
std::size_t selectionChildren(const ProjectObject& object)
{
    std::size_t count = 0;
    for (_3d::Model<float>* child : object.children())
        count += dynamic_cast<SelectionObject*>(child) != nullptr ? 1 : 0;
    return count;
}

// The live points of the object's graph in the world, in vertex order.
std::vector<glm::vec3> surfacePoints(const ProjectObject& object)
{
    // Vertices that are not live are skipped, so an index in the result is not a vertex handle.
    // Two results can be compared index by index as long as the same vertices are live in both.
    // The absolute transform is applied, so moving the object changes the points too.
    std::vector<glm::vec3> points;
    const Graph* graph = object.mesh()->graph();
    const _3d::Transform<float> world = object.absoluteTransform();
    for (VertexHandle vertex : graph->vertices()) {
        if (!isLive(*graph, vertex))
            continue;
        const Graph::Point p = graph->point(vertex);
        points.push_back(world.apply(glm::vec3(p[0], p[1], p[2])));
    }
    return points;
}

// The graph's range can hold faces that are no longer live, so they are counted one by one rather
// than by the size of the range. The eraser's effect is measured as the difference of two such
// counts.
std::size_t liveFaces(const ProjectObject& object)
{
    std::size_t count = 0;
    const Graph* graph = object.mesh()->graph();
    for (FaceHandle face : graph->faces())
        count += isLive(*graph, face) ? 1 : 0;
    return count;
}

// Height is the y coordinate in the world. With no live points the start value of -1e9 comes back.
float highestPoint(const ProjectObject& object)
{
    float top = -1e9f;
    for (const glm::vec3& p : surfacePoints(object))
        top = std::max(top, p.y);
    return top;
}

// A quaternion and its negative describe the same rotation, hence the absolute value of the dot
// product. The limit of 1 - 1e-6 lets through a turn of about 0.16 degrees, and the position may
// differ by less than 1e-4.
bool sameCamera(const CameraHandler& camera, const glm::vec3& position, const glm::quat& rotation)
{
    return glm::length(camera.camera().position() - position) < 1e-4f
           && std::abs(glm::dot(camera.camera().rotation(), rotation)) > 1.0f - 1e-6f;
}

// What undoAndRedo saw for one tool, kept for expectUndoRedo to judge. The name stays empty and
// the matches stay false until they are filled in, so a tool whose undo never ran fails its
// checks.
struct UndoRedoSeen {
    test::SilhouetteComparison afterTool;
    test::SilhouetteComparison afterUndo;
    test::SilhouetteComparison afterRedo;
    bool undoJsonMatches = false;
    bool redoJsonMatches = false;
    std::string undoName;
};

// Filled inside the steps and read after them, so a failed value does not stop the run halfway and
// the later tools are still exercised.
struct SurfaceRunObserved {
    float viewDownward = 0.0f;
    // Selection.
    std::size_t brushFaces = 0;
    std::size_t brushSelections = 0;
    bool brushOffObjectKeptCamera = false;
    bool backgroundDragOrbited = false;
    std::size_t wandFaces = 0;
    std::size_t wandShiftFaces = 0;
    std::size_t rectangleFaces = 0;
    // Expected to end at 0, so it starts at a count that fails if the step is not reached. The
    // same goes for selectionsAfterErase.
    std::size_t rightDragSelections = 99;
    // Manipulation.
    bool displacerPanelShown = false;
    float raised = 0.0f;
    UndoRedoSeen displace;
    bool negativeStepsRefused = false;
    bool stepsShownZero = false;
    double stepsValue = -1.0;
    bool zeroStepsKeptMesh = false;
    std::size_t smoothMoved = 0;
    UndoRedoSeen smooth;
    std::size_t erasedFaces = 0;
    std::size_t facesSelectedForErase = 0;
    std::size_t facesBeforeErase = 0;
    std::size_t selectionsAfterErase = 99;
    bool eraserLeftNoTool = false;
    UndoRedoSeen erase;
    std::size_t facesAfterEraseUndo = 0;
};

// Clicks UNDO and REDO in the title bar, comparing the drawn surface with the mesh and the project
// document with the one before and after the tool.
void undoAndRedo(test::SceneWindow& window, ApplicationServices& services, ProjectObject& box, const std::string& before,
                 const std::string& name, UndoRedoSeen& seen)
{
    ApplicationView& view = window.view;
    UndoEngine& undo = services.undoEngine();
    // Closed before the stack is read, so that the tool's change is not still pending when its
    // name is taken. The caller must have taken `before` ahead of the tool's change, with no group
    // pending then either.
    undo.closePendingOperationGroup();
    // The newest entry is at the back. The check for an empty stack is needed because back() on an
    // empty container is undefined; the name then stays empty and the comparison of names reports
    // it.
    if (!undo.undoStack().empty())
        seen.undoName = undo.undoStack().back()->displayName().toStdString();
    // Taken while the tool's result is in place, as the state REDO has to bring back. The routine
    // ends with that state redone, so a caller who wants the state before the tool must click UNDO
    // once more.
    const std::string after = surfaceProjectDocument(services);
    seen.afterTool = test::compareWithObjectsHidden(window, {&box}, "surface-tools/" + name + "-silhouette.png");
    // The title bar's buttons undo and redo at once.
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, test::centreOf(view, "appMenu.undoButton"));
    waitFrames(window);
    seen.afterUndo = test::compareWithObjectsHidden(window, {&box}, "surface-tools/" + name + "-undone.png");
    seen.undoJsonMatches = surfaceProjectDocument(services) == before;
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, test::centreOf(view, "appMenu.redoButton"));
    waitFrames(window);
    seen.afterRedo = test::compareWithObjectsHidden(window, {&box}, "surface-tools/" + name + "-redone.png");
    seen.redoJsonMatches = surfaceProjectDocument(services) == after;
}

void expectUndoRedo(const UndoRedoSeen& seen, const std::string& name, const char* tool)
{
    EXPECT_EQ(seen.undoName, name) << tool;
    // The same limits hold after the tool, after UNDO and after REDO. With 2000 pixels inside the
    // silhouette, at least 1960 must change when the box is hidden, while at most 5 in 1000 of
    // those outside may change.
    for (const auto* picture : {&seen.afterTool, &seen.afterUndo, &seen.afterRedo}) {
        EXPECT_GT(picture->insidePixels, 1000) << tool << ": the box is in the picture";
        EXPECT_GE(picture->insideDifferingFraction(), 0.98) << tool << ": the drawn surface is the mesh's";
        EXPECT_LE(picture->outsideDifferingFraction(), 0.005) << tool << ": nothing is drawn beyond the mesh";
    }
    EXPECT_TRUE(seen.undoJsonMatches) << tool;
    EXPECT_TRUE(seen.redoJsonMatches) << tool;
}

// A grid box on the design page, opened from the ribbon: brush strokes, a wand click and a
// rubber band select its faces; the displacer raises the top, the smoother rounds the box and the
// eraser takes the top away, each undone and redone from the title bar.
class ProgramSurfaceTools : public test::ProgramWindowTest {};

TEST_F(ProgramSurfaceTools, SelectionAndManipulatorToolsWorkOnAGridBoxFromTheRibbon)
{
    SurfaceRunObserved seen;
    runSteps([&](TarnApplication& app) {
        ApplicationView& view = *app.view();
        test::SceneWindow* window = &scene();
        PageNavModel& pages = app.qmlModels().pageNavModel();
        QObject& page = *pages.page(PageType::Design);
        // The last argument of each item is the name its button is found by, so the strings here
        // must match those given to toggleTool and to the eraser's click.
        installRibbonGroup(
            app, PageType::Design, QStringLiteral("Surface"),
            {ToolItemFactory::BrushSurfaceSelectionToolItem(page, app, "Design.BrushSurfaceSelectionTool"),
             ToolItemFactory::WandSurfaceSelectionToolItem(page, app, "Design.WandSurfaceSelectionTool"),
             ToolItemFactory::RectangularSurfaceSelectionToolItem(page, app, "Design.RectangularSurfaceSelectionTool"),
             ToolItemFactory::SurfaceDisplacerToolItem(page, app, "Design.SurfaceDisplacerTool"),
             ToolItemFactory::SurfaceSmootherToolItem(page, app, "Design.SurfaceSmootherTool"),
             ToolItemFactory::SurfaceEraserToolItem(page, app, "Design.SurfaceEraserTool")});
        RibbonModel& ribbon = *pages.ribbon(PageType::Design);
        // A click on a tool's button switches it on or off; the panel of a tool switched on shows.
        const auto toggleTool = [&](const char* name) {
            const QString button = QString::fromLatin1(name);
            RibbonToolButton* before = ribbon.findCurrentActiveToolItem();
            // Worked out before the click, because the click changes the active tool. With no tool
            // or another tool active, the click is expected to make this one active; with this one
            // already active, it is expected to leave none. Calling it twice in a row for one tool
            // therefore opens and closes it.
            const bool on = before == nullptr || before->objectName() != button;
            windowtest::clickItem(view, button);
            waitUntil([&] {
                RibbonToolButton* active = ribbon.findCurrentActiveToolItem();
                return on ? active != nullptr && active->objectName() == button : active == nullptr;
            }, 5000);
            waitFrames(*window);
        };

        ApplicationServices& services = app.services();
        DesignProject& design = services.designProject();
        importBenchy();
        resizeWindow(1280, 1000);
        // Benchy steps aside; the grid box stands where it was.
        glm::vec3 centre(0.0f);
        for (ProjectObject* object : design.flatten()) {
            if (object->mesh() != nullptr && object->objectType() == ProjectObjectType::Object) {
                // The centre is read before the object is moved, as the box is to stand at the old
                // place. The move of 400 along x clears the view for the clicks and the
                // silhouettes.
                centre = object->absoluteBoundingBox(3).center();
                object->transform().setTranslation(object->transform().translation() + glm::vec3(400.0f, 0, 0));
            }
        }
        auto* box = new ProjectObject();
        box->setName("Box");
        box->setMesh(std::make_shared<_3d::GraphMesh<float>>(test::surfaceGridBox(SurfaceRunSide, SurfaceRunCells)));
        // The box's origin is its middle, so lifting it by half a side, 30, puts its underside at
        // y = 0 and its top at y = 60.
        box->transform().setTranslation(glm::vec3(centre.x, SurfaceRunSide * 0.5f, centre.z));
        design.addObjects(ProjectObjectSet{box}, &design);
        UndoEngine& undo = services.undoEngine();
        undo.closePendingOperationGroup();
        app.onDeselectAll();
        CameraHandler& camera = window->camera;
        // From the front, 30 degrees above, close enough for the box to fill a good part.
        auto lookAtBox = [&] {
            camera.reset();
            window->settle();
            camera.applyCameraControlMode(_3d::CameraControlMode::Direct);
            BSphere3T<float> sphere;
            sphere.center = box->absoluteTransform().translation();
            // 2.2 * 60 = 132, well beyond the box's corners, which lie about 52 from its middle.
            // This leaves background round the box for the orbit drag and for the rubber band's
            // margin.
            sphere.radius = 2.2f * SurfaceRunSide;
            camera.fit(sphere);
            window->settle();
            // A drag on the bed tilts the view down onto the box.
            const QRect scene = test::sceneRegion(view);
            // Starting 200 pixels above the lower edge leaves room for the drag of 60 pixels
            // downwards to stay inside the scene.
            const QPoint start(scene.right() - 160, scene.bottom() - 200);
            const glm::vec3 forward = camera.camera().forward();
            drag(*window, start, start + QPoint(0, 60), Qt::LeftButton, 5);
            // Two waits are needed: the first sees the drag take effect, the second sees the
            // turning end. Waiting for the end alone could pass before the turn had begun, and
            // points would then be projected with a moving camera.
            waitUntil([&] { return camera.camera().forward() != forward; }, 10000);
            waitUntil([&] { return !camera.rotating(); }, 10000);
            window->settle();
            waitFrames(*window);
        };
        lookAtBox();
        // The forward direction's y is negative when looking down; 30 degrees would give -0.5, and
        // the check asks for less than -0.2.
        seen.viewDownward = camera.camera().forward().y;

        const glm::vec3 middle = box->absoluteTransform().translation();
        const float half = SurfaceRunSide * 0.5f;
        // Takes an offset from the box's middle, not a world position. The window points made from
        // it hold for the camera as it is at the call, so they are right later on only if the view
        // is the same again.
        auto at = [&](const glm::vec3& world) { return windowPoint(middle + world); };
        // The front side faces the default camera (towards +z).
        const QPoint frontCentre = at({0.0f, 0.0f, half});
        const QPoint topCentre = at({0.0f, half, 0.0f});
        // The selection's answer to a click or a drag comes back from the view's picking.
        const auto selectionChanges = [&](std::size_t before) {
            // `before` must be read ahead of the input, or a quick answer would be missed. The
            // wait goes by the number of faces, so a selection replaced by one of equal size would
            // not end it early.
            waitUntil([&] { return selectedFaces(*box) != before; }, 10000);
            waitFrames(*window);
        };
        const auto wandClick = [&](QPoint point, Qt::KeyboardModifiers modifiers) {
            const std::size_t before = selectedFaces(*box);
            QTest::mouseClick(&view, Qt::LeftButton, modifiers, point);
            selectionChanges(before);
        };

        // Brush: a short stroke on the top, then one that leaves the box for the background.
        toggleTool("Design.BrushSurfaceSelectionTool");
        surfaceDrag(*window, Qt::LeftButton, {topCentre, at({3.0f, half, 0.0f})});
        // Nothing is selected yet, so the count to move away from is 0.
        selectionChanges(0);
        seen.brushFaces = selectedFaces(*box);
        seen.brushSelections = selectionChildren(*box);
        window->settle();
        test::saveScreenshot(window->grab(), "surface-tools/brush-selection.png");
        {
            const glm::vec3 position = camera.camera().position();
            const glm::quat rotation = camera.camera().rotation();
            // The stroke starts on the box and ends 300 pixels to the left, over the background. A
            // drag that began on the object must stay with the brush, so the camera is compared
            // with the copy taken just before.
            surfaceDrag(*window, Qt::LeftButton, {frontCentre, frontCentre + QPoint(-300, 40)}, Qt::ShiftModifier);
            window->settle();
            seen.brushOffObjectKeptCamera = sameCamera(camera, position, rotation);
            const QPoint empty = frontCentre + QPoint(350, 250);
            // The opposite case: this drag starts on the background with the brush still active
            // and is expected to orbit the camera.
            surfaceDrag(*window, Qt::LeftButton, {empty, empty + QPoint(120, 30)});
            waitUntil([&] { return !sameCamera(camera, position, rotation); }, 10000);
            window->settle();
            seen.backgroundDragOrbited = !sameCamera(camera, position, rotation);
            // The orbit has moved the view, so it is set up anew; frontCentre and topCentre were
            // projected earlier and are used again below.
            lookAtBox();
        }

        // Wand: a click on the front selects the flat side; with Shift the top joins it.
        toggleTool("Design.WandSurfaceSelectionTool");
        // Without Shift the click replaces the brush's faces, which is why exactly 288 are
        // expected and not 288 plus the stroke.
        wandClick(frontCentre, Qt::NoModifier);
        seen.wandFaces = selectedFaces(*box);
        // Shift is sent as a key of its own as well as with the click, as it would be when held on
        // a keyboard, and is released afterwards so that it does not colour the next steps.
        QTest::keyPress(&view, Qt::Key_Shift, Qt::NoModifier);
        wandClick(topCentre, Qt::ShiftModifier);
        QTest::keyRelease(&view, Qt::Key_Shift, Qt::ShiftModifier);
        seen.wandShiftFaces = selectedFaces(*box);
        window->settle();
        test::saveScreenshot(window->grab(), "surface-tools/wand-selection.png");

        // Rubber band round the whole box: every face, the far ones too.
        toggleTool("Design.RectangularSurfaceSelectionTool");
        // Round the box's eight corners on the screen, with a margin.
        QRect around;
        for (int corner = 0; corner < 8; ++corner) {
            // The three low bits of the counter pick the sign for x, y and z. Corner 5 is binary
            // 101, so it gives x = 30, y = -30 and z = 30.
            const QPoint p = at({(corner & 1) ? half : -half, (corner & 2) ? half : -half, (corner & 4) ? half : -half});
            // A default rectangle is null and would not be a real point to unite with, so the
            // first corner starts the rectangle. QRect(p, p) covers one pixel and is no longer
            // null.
            around = around.isNull() ? QRect(p, p) : around.united(QRect(p, p));
        }
        const QPoint corner1 = around.topLeft() + QPoint(-30, -30);
        const QPoint corner2 = around.bottomRight() + QPoint(30, 30);
        {
            const std::size_t before = selectedFaces(*box);
            // The picture is taken in the callback, while the button is still held, so it shows
            // the drag before its release.
            surfaceDrag(*window, Qt::LeftButton, {corner1, corner2}, Qt::NoModifier, [&] {
                window->settle();
                test::saveScreenshot(window->grab(), "surface-tools/rectangle-selection.png");
            });
            selectionChanges(before);
        }
        seen.rectangleFaces = selectedFaces(*box);
        // A right drag over all of it takes every face out: the selection goes.
        surfaceDrag(*window, Qt::RightButton, {corner1, corner2});
        // Waits for the selection child itself to go, which a count of 0 faces alone would not
        // prove.
        waitUntil([&] { return selectionChildren(*box) == 0; }, 10000);
        seen.rightDragSelections = selectionChildren(*box);
        toggleTool("Design.RectangularSurfaceSelectionTool");

        // The top for the displacer, by the wand.
        toggleTool("Design.WandSurfaceSelectionTool");
        wandClick(topCentre, Qt::NoModifier);
        toggleTool("Design.WandSurfaceSelectionTool");

        // Displace: 15 mm up, applied; the tool closes before UNDO.
        undo.closePendingOperationGroup();
        // Taken after the wand has selected the top, so UNDO has to bring back the document with
        // that selection in it.
        std::string before = surfaceProjectDocument(services);
        const float top = highestPoint(*box);
        toggleTool("Design.SurfaceDisplacerTool");
        seen.displacerPanelShown = windowtest::itemVisible(view, QStringLiteral("spinBox_ZMovement.field"));
        typeIntoField(QStringLiteral("spinBox_ZMovement.field"), QStringLiteral("15"));
        window->settle();
        windowtest::clickItem(view, QStringLiteral("button_Apply"));
        waitFrames(*window);
        // The top stood at y = 60 and should now stand at 75; the difference is kept, so the check
        // does not depend on where the box stands.
        seen.raised = highestPoint(*box) - top;
        window->settle();
        test::saveScreenshot(window->grab(), "surface-tools/displace.png");
        toggleTool("Design.SurfaceDisplacerTool");
        undoAndRedo(*window, services, *box, before, "displace", seen.displace);

        // Smooth: the whole box by the rubber band; "Steps" typed as -5 is refused (the field
        // keeps its number), 0 steps move nothing, 3 steps round the box.
        toggleTool("Design.RectangularSurfaceSelectionTool");
        windowtest::clickItem(view, QStringLiteral("button_ClearSelection"));
        // The clearing must have arrived before the new drag, because selectionChanges(0) below
        // takes 0 as its starting count.
        waitUntil([&] { return selectedFaces(*box) == 0; }, 5000);
        surfaceDrag(*window, Qt::LeftButton, {corner1, corner2});
        selectionChanges(0);
        toggleTool("Design.RectangularSurfaceSelectionTool");
        toggleTool("Design.SurfaceSmootherTool");
        QQuickItem* stepsField = view.findQmlItem(QStringLiteral("spinBox_Steps.field"), nullptr);
        const QString stepsBefore = stepsField != nullptr ? stepsField->property("text").toString() : QString();
        typeIntoField(QStringLiteral("spinBox_Steps.field"), QStringLiteral("-5"));
        // The text must also have been non-empty before, since an unreadable field would give two
        // equal empty texts and look like a refusal.
        seen.negativeStepsRefused = stepsField != nullptr && !stepsBefore.isEmpty()
                                    && stepsField->property("text").toString() == stepsBefore;
        typeIntoField(QStringLiteral("spinBox_Steps.field"), QStringLiteral("0"));
        if (stepsField != nullptr)
            seen.stepsShownZero = stepsField->property("text").toString().toDouble() == 0.0
                                  && !stepsField->property("text").toString().isEmpty();
        // Serves twice: the click with 0 steps must leave exactly these points, and the click with
        // 3 steps is measured against them.
        const std::vector<glm::vec3> unsmoothed = surfacePoints(*box);
        windowtest::clickItem(view, QStringLiteral("button_SmoothSurface"));
        waitFrames(*window);
        seen.zeroStepsKeptMesh = surfacePoints(*box) == unsmoothed;
        undo.closePendingOperationGroup();
        // `before` is taken anew after the 0-step click, so that the comparison after UNDO covers
        // the 3-step smoothing alone.
        before = surfaceProjectDocument(services);
        typeIntoField(QStringLiteral("spinBox_Steps.field"), QStringLiteral("3"));
        windowtest::clickItem(view, QStringLiteral("button_SmoothSurface"));
        waitFrames(*window);
        {
            const std::vector<glm::vec3> smoothed = surfacePoints(*box);
            // Counts points that moved by more than 0.001, so rounding noise is not taken for
            // smoothing. The loop stops at the shorter list.
            for (std::size_t i = 0; i < smoothed.size() && i < unsmoothed.size(); ++i)
                seen.smoothMoved += glm::length(smoothed[i] - unsmoothed[i]) > 1e-3f ? 1 : 0;
        }
        window->settle();
        test::saveScreenshot(window->grab(), "surface-tools/smooth.png");
        toggleTool("Design.SurfaceSmootherTool");
        undoAndRedo(*window, services, *box, before, "smooth", seen.smooth);

        // Erase: the raised top, by the wand (the smoothing is undone first).
        QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, test::centreOf(view, "appMenu.undoButton"));
        waitFrames(*window);
        toggleTool("Design.WandSurfaceSelectionTool");
        wandClick(topCentre, Qt::NoModifier);
        toggleTool("Design.WandSurfaceSelectionTool");
        undo.closePendingOperationGroup();
        before = surfaceProjectDocument(services);
        const std::size_t facesBefore = liveFaces(*box);
        // Read before the click, because erasing removes the selection along with its faces.
        seen.facesSelectedForErase = selectedFaces(*box);
        // The eraser works on its click and leaves no tool behind.
        windowtest::clickItem(view, QStringLiteral("Design.SurfaceEraserTool"));
        waitUntil([&] { return liveFaces(*box) != facesBefore; }, 10000);
        waitFrames(*window);
        // The counts are unsigned, so a mesh that had grown would give a huge number here and fail
        // the comparison with the selected faces.
        seen.erasedFaces = facesBefore - liveFaces(*box);
        seen.facesBeforeErase = facesBefore;
        seen.selectionsAfterErase = selectionChildren(*box);
        seen.eraserLeftNoTool = ribbon.findCurrentActiveToolItem() == nullptr;
        window->settle();
        test::saveScreenshot(window->grab(), "surface-tools/erase.png");
        undoAndRedo(*window, services, *box, before, "erase", seen.erase);
        // The erasing was redone at the end of undoAndRedo; this further UNDO shows that the faces
        // come back in the graph itself, not just in the document.
        QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, test::centreOf(view, "appMenu.undoButton"));
        waitFrames(*window);
        seen.facesAfterEraseUndo = liveFaces(*box);
    });

    EXPECT_LT(seen.viewDownward, -0.2f) << "the camera looks down onto the box";
    EXPECT_GT(seen.brushFaces, 0u);
    EXPECT_LT(seen.brushFaces, SurfaceRunSideFaces) << "a 5 mm brush paints part of the top";
    EXPECT_EQ(seen.brushSelections, 1u);
    EXPECT_TRUE(seen.brushOffObjectKeptCamera);
    EXPECT_TRUE(seen.backgroundDragOrbited);
    EXPECT_EQ(seen.wandFaces, SurfaceRunSideFaces) << "the flat front side, not across its edges";
    EXPECT_EQ(seen.wandShiftFaces, 2 * SurfaceRunSideFaces);
    // 6 * 288 = 1728, so the sides turned away from the camera must be included.
    EXPECT_EQ(seen.rectangleFaces, 6 * SurfaceRunSideFaces) << "far faces are taken too";
    EXPECT_EQ(seen.rightDragSelections, 0u);

    EXPECT_TRUE(seen.displacerPanelShown);
    EXPECT_NEAR(seen.raised, 15.0f, 1e-3f);
    expectUndoRedo(seen.displace, "Surface Displacement of Surface Selection of [Box]", "displace");

    EXPECT_TRUE(seen.negativeStepsRefused) << "a number of steps below 0 is refused";
    EXPECT_TRUE(seen.stepsShownZero);
    EXPECT_TRUE(seen.zeroStepsKeptMesh);
    EXPECT_GT(seen.smoothMoved, 0u);
    expectUndoRedo(seen.smooth, "Smooth Selected Surfaces(s)", "smooth");

    // At least 288 rather than exactly 288, so the wand may take more than the flat top; the next
    // check ties the erased faces to whatever was selected.
    EXPECT_GE(seen.facesSelectedForErase, SurfaceRunSideFaces) << "the raised top";
    EXPECT_EQ(seen.erasedFaces, seen.facesSelectedForErase);
    EXPECT_EQ(seen.selectionsAfterErase, 0u);
    EXPECT_TRUE(seen.eraserLeftNoTool);
    expectUndoRedo(seen.erase, "Surface erasing", "erase");
    EXPECT_EQ(seen.facesAfterEraseUndo, seen.facesBeforeErase);
}

} // namespace
} // namespace tarn::app::surfacetoolsrun
