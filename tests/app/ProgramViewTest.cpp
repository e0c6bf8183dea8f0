#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include "app/AppTestSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "app/Program.h"
#include "app/ProgramWindowFixture.h"
#include "app/SceneWindowSupport.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "app/WindowTestSupport.h"
#include "mesh/MeshOperations.h"
#include "mesh/PrimitiveFactory.h"
#include "render/scene/cameras/Camera.h"
#include "render/scene/ecs/ResourceSystem.h"
#include "render/scene/gizmos/ViewCube.h"
#include "render/scene/gizmos/ViewCubeAssets.h"
#include "render/scene/meshes/GraphMesh.h"
#include "render/support/GLTestContext.h"
#include "render/view/GraphicsLayer.h"
#include "tarnAppCore/handlers/CameraHandler.h"
#include "tarnAppCore/handlers/SceneHandler.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/tasks/MessagePopupModel.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::app::viewrun {
namespace {
using test::centreOf;
using test::itemRect;
using test::meshObjects;
using test::sceneRegion;
using test::worldTriangles;
using Window = test::SceneWindow;


// Every line the program logs from the moment it is installed.
struct KeptLines : spdlog::sinks::base_sink<std::mutex> {
    std::vector<std::string> lines;
    std::vector<std::string> copy()
    {
        std::lock_guard lock(mutex_);
        return lines;
    }

protected:
    void sink_it_(const spdlog::details::log_msg& message) override
    {
        lines.emplace_back(message.payload.data(), message.payload.size());
        if (message.level >= spdlog::level::warn)
            lines.back() = "W " + lines.back();
    }
    void flush_() override {}
};

// The lines logged before, from the default logger's ring buffer, and those after, from a sink of
// our own.
std::shared_ptr<KeptLines> keepLogLines(std::vector<std::string>& earlier)
{
    auto kept = std::make_shared<KeptLines>();
    auto& sinks = spdlog::default_logger()->sinks();
    for (const auto& sink : sinks)
        if (auto ring = std::dynamic_pointer_cast<spdlog::sinks::ringbuffer_sink_mt>(sink))
            earlier = ring->last_formatted();
    sinks.insert(sinks.begin(), kept);
    return kept;
}

float lowestPoint(const std::vector<ProjectObject*>& objects)
{
    float lowest = std::numeric_limits<float>::max();
    for (const ProjectObject* object : objects)
        lowest = std::min(lowest, object->absoluteBoundingBox(0).min.y);
    return lowest;
}

// What one page showed of the model, with the model hidden and shown.
struct PageView {
    test::SilhouetteComparison difference;
    float lowest = 0.0f;
    std::size_t triangles = 0;
};

PageView checkPage(Window& window, const std::vector<ProjectObject*>& objects, const char* screenshot)
{
    PageView seen;
    seen.lowest = lowestPoint(objects);
    seen.triangles = worldTriangles(objects).size() / 3;
    seen.difference = test::compareWithObjectsHidden(window, objects, std::string("shell/") + screenshot);
    return seen;
}

void sendWheel(ApplicationView& view, QPoint at, int delta)
{
    QWheelEvent event(QPointF(at), QPointF(view.mapToGlobal(at)), QPoint(0, 0), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&view, &event);
}

// A left drag in ten moves, a frame of the window after each.
void drag(Window& window, QPoint from, QPoint to)
{
    test::windowtest::drag(window, from, to, Qt::LeftButton, 10);
}

// The yaw between two view directions, about the world's up axis.
float yawBetween(const glm::vec3& a, const glm::vec3& b)
{
    return std::atan2(a.x * b.z - a.z * b.x, a.x * b.x + a.z * b.z);
}

struct Observed {
    std::vector<std::string> earlierLines;
    std::shared_ptr<KeptLines> lines;
    PageView design;
    PageView prepare;
    PageView reopened;
    float orbitYaw = 0.0f;
    float orbitDistanceChange = 1.0f;
    float smoothYaw = 0.0f;
    bool smoothSettled = false;
    float zoomRatio = 0.0f;
    bool zoomPivotOnModel = false;
    bool orthographicAfterClick = false;
    bool perspectiveAfterSecondClick = false;
    bool cameraMovedByTitleBarDrag = true;
    glm::vec3 lookDown{0.0f};
    bool cubeAnimationFinished = false;
    bool reopenedHasOnlyBenchy = false;
    int oldCubePixelsAfterOpen = -1;
    int oldCubePixelsBeforeOpen = -1;
    bool timerStoppedAtClose = false;
    bool popupShown = false;
    int startPage = -1;
    std::vector<double> panelWidths;
    bool viewportMatchesPanel = false;
    bool renderingPausedUnderPopup = false;
    std::unique_ptr<Window> window;
};

// The whole program with 3DBenchy on its command line: the design page shows it standing on the
// grid and the prepare page on the tray; the mouse orbits, the wheel zooms, the projection button
// switches projection, the view cube turns the camera and a reopened project shows its own objects.
TEST(ProgramView, ShowsBenchyOnBothPagesAndNavigatesWithTheMouse)
{
    Observed seen;
    setStartupObserver([&seen](TarnApplication& app) {
        seen.lines = keepLogLines(seen.earlierLines);
        ApplicationView& view = *app.view();
        seen.window.reset(new Window{view, *view.sceneLayer(), app.sceneHandler().cameraHandler()});
        Window* window = seen.window.get();
        QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [window] { ++window->frames; }, Qt::DirectConnection);
        QObject::connect(&app.QtApp(), &QCoreApplication::aboutToQuit, &view, [&seen, window] {
            seen.timerStoppedAtClose = window->layer.frameTimerIntervalMs() == 0;
        });
        QTimer::singleShot(0, &app, [&seen, &app, &view, window] {
            ApplicationServices& services = app.services();
            test::waitFor([&] { return !meshObjects(services.designProject(), ProjectObjectType::Object).empty(); }, 60000);
            CameraHandler& camera = window->camera;
            // The window as the checks below measure it, whatever size an earlier run in this
            // process left in the settings.
            view.setGeom(QRect(40, 40, 960, 768), true);
            test::waitFor([&] { return view.width() == 960 && view.height() == 768; }, 5000);
            // As the program opens with the model on its command line: on the prepare page, with
            // Benchy on the tray.
            seen.startPage = app.activePage();
            test::waitFor([&] { return !meshObjects(services.prepareProject(), ProjectObjectType::Reference).empty(); },
                          30000);
            test::saveScreenshot(window->grab(), "shell/run-sh.png");

            // The design page: Benchy on the grid, seen from the home view.
            QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, centreOf(view, "pageTab0"));
            test::waitFor([&] { return app.activePage() == 0; }, 5000);
            camera.reset();
            // Without the selection's outline, which reaches beyond the silhouette.
            app.onDeselectAll();
            seen.design = checkPage(*window, meshObjects(services.designProject(), ProjectObjectType::Object),
                                    "design-benchy.png");

            // The prepare page: Benchy on the tray.
            QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, centreOf(view, "pageTab1"));
            test::waitFor([&] { return app.activePage() == 1; }, 5000);
            app.onDeselectAll();
            seen.prepare = checkPage(*window, meshObjects(services.prepareProject(), ProjectObjectType::Reference),
                                     "prepare-benchy.png");

            // A left drag of 100 pixels to the right orbits by 0.5 radian about the pivot (Direct).
            const QRect scene = sceneRegion(view);
            const QPoint start(scene.left() + 120, scene.bottom() - 80);
            camera.applyCameraControlMode(_3d::CameraControlMode::Direct);
            window->settle();
            glm::vec3 forward = camera.camera().forward();
            float distance = glm::length(camera.camera().position() - camera.camera().orbitTarget());
            drag(*window, start, start + QPoint(100, 0));
            test::waitFor([&] { return camera.camera().forward() != forward; }, 10000);
            // The release comes back from the view after every move of the drag.
            test::waitFor([&] { return !camera.rotating(); }, 10000);
            window->settle();
            seen.orbitYaw = yawBetween(forward, camera.camera().forward());
            seen.orbitDistanceChange =
                glm::length(camera.camera().position() - camera.camera().orbitTarget()) / distance;
            test::saveScreenshot(window->grab(), "shell/after-orbit.png");

            // Smooth: the same drag turns the same way and comes to rest.
            camera.applyCameraControlMode(_3d::CameraControlMode::Smooth);
            forward = camera.camera().forward();
            drag(*window, start + QPoint(100, 0), start);
            test::waitFor([&] { return camera.camera().forward() != forward; }, 10000);
            test::waitFor([&] { return !camera.rotating(); }, 10000);
            seen.smoothSettled = window->settle();
            seen.smoothYaw = yawBetween(forward, camera.camera().forward());

            // A wheel step over Benchy brings the camera 1.1 times closer to the point under it.
            camera.applyCameraControlMode(_3d::CameraControlMode::Direct);
            // The wheel picks in the frame last drawn: draw one with the camera the point is projected with.
            window->settle();
            test::windowtest::waitFrames(*window);
            const std::vector<ProjectObject*> onTray = meshObjects(services.prepareProject(), ProjectObjectType::Reference);
            AABBox3T<float> box = onTray.front()->absoluteBoundingBox(0);
            const glm::vec3 middle = (box.min + box.max) * 0.5f;
            const glm::vec3 screen = camera.camera().project(middle, camera.mainViewport().rect().vector());
            const QPoint over(int(screen.x), view.height() - 1 - int(screen.y));
            const glm::vec3 before = camera.camera().position();
            sendWheel(view, over, 120);
            test::waitFor([&] { return camera.camera().position() != before; }, 10000);
            const glm::vec3 pivot = camera.camera().zoomPivot();
            seen.zoomRatio = glm::length(before - pivot) / glm::length(camera.camera().position() - pivot);
            seen.zoomPivotOnModel = glm::all(glm::greaterThanEqual(pivot, box.min - 1.0f)) &&
                                    glm::all(glm::lessThanEqual(pivot, box.max + 1.0f));
            test::saveScreenshot(window->grab(), "shell/after-zoom.png");

            // The projection button switches to orthographic and back.
            QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, centreOf(view, "projectionButton"));
            seen.orthographicAfterClick = camera.camera().orthographic() && !camera.perspectiveProjection();
            test::saveScreenshot(window->grab(), "shell/orthographic.png");
            QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, centreOf(view, "projectionButton"));
            seen.perspectiveAfterSecondClick = !camera.camera().orthographic() && camera.perspectiveProjection();

            // A drag on the title bar moves the window, never the camera.
            window->settle();
            const glm::vec3 position = camera.camera().position();
            const glm::quat rotation = camera.camera().rotation();
            const QRect title = itemRect(view, "titleText");
            // The camera takes pending motion on its next frames, which the picture draws.
            drag(*window, QPoint(title.right() + 30, title.center().y()), QPoint(title.right() + 90, title.center().y() + 20));
            test::windowtest::waitFrames(*window);
            seen.cameraMovedByTitleBarDrag =
                camera.camera().position() != position || camera.camera().rotation() != rotation;

            // The bed fills the view, also under the view cube's corner: a click on the cube's top
            // face turns the camera to look down.
            camera.reset();
            const AABBox3T<float> bed = services.prepareProject().defaultPrinter()->printableVolume();
            const glm::vec3 bedCentre((bed.min.x + bed.max.x) / 2, 0.0f, (bed.min.z + bed.max.z) / 2);
            camera.camera().setPosition(bedCentre + glm::vec3(0.0f, 60.0f, 40.0f));
            camera.camera().look(glm::vec3(0.0f, -60.0f, -40.0f), glm::vec3(0.0f, 1.0f, 0.0f));
            camera.cameraControl().setZoomPivot(bedCentre);
            test::windowtest::waitFrames(*window);
            _3d::ViewCube<float>* cube = app.sceneHandler().viewCube();
            cube->rotationAnimation().finished.connect([&seen](_3d::Animation*) { seen.cubeAnimationFinished = true; });
            const glm::vec3 top = camera.viewCubeCamera().project(
                glm::vec3(0.0f, _3d::viewCubeAssets::halfSize, CameraHandler::ViewCubeDepth),
                camera.viewCubeViewport().rect().vector());
            QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(int(top.x), view.height() - 1 - int(top.y)));
            test::waitFor([&] { return seen.cubeAnimationFinished; }, 15000);
            seen.lookDown = camera.camera().forward();
            test::saveScreenshot(window->grab(), "shell/viewcube-top.png");

            // The Prepare panel's handle: a resize that ends below 250 closes the panel, a double
            // click on the grip brings back its width and closes it again; the main viewport
            // follows the panel's edge.
            QQuickItem* panel = view.findQmlItem(QStringLiteral("preparePanel"), nullptr);
            const auto panelWidth = [panel] { return panel != nullptr && panel->isVisible() ? panel->width() : 0.0; };
            seen.panelWidths.push_back(panelWidth());
            seen.viewportMatchesPanel = std::abs(camera.mainViewport().width() - float(view.width() - panelWidth())) < 1.0f;
            const QPoint grip = centreOf(view, "prepareSplitGrip");
            drag(*window, grip, grip + QPoint(300, 0));
            seen.panelWidths.push_back(panelWidth());
            QTest::mouseDClick(&view, Qt::LeftButton, Qt::NoModifier, centreOf(view, "prepareSplitGrip"));
            seen.panelWidths.push_back(panelWidth());
            QTest::mouseDClick(&view, Qt::LeftButton, Qt::NoModifier, centreOf(view, "prepareSplitGrip"));
            seen.panelWidths.push_back(panelWidth());
            QTest::mouseDClick(&view, Qt::LeftButton, Qt::NoModifier, centreOf(view, "prepareSplitGrip"));
            seen.panelWidths.push_back(panelWidth());
            test::windowtest::waitFrames(*window);
            seen.viewportMatchesPanel = seen.viewportMatchesPanel &&
                std::abs(camera.mainViewport().width() - float(view.width() - panelWidth())) < 1.0f;

            // The G-code page.
            QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, centreOf(view, "pageTab2"));
            test::waitFor([&] { return app.activePage() == 2; }, 5000);
            test::saveScreenshot(window->grab(), "shell/gcode-page.png");

            // A saved project, reopened after another object came in, shows only its own objects.
            QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, centreOf(view, "pageTab0"));
            test::waitFor([&] { return app.activePage() == 0; }, 5000);
            camera.reset();
            window->settle();
            const std::vector<ProjectObject*> designed = meshObjects(services.designProject(), ProjectObjectType::Object);
            for (ProjectObject* object : designed)
                object->setVisible(false);
            const QImage background = window->grab();
            for (ProjectObject* object : designed)
                object->setVisible(true);
            QTemporaryDir folder;
            const std::string saved = folder.filePath(QStringLiteral("benchy.mlp")).toStdString();
            ASSERT_TRUE(app.saveAsProject(saved));
            auto* intruder = new ProjectObject();
            intruder->setName("Intruder");
            auto cuboid = PrimitiveFactory<float>::createCuboid(30.0f, 30.0f, 30.0f);
            auto intruderMesh = std::make_shared<_3d::GraphMesh<float>>(std::move(*cuboid));
            intruderMesh->writableGraph()->request_face_normals();
            intruderMesh->writableGraph()->request_vertex_normals();
            intruderMesh->updateNormals();
            intruder->setMesh(intruderMesh);
            intruder->transform().setTranslation(glm::vec3(-70.0f, 15.0f, 20.0f));
            intruder->setParent(&services.designProject());
            const auto intruderMask = test::silhouetteMask(camera.viewProjection(), camera.mainViewport().rect().vector(),
                                                           worldTriangles({intruder}), background.width(),
                                                           background.height());
            const auto countIntruder = [&](const QImage& picture) {
                // Pixels of the intruder's place that differ from the background.
                const auto d = test::compareAroundSilhouette(intruderMask, picture, background, sceneRegion(view), {}, 2);
                return d.insideDiffering;
            };
            seen.oldCubePixelsBeforeOpen = countIntruder(window->grab());
            bool loaded = false;
            QObject::connect(&app, &TarnApplication::projectLoaded, &view, [&loaded](bool, bool) { loaded = true; });
            app.openProject(saved, false);
            test::waitFor([&] { return loaded; }, 60000);
            test::waitFor([&] { return !meshObjects(services.designProject(), ProjectObjectType::Object).empty(); }, 30000);
            QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, centreOf(view, "pageTab0"));
            test::waitFor([&] { return app.activePage() == 0; }, 5000);
            test::waitFor([&] { return app::windowtest::viewDrawsTheDesignedModels(app); }, 60000);
            camera.reset();
            window->settle();
            app.onDeselectAll();
            const std::vector<ProjectObject*> reopened = meshObjects(services.designProject(), ProjectObjectType::Object);
            seen.reopenedHasOnlyBenchy = !reopened.empty();
            for (ProjectObject* object : reopened)
                seen.reopenedHasOnlyBenchy = seen.reopenedHasOnlyBenchy && object->name() != "Intruder";
            seen.reopened = checkPage(*window, reopened, "reopened-benchy.png");
            for (ProjectObject* object : reopened)
                object->setVisible(false);
            seen.oldCubePixelsAfterOpen = countIntruder(window->grab());
            for (ProjectObject* object : reopened)
                object->setVisible(true);

            // The closing question over the view, then the close.
            app::windowtest::onEveryPopup(app, [&seen, &app, &view] {
                seen.popupShown = true;
                seen.renderingPausedUnderPopup = view.sceneLayer()->tracker().renderingPaused();
                test::saveScreenshot(view.grabWindow(), "shell/message-popup.png");
                test::clickNoOrYes(app, view);
            });
            app.onCloseClicked();
        });
    });
    const int status = test::runProgramWithBenchy();

    EXPECT_EQ(status, 0);
    EXPECT_EQ(seen.startPage, 1) << "the general settings start on the prepare page";
    for (const PageView* page : {&seen.design, &seen.prepare, &seen.reopened}) {
        SCOPED_TRACE(page == &seen.design ? "design" : page == &seen.prepare ? "prepare" : "reopened");
        EXPECT_GT(page->triangles, 100000u) << "the whole of Benchy";
        EXPECT_GT(page->difference.insidePixels, 1000) << "Benchy is in the picture";
        EXPECT_GE(page->difference.insideDifferingFraction(), 0.99)
            << page->difference.insideDiffering << " of " << page->difference.insidePixels;
        EXPECT_LE(page->difference.outsideDifferingFraction(), 0.005)
            << page->difference.outsideDiffering << " of " << page->difference.outsidePixels;
        EXPECT_NEAR(page->lowest, 0.0f, 1e-3f) << "standing on the bed";
    }
    EXPECT_NEAR(std::abs(seen.orbitYaw), 0.5f, 0.005f) << "0.005 radian per pixel";
    EXPECT_NEAR(seen.orbitDistanceChange, 1.0f, 1e-3f) << "an orbit keeps the distance";
    EXPECT_TRUE(seen.smoothSettled);
    EXPECT_LT(seen.smoothYaw * seen.orbitYaw, -0.01f) << "the drag back turns the other way";
    EXPECT_NEAR(seen.zoomRatio, 1.1f, 1e-3f);
    EXPECT_TRUE(seen.zoomPivotOnModel) << "the pivot is the point of Benchy under the cursor";
    EXPECT_TRUE(seen.orthographicAfterClick);
    EXPECT_TRUE(seen.perspectiveAfterSecondClick);
    EXPECT_FALSE(seen.cameraMovedByTitleBarDrag);
    // Needs the picking order that lets the drawn view cube take the click before the bed under it.
    EXPECT_TRUE(seen.cubeAnimationFinished) << "the click reached the view cube";
    EXPECT_LT(glm::distance(seen.lookDown, glm::vec3(0.0f, -1.0f, 0.0f)), 1e-3f) << "looking down";
    EXPECT_TRUE(seen.reopenedHasOnlyBenchy);
    EXPECT_GT(seen.oldCubePixelsBeforeOpen, 200) << "the intruder was drawn before the project was opened";
    EXPECT_EQ(seen.oldCubePixelsAfterOpen, 0) << "and is gone after";
    EXPECT_TRUE(seen.popupShown);
    EXPECT_TRUE(seen.renderingPausedUnderPopup) << "a shown popup pauses the 3D view";
    // 500 at first; the drag to 500 - 300 closes it; the grip restores 500, closes, restores.
    EXPECT_EQ(seen.panelWidths, (std::vector<double>{500, 0, 500, 0, 500}));
    EXPECT_TRUE(seen.viewportMatchesPanel) << "the main viewport ends where the handle begins";
    EXPECT_TRUE(seen.timerStoppedAtClose) << "the frame timer stopped at the close";

    std::vector<std::string> lines = seen.earlierLines;
    if (seen.lines)
        for (const std::string& line : seen.lines->copy())
            lines.push_back(line);
    EXPECT_GT(lines.size(), 20u);
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("No GraphicsLayer present!"), std::string::npos) << line;
        const bool qtWarning = line.find("[Qt]") != std::string::npos &&
                               (line.find("warn") != std::string::npos || line.rfind("W ", 0) == 0);
        EXPECT_FALSE(qtWarning) << line;
    }
}

} // namespace
} // namespace tarn::app::viewrun
