#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QQuickWindow>

#include "app/AppTestSupport.h"
#include "app/ProgramWindowFixture.h"
#include "app/SceneWindowSupport.h"
#include "mesh/PrimitiveFactory.h"
#include "render/scene/ecs/ResourceSystem.h"
#include "render/view/GraphicsLayer.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/application/SceneShownWatch.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"

namespace tarn::app {
namespace {

class ProgramSceneShownWatch : public test::ProgramWindowTest {};

struct StepSeen {
    int runs = 0;
    // The view's meshes then: every one on the device, the new one among them, none held back.
    bool newMeshUploaded = false;
    bool noneBuilding = false;
    bool noneHeld = false;
    qint64 ms = -1;
};

// A watch runs its step once, after the first frame that shows the scene as it was at wait(): a
// large mesh added just before is on the device then and its first frame, drawn in parts, is
// whole. Without a window the step runs at the watch's time limit.
TEST_F(ProgramSceneShownWatch, TheStepRunsOnceTheViewShowsTheSceneOrAtTheTimeLimit)
{
    StepSeen shown;
    StepSeen limited;
    bool handled = false;
    runSteps([&](TarnApplication& app) {
        _3d::GraphicsLayer& layer = *app.view()->sceneLayer();
        const _3d::ResourceUploadCounts& counts = layer.uploadCounts();
        const std::size_t meshesBefore = counts.meshes.load();
        // About a million indices: built aside, then its first frame drawn in parts.
        test::addMeshObject(services().designProject(), PrimitiveFactory<float>::createIcoSphere(20.0f, 7), "sphere",
                            glm::vec3(0.0f, 20.0f, 0.0f));
        QElapsedTimer clock;
        clock.start();
        SceneShownWatch watch(nullptr, 120000);
        watch.wait(app.view(), &layer, [&] {
            ++shown.runs;
            shown.newMeshUploaded = counts.meshes.load() > meshesBefore;
            shown.noneBuilding = counts.meshBuildsPending.load() == 0;
            shown.noneHeld = counts.firstDrawsHeld.load() == 0;
            shown.ms = clock.elapsed();
        });
        test::waitFor([&] { return shown.runs > 0; }, 60000);

        SceneShownWatch alone(nullptr, 50);
        clock.restart();
        alone.wait(nullptr, nullptr, [&] {
            ++limited.runs;
            limited.ms = clock.elapsed();
        });
        test::waitFor([&] { return limited.runs > 0; }, 5000);
        // Frames go on meanwhile: neither step runs again. A frame that shows the scene queues the
        // call that runs the step; two more frames, and what they queued handled, would have
        // brought a second run. (The watch without a window has no frame to run it; its limit's
        // timer fires once.)
        scene().nextFrame();
        scene().nextFrame();
        handled = test::handleQueuedEvents(app);
    });
    EXPECT_TRUE(handled) << "the frames' queued calls were handled";
    EXPECT_EQ(shown.runs, 1);
    EXPECT_TRUE(shown.newMeshUploaded);
    EXPECT_TRUE(shown.noneBuilding);
    EXPECT_TRUE(shown.noneHeld);
    EXPECT_LT(shown.ms, 60000) << "long before the limit";
    EXPECT_EQ(limited.runs, 1);
    EXPECT_GE(limited.ms, 45) << "a coarse timer may end a twentieth early";
}

// A wait that replaces one whose frame has come but whose step has not run yet: the call the
// frame queued runs neither step, and the new one runs when its own wait ends.
TEST_F(ProgramSceneShownWatch, ALaterWaitReplacesAStepItsFrameHadNotRunYet)
{
    int firstRuns = 0;
    int laterRuns = 0;
    qint64 laterMs = -1;
    runSteps([&](TarnApplication& app) {
        _3d::GraphicsLayer& layer = *app.view()->sceneLayer();
        const _3d::ResourceUploadCounts& counts = layer.uploadCounts();
        test::waitFor([&] {
            return counts.meshBuildsPending.load() == 0 && counts.passWarmUps.load() == 0
                   && counts.firstDrawsHeld.load() == 0;
        }, 60000);
        // A window of the watch's own, whose frame the test reports as a render thread would.
        QQuickWindow window;
        SceneShownWatch watch(nullptr, 300);
        watch.wait(&window, &layer, [&] { ++firstRuns; });
        // A frame that shows the scene: its call is queued.
        emit window.afterSynchronizing();
        emit window.frameSwapped();
        // The clock starts before the wait, whose limit starts inside it.
        QElapsedTimer clock;
        clock.start();
        watch.wait(nullptr, nullptr, [&] {
            ++laterRuns;
            laterMs = clock.elapsed();
        });
        test::waitFor([&] { return laterRuns > 0; }, 5000);
    });
    EXPECT_EQ(firstRuns, 0);
    EXPECT_EQ(laterRuns, 1);
    // The queued call would have run the step at once (0 ms); a coarse timer may end its 300 ms a
    // twentieth early, and rounds to whole milliseconds.
    EXPECT_GE(laterMs, 270) << "the later wait ended at its limit, not by the call the frame before it queued";
}

// A frame whose synchronisation left the view's changes untaken (the window synchronised other
// items only) does not count: the step runs after a frame that came once the view took them.
TEST_F(ProgramSceneShownWatch, AFrameThatLeftTheViewsChangesUntakenDoesNotRunTheStep)
{
    bool settledFirst = false;
    bool changesWaited = false;
    bool queuedHandled = false;
    int runsAfterUntaken = -1;
    bool taken = false;
    int runsAfterTaken = -1;
    runSteps([&](TarnApplication& app) {
        _3d::GraphicsLayer& layer = *app.view()->sceneLayer();
        const _3d::ResourceUploadCounts& counts = layer.uploadCounts();
        const auto settled = [&] {
            return !layer.hasChangesToTake() && counts.meshBuildsPending.load() == 0 && counts.passWarmUps.load() == 0
                   && counts.firstDrawsHeld.load() == 0;
        };
        settledFirst = test::waitFor(settled, 60000);
        // Recorded for the view; the program's window synchronises only once this thread lets it.
        test::addCube(services().designProject(), "cube", 10.0f, glm::vec3(0.0f, -20.0f, 5.0f));
        changesWaited = layer.hasChangesToTake();
        // A window of the watch's own, whose frames the test reports as a render thread would.
        QQuickWindow window;
        int runs = 0;
        SceneShownWatch watch(nullptr, 120000);
        watch.wait(&window, &layer, [&] { ++runs; });
        emit window.afterSynchronizing();
        emit window.frameSwapped();
        // The count says something only once the frame's queued handling has run.
        queuedHandled = test::handleQueuedEvents(app);
        runsAfterUntaken = runs;
        // The program's window takes the cube; then a frame of the watch's window shows it.
        taken = test::waitFor(settled, 60000);
        emit window.afterSynchronizing();
        emit window.frameSwapped();
        test::waitFor([&] { return runs > 0; }, 5000);
        runsAfterTaken = runs;
    });
    ASSERT_TRUE(settledFirst) << "the view had taken every change before the cube came";
    ASSERT_TRUE(changesWaited) << "adding the cube recorded a change for the view";
    ASSERT_TRUE(queuedHandled) << "the frame's queued handling ran before the step's count was read";
    EXPECT_EQ(runsAfterUntaken, 0) << "a frame that left the cube's change untaken did not run the step";
    EXPECT_TRUE(taken);
    EXPECT_EQ(runsAfterTaken, 1);
}

} // namespace
} // namespace tarn::app
