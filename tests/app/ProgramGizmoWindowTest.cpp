#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QQuickItem>
#include <QTest>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/matrix.hpp>

#include "app/AppTestSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "app/ProgramWindowFixture.h"
#include "tarnAppCore/objectTools/RectangleSelectionTool.h"
#include "app/RibbonTestTools.h"
#include "app/SceneWindowSupport.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "app/WindowCover.h"
#include "app/WindowTestSupport.h"
#include "mesh/PrimitiveFactory.h"
#include "render/scene/AssetManager.h"
#include "render/scene/cameras/Camera.h"
#include "render/scene/meshes/GraphMesh.h"
#include "render/scene/meshes/QuadMeshes.h"
#include "render/support/GLTestContext.h"
#include "render/view/GraphicsLayer.h"
#include "tarnAppCore/gizmos/GeneralTransformGizmo.h"
#include "tarnAppCore/gizmos/PivotBox.h"
#include "tarnAppCore/gizmos/RectangleSelectionGizmo.h"
#include "tarnAppCore/gizmos/PlaneGizmo.h"
#include "tarnAppCore/gizmos/SectionGizmo.h"
#include "tarnAppCore/handlers/CameraHandler.h"
#include "tarnAppCore/handlers/SceneHandler.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/qmlModels/AppQmlModels.h"
#include "tarnAppCore/qmlModels/Page.h"
#include "tarnAppCore/qmlModels/PageNavModel.h"
#include "tarnAppCore/qmlModels/RibbonModel.h"
#include "tarnAppCore/qmlModels/RibbonToolButton.h"

namespace tarn::app::gizmorun {
namespace {

using test::windowtest::drag;
using test::windowtest::waitFrames;
using test::windowtest::waitUntil;

// A tool that puts its own general transform gizmo on the first selected object and moves the
// object with the gizmo's drags.
class GizmoShowTool : public TarnTool {
public:
    using TarnTool::TarnTool;

    void onActivated() override
    {
        TarnTool::onActivated();
        mGizmo = std::make_unique<GeneralTransformGizmo>(&mApplication.sceneHandler(), TransformationAxes{},
                                                         GizmoCenterBehavior::Translate);
        for (ProjectObject* object : mApplication.services().designProject().flatten())
            if (object->selected() && object->mesh() != nullptr && mTarget == nullptr)
                mTarget = object;
        if (mTarget != nullptr) {
            _3d::Transform<float> pivot;
            pivot.setTranslation(mTarget->absoluteBoundingBox(0).center());
            mGizmo->updatePivot(pivot);
        }
        mGizmo->mActivated.connect([this](TransformGizmo* gizmo) {
            mStart = gizmo->gizmoTransform().translation();
            mObjectStart = mTarget != nullptr ? mTarget->transform().translation() : glm::vec3(0.0f);
            ++drags;
        });
        mGizmo->mTransformChanged.connect([this](TransformGizmo* gizmo) {
            if (mTarget != nullptr)
                mTarget->transform().setTranslation(mObjectStart + gizmo->gizmoTransform().translation() - mStart);
        });
        mGizmo->show();
    }
    void onDeactivated(ToolApplyMode mode) override
    {
        TarnTool::onDeactivated(mode);
        mGizmo->mActivated.clear();
        mGizmo->mTransformChanged.clear();
        mGizmo->hide();
        mGizmo.reset();
        mTarget = nullptr;
    }
    GeneralTransformGizmo* gizmo() const { return mGizmo.get(); }
    ProjectObject* target() const { return mTarget; }
    int drags = 0;

private:
    std::unique_ptr<GeneralTransformGizmo> mGizmo;
    ProjectObject* mTarget = nullptr;
    glm::vec3 mStart{0.0f};
    glm::vec3 mObjectStart{0.0f};
};

// The bounding rectangle of the pixels that differ between two pictures.
QRect differingRect(const QImage& with, const QImage& without, const QRect& ignored = QRect())
{
    QRect found;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x) {
            if (ignored.contains(x, y))
                continue;
            const QColor a = with.pixelColor(x, y);
            const QColor b = without.pixelColor(x, y);
            if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 60)
                found |= QRect(x, y, 1, 1);
        }
    return found;
}

// The moves of a drag, a frame of the window after each: every frame over Benchy costs its
// seconds under the sanitizers, and the checks look at where a drag ends.
constexpr int DragSteps = 4;

// Moves the pointer there and waits for a frame of the window, as a hand moves it.
void moveTo(test::SceneWindow& scene, QPoint at)
{
    QTest::mouseMove(&scene.view, at);
    waitFrames(scene, 1);
}

// Waits until the value has stayed the same over a few frames (the picks of the last moves have
// come back); whether it did within the time.
bool waitSteady(test::SceneWindow& scene, const std::function<glm::vec2()>& value)
{
    return waitUntil([&] {
        const glm::vec2 before = value();
        waitFrames(scene, 3);
        return value() == before;
    }, 20000);
}

struct Observed {
    int assetFailures = -1;
    bool gizmoShown = false;
    QRect nearRect;
    QRect farRect;
    // What stood over the pictures' gizmo and band (and a few pixels round them), empty when nothing did.
    std::string gizmoCover = "not looked at";
    std::string bandCover = "not looked at";
    bool highlightedOnHover = false;
    bool unhighlightedOnLeave = false;
    float movedAlongX = 0.0f;
    float expectedAlongX = 0.0f;
    float movedAcross = 1.0f;
    bool cameraStill = false;
    int drags = 0;
    bool stayedOnMiss = false;
    std::vector<bool> touchingSelection;
    std::vector<bool> rightDeselection;
    std::vector<bool> wholePartial;
    std::vector<bool> wholeFull;
    std::vector<bool> afterAll;
    std::vector<bool> afterNone;
    bool bandShownDuringDrag = false;
    QRect bandDrawn;
    QRect bandDragged;
    bool cameraStillOnRightDrag = false;
    bool unlitAfterLeavingTheView = false;
};

std::vector<bool> selectedStates(const std::vector<ProjectObject*>& objects)
{
    std::vector<bool> states;
    for (const ProjectObject* object : objects)
        states.push_back(object->selected());
    return states;
}

// Benchy on the design page with a test tool that shows the general transform gizmo on it: the
// gizmo keeps its size on screen, lights up under the mouse and moves Benchy along x by a drag of
// its x arrow; the other gizmos are shown for their pictures; the rectangle selection tool selects
// and deselects by dragging.
class ProgramGizmoWindow : public test::ProgramWindowTest {};

TEST_F(ProgramGizmoWindow, TheTransformGizmoMovesBenchyAndTheRectangleToolSelects)
{
    Observed seen;
    runSteps([&](TarnApplication& app) {
        ApplicationView& view = *app.view();
        test::SceneWindow* window = &scene();
        ApplicationServices& services = app.services();
        DesignProject& design = services.designProject();
        importBenchy();
        resizeWindow(960, 768);
        seen.assetFailures = programLog().count("Could not load all assets");

        PageNavModel& pages = app.qmlModels().pageNavModel();
        QObject& page = *pages.page(PageType::Design);
        auto* gizmoTool = new GizmoShowTool(app, "Design.GizmoTestTool", nullptr);
        auto* rectangleTool = new RectangleSelectionTool(app, "Design.RectangleSelectionTool", nullptr);
        installRibbonGroup(app, PageType::Design, QStringLiteral("Tools"),
                           {toolButtonFor(page, gizmoTool, QStringLiteral("GizmoTest")),
                            toolButtonFor(page, rectangleTool, QStringLiteral("RectangleSelection"))});
        waitUntil([&] { return windowtest::itemVisible(view, QStringLiteral("Design.GizmoTestTool")); }, 5000);

        CameraHandler& camera = window->camera;
        const std::vector<ProjectObject*> imported = test::meshObjects(design, ProjectObjectType::Object);
        if (imported.empty())
            return;
        ProjectObject* benchy = imported.front();
        app.onDeselectAll();
        benchy->setSelected(true);
        camera.reset();
        window->settle();
        waitFrames(*window);
        windowtest::clickItem(view, QStringLiteral("Design.GizmoTestTool"));
        waitUntil([&] { return gizmoTool->gizmo() != nullptr; }, 5000);
        GeneralTransformGizmo* gizmo = gizmoTool->gizmo();
        seen.gizmoShown = gizmo != nullptr && gizmo->visible();
        if (gizmo == nullptr)
            return;
        window->settle();

        // The same picture size from twice the distance along the line to the gizmo.
        const glm::vec3 centre = gizmo->transform().translation();
        const glm::vec3 eye = camera.camera().position();
        const auto measure = [&] {
            window->settle();
            const QImage with = window->grab();
            gizmo->setVisible(false);
            const QImage without = window->grab();
            gizmo->setVisible(true);
            return std::pair{differingRect(with, without), with};
        };
        // Its pixels are read where nothing stands over the 3D view: the gizmo's picture and a few
        // pixels round it show the scene (a panel over a part would cut the picture short).
        const auto cover = [&](const QRect& drawn) {
            return windowtest::coverIn(view, QStringLiteral("graphicsLayer"), drawn.adjusted(-4, -4, 4, 4)).toStdString();
        };
        auto [nearRect, nearPicture] = measure();
        seen.nearRect = nearRect;
        seen.gizmoCover = cover(nearRect);
        test::saveScreenshot(nearPicture, "gizmos/general-transform.png");
        camera.camera().setPosition(centre + (eye - centre) * 2.0f);
        seen.farRect = measure().first;
        if (seen.gizmoCover.empty())
            seen.gizmoCover = cover(seen.farRect);
        camera.camera().setPosition(eye);
        window->settle();
        waitFrames(*window);

        // Hovering the x arrow lights it up; leaving it takes the light off.
        const float unit = glm::length(gizmo->transform().rotationAndScale()[0]);
        const glm::vec3 xAxis = glm::normalize(gizmo->transform().rotationAndScale()[0]);
        const QPoint onArrow = windowPoint(centre + xAxis * (4.3f * unit));
        const QRect sceneArea = test::sceneRegion(view);
        const QPoint away = sceneArea.bottomLeft() + QPoint(60, -60);
        moveTo(*window, away);
        moveTo(*window, onArrow);
        waitUntil([&] { return gizmo->moveHandle(0)->highlighted(); }, 15000);
        seen.highlightedOnHover = gizmo->moveHandle(0)->highlighted();
        // Two moves, as a pointer makes: under load the pick of a single last move can be
        // lost, and the handle then stays lit.
        moveTo(*window, away);
        moveTo(*window, away + QPoint(6, 0));
        waitUntil([&] { return !gizmo->moveHandle(0)->highlighted(); }, 15000);
        seen.unhighlightedOnLeave = !gizmo->moveHandle(0)->highlighted();
        // Straight from the handle out of the 3D view, onto the ribbon above it.
        moveTo(*window, onArrow);
        waitUntil([&] { return gizmo->moveHandle(0)->highlighted(); }, 3000);
        // Two moves over the ribbon, as a pointer makes (one lost leave would leave it lit).
        moveTo(*window, QPoint(onArrow.x(), sceneArea.top() - 40));
        moveTo(*window, QPoint(onArrow.x() + 6, sceneArea.top() - 40));
        waitUntil([&] { return !gizmo->moveHandle(0)->highlighted(); }, 5000);
        seen.unlitAfterLeavingTheView = !gizmo->moveHandle(0)->highlighted();
        moveTo(*window, away);

        // A drag of the x arrow: Benchy moves along x by what the rays give on the arrow's plane.
        const glm::vec3 benchyBefore = benchy->transform().translation();
        const glm::vec3 eyeBefore = camera.camera().position();
        const glm::quat turnBefore = camera.camera().rotation();
        const QPoint to = windowPoint(centre + xAxis * (9.0f * unit)) + QPoint(0, 12);
        const glm::vec3 zc = glm::mat3_cast(camera.camera().rotation())[2];
        const glm::vec3 v = glm::normalize(glm::cross(xAxis, zc));
        const glm::vec3 n = glm::normalize(glm::cross(xAxis, v));
        const auto onPlane = [&](QPoint at) {
            const auto [origin, direction] = test::worldRay(view, camera, at);
            const float t = glm::dot(n, centre - origin) / glm::dot(n, direction);
            return origin + t * direction;
        };
        seen.expectedAlongX = glm::dot(onPlane(to) - onPlane(onArrow), xAxis);
        drag(*window, onArrow, to, Qt::LeftButton, DragSteps);
        // The view answers the press, moves and release one after the other.
        waitUntil([&] { return gizmoTool->drags == 1 && !gizmo->active(); }, 30000);
        const glm::vec3 moved = benchy->transform().translation() - benchyBefore;
        seen.movedAlongX = glm::dot(moved, xAxis);
        seen.movedAcross = glm::length(moved - seen.movedAlongX * xAxis);
        seen.drags = gizmoTool->drags;
        seen.cameraStill = camera.camera().position() == eyeBefore && camera.camera().rotation() == turnBefore;

        // Looking straight down the gizmo's z axis: a press on its z handles meets no drag plane.
        const glm::vec3 newCentre = gizmo->transform().translation();
        const glm::vec3 zAxis = glm::normalize(gizmo->transform().rotationAndScale()[2]);
        camera.camera().setPosition(newCentre + zAxis * 300.0f);
        camera.camera().look(-zAxis, glm::vec3(0.0f, 1.0f, 0.0f));
        window->settle();
        waitFrames(*window);
        const glm::vec3 beforeMiss = benchy->transform().translation();
        const QPoint middle = windowPoint(newCentre);
        drag(*window, middle, middle + QPoint(0, 2), Qt::LeftButton, DragSteps);
        waitFrames(*window);
        seen.stayedOnMiss = benchy->transform().translation() == beforeMiss && !gizmo->active();
        camera.reset();
        window->settle();

        // The other gizmos, for their pictures.
        windowtest::clickItem(view, QStringLiteral("Design.GizmoTestTool"));
        waitUntil([&] { return gizmoTool->gizmo() == nullptr; }, 5000);
        const AABBox3T<float> box = benchy->absoluteBoundingBox(0);
        PivotBox& pivots = *AssetManager::get<PivotBox>();
        pivots.activate();
        pivots.updatePivotBox(box);
        window->settle();
        moveTo(*window, windowPoint(box.max));
        test::saveScreenshot(window->grab(), "gizmos/pivot-box.png");
        pivots.deactivate();
        PlaneGizmo& plane = *AssetManager::get<PlaneGizmo>();
        _3d::Transform<float> placed;
        placed.setTranslation(box.center());
        plane.updatePivot(placed);
        plane.show();
        window->settle();
        test::saveScreenshot(window->grab(), "gizmos/plane-gizmo.png");
        plane.hide();
        SectionGizmo section(&app.sceneHandler());
        section.resetPivot();
        section.show();
        section.updatePivot(placed);
        window->settle();
        test::saveScreenshot(window->grab(), "gizmos/section-gizmo.png");
        section.hide();

        // The rectangle selection tool with Benchy, a cube beside it and a hidden cube.
        ProjectObject* cube = test::addCube(design, "Cube", 12.0f, glm::vec3(box.max.x + 25.0f, 6.0f, box.center().z));
        ProjectObject* hidden =
            test::addCube(design, "Hidden cube", 12.0f, glm::vec3(box.min.x - 25.0f, 6.0f, box.center().z));
        hidden->setVisible(false);
        const std::vector<ProjectObject*> objects{benchy, cube, hidden};
        app.onDeselectAll();
        camera.reset();
        window->settle();
        RibbonModel& ribbon = *pages.ribbon(PageType::Design);
        windowtest::clickItem(view, QStringLiteral("Design.RectangleSelectionTool"));
        waitUntil([&] { return ribbon.findCurrentActiveToolItem() != nullptr; }, 5000);
        const auto corners = [&](const AABBox3T<float>& b) {
            QRect r;
            for (int c = 0; c < 8; ++c)
                r |= QRect(windowPoint(glm::vec3((c & 1) ? b.max.x : b.min.x, (c & 2) ? b.max.y : b.min.y,
                                                 (c & 4) ? b.max.z : b.min.z)),
                           QSize(1, 1));
            return r;
        };
        AABBox3T<float> all = box;
        for (ProjectObject* object : objects) {
            const AABBox3T<float> b = object->absoluteBoundingBox(0);
            all.extend(b.min);
            all.extend(b.max);
        }
        const QRect everything = corners(all).adjusted(-20, -20, 20, 20);
        const QRect benchyRect = corners(box);
        waitFrames(*window);
        // The tool answers a drag once the view's picks of its moves and release have come
        // back, which takes longer while the band is drawn.
        const auto dragging = [&] {
            waitUntil([&] { return rectangleTool->selecting() || rectangleTool->deselecting(); }, 30000);
        };
        const auto dragEnded = [&] {
            waitUntil([&] { return !rectangleTool->selecting() && !rectangleTool->deselecting(); }, 30000);
        };
        drag(*window, everything.topLeft(), everything.bottomRight(), Qt::LeftButton, DragSteps, Qt::NoModifier, dragging);
        dragEnded();
        seen.touchingSelection = selectedStates(objects);
        const glm::vec3 eyeBeforeRightDrag = camera.camera().position();
        const glm::quat turnBeforeRightDrag = camera.camera().rotation();
        drag(*window, everything.topLeft(), everything.bottomRight(), Qt::RightButton, DragSteps);
        // The right button's release may come late: the window also makes a context menu event of it.
        waitUntil([&] { return !rectangleTool->deselecting(); }, 30000);
        waitFrames(*window);
        seen.cameraStillOnRightDrag = camera.camera().position() == eyeBeforeRightDrag
                                      && camera.camera().rotation() == turnBeforeRightDrag;
        seen.rightDeselection = selectedStates(objects);
        rectangleTool->propertyItem(QStringLiteral("SelectionMode"))->setValue(QVariant(1));
        // Half of Benchy is not all of it.
        drag(*window, benchyRect.topLeft() - QPoint(10, 10), QPoint(benchyRect.center().x(), benchyRect.bottom() + 10),
             Qt::LeftButton, DragSteps, Qt::NoModifier, dragging);
        dragEnded();
        seen.wholePartial = selectedStates(objects);
        drag(*window, benchyRect.topLeft() - QPoint(10, 10), benchyRect.bottomRight() + QPoint(10, 10), Qt::LeftButton,
             DragSteps, Qt::NoModifier, dragging);
        dragEnded();
        seen.wholeFull = selectedStates(objects);
        // The panel's buttons (their commands act at once).
        windowtest::clickItem(view, QStringLiteral("button_SelectAll"));
        waitFrames(*window);
        seen.afterAll = selectedStates(objects);
        windowtest::clickItem(view, QStringLiteral("button_SelectNone"));
        waitFrames(*window);
        seen.afterNone = selectedStates(objects);

        // The band over the objects, with Benchy selected, drawn while the button is held.
        benchy->setSelected(true);
        const QPoint bandFrom = everything.topLeft() + QPoint(40, 30);
        const QPoint bandTo = QPoint(benchyRect.center().x(), everything.bottom() - 30);
        seen.bandDragged = QRect(bandFrom, bandTo).normalized();
        window->settle();
        const QImage beforeBand = window->grab();
        // The selection's size label may still be growing into place (it eases its height).
        const QRect infoBeforeBand = test::itemRect(view, "selectionInfo");
        drag(*window, bandFrom, bandTo, Qt::LeftButton, DragSteps, Qt::NoModifier, [&] {
            // The moves come back from the view's picking one by one.
            waitUntil([&] { return rectangleTool->gizmo()->rectMesh()->mWidth > 0.0f; }, 20000);
            waitSteady(*window, [&] {
                const auto* band = rectangleTool->gizmo()->rectMesh();
                return glm::vec2(band->mWidth, band->mHeight);
            });
            seen.bandShownDuringDrag = rectangleTool->gizmo() != nullptr && rectangleTool->gizmo()->visible();
            const QImage withBand = window->grab();
            // The selection's size label follows what the band selects; the band is drawn in the scene.
            seen.bandDrawn = differingRect(withBand, beforeBand, infoBeforeBand | test::itemRect(view, "selectionInfo"));
            seen.bandCover = windowtest::coverIn(view, QStringLiteral("graphicsLayer"), seen.bandDrawn.adjusted(-4, -4, 4, 4))
                                 .toStdString();
            test::saveScreenshot(withBand, "gizmos/rubber-band.png");
        });
        dragEnded();
        windowtest::clickItem(view, QStringLiteral("Design.RectangleSelectionTool"));
        waitUntil([&] { return ribbon.findCurrentActiveToolItem() == nullptr; }, 5000);
    });

    EXPECT_EQ(seen.assetFailures, 0);
    EXPECT_TRUE(seen.gizmoShown);
    EXPECT_EQ(seen.gizmoCover, "") << "over the gizmo's picture";
    EXPECT_GT(seen.nearRect.width(), 100) << "the gizmo is in the picture";
    EXPECT_NEAR(seen.nearRect.width(), seen.farRect.width(), 2);
    EXPECT_NEAR(seen.nearRect.height(), seen.farRect.height(), 2);
    EXPECT_TRUE(seen.highlightedOnHover);
    EXPECT_TRUE(seen.unhighlightedOnLeave);
    EXPECT_EQ(seen.drags, 1);
    EXPECT_GT(std::abs(seen.expectedAlongX), 1.0f);
    EXPECT_NEAR(seen.movedAlongX, seen.expectedAlongX, std::abs(seen.expectedAlongX) * 0.03f + 0.2f);
    EXPECT_NEAR(seen.movedAcross, 0.0f, 1e-3f);
    EXPECT_TRUE(seen.cameraStill);
    EXPECT_TRUE(seen.stayedOnMiss);
    EXPECT_EQ(seen.touchingSelection, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(seen.rightDeselection, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(seen.wholePartial, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(seen.wholeFull, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(seen.afterAll, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(seen.afterNone, (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(seen.bandShownDuringDrag);
    // The band's outline is in the picture where the drag went, its line a few pixels wide.
    EXPECT_EQ(seen.bandCover, "") << "over the band's picture";
    EXPECT_NEAR(seen.bandDrawn.left(), seen.bandDragged.left(), 4);
    EXPECT_NEAR(seen.bandDrawn.top(), seen.bandDragged.top(), 4);
    EXPECT_NEAR(seen.bandDrawn.right(), seen.bandDragged.right(), 4);
    EXPECT_NEAR(seen.bandDrawn.bottom(), seen.bandDragged.bottom(), 4);
    EXPECT_TRUE(seen.cameraStillOnRightDrag) << "a right drag of the tool does not pan the camera";
    EXPECT_TRUE(seen.unlitAfterLeavingTheView) << "leaving the 3D view takes the highlight off";
}

} // namespace
} // namespace tarn::app::gizmorun
