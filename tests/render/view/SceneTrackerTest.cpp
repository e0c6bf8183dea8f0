/*
 * Drives a tracker through the objects registered with it and reads back the commands it has
 * gathered for the renderer. Adding a model covers its whole subtree and subscribes to the signals
 * of what it uses, so later changes arrive without further calls. Clearing a command map stands
 * for the renderer taking a frame's commands, and what merges depends on where those clears fall.
 * Further tests cover object lifetimes on both sides, the frame interval asked for by running
 * animations, and the queue of pick requests.
 */
#include <gtest/gtest.h>

#include <memory>

#include <glm/gtc/matrix_transform.hpp>

#include "mesh/PrimitiveFactory.h"
#include "render/scene/Model.h"
#include "render/scene/animations/Animation.h"
#include "render/scene/cameras/Camera.h"
#include "render/scene/meshes/GraphMesh.h"
#include "render/scene/techniques/ModelTechnique.h"
#include "render/view/FrameTiming.h"
#include "render/view/SceneTracker.h"

namespace tarn::_3d {
namespace {

using ModelF = Model<float>;
namespace Op = CommandOperation;

std::shared_ptr<GraphMesh<float>> trackerCube()
{
    return std::make_shared<GraphMesh<float>>(std::move(*PrimitiveFactory<float>::createCuboid(1.0f, 1.0f, 1.0f)));
}

TEST(SceneTracker, ATreeJoinsWholeAndChangesMergePerModel)
{
    // Declared before the models, so it is destroyed after them and is still listening while they
    // go.
    SceneTracker tracker;
    ModelF root;
    auto* child = new ModelF(&root, nullptr, nullptr);
    auto* grandChild = new ModelF(child, nullptr, nullptr);
    tracker.add(&root, 1);
    auto& models = tracker.modelCommands();
    ASSERT_EQ(models.size(), 3u);
    for (const ModelF* m : {static_cast<const ModelF*>(&root), static_cast<const ModelF*>(child), static_cast<const ModelF*>(grandChild)}) {
        EXPECT_TRUE(tracker.has(m));
        EXPECT_EQ(models.at(m->uid()).operation, Op::Add);
        EXPECT_EQ(models.at(m->uid()).world, 1);
    }
    // From here the models count as known to the renderer, so later changes show up as updates
    // instead of vanishing into the pending adds.
    models.clear();

    // Several changes of one model before a frame: one update entry.
    for (int i = 0; i < 3; ++i) {
        // Visibility goes true, false, true, so the child ends up visible and hiding it further
        // down is a real change.
        child->setVisible(i % 2 == 0);
        child->setTransform(Transform<float>(glm::translate(glm::mat4(1.0f), glm::vec3(float(i), 0.0f, 0.0f))));
    }
    // Counts the child's entry alone, because its moves also leave an entry for grandChild.
    ASSERT_EQ(models.count(child->uid()), 1u);
    EXPECT_EQ(models.at(child->uid()).operation, Op::Update | Op::UpdateTransform);
    models.clear();

    // Moves alone are a transform update, for the model and every descendant.
    for (int i = 0; i < 3; ++i)
        child->setTransform(Transform<float>(glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, float(i + 1), 0.0f))));
    // The child and grandChild have entries; root, above the moved model, has none.
    ASSERT_EQ(models.size(), 2u);
    EXPECT_EQ(models.at(child->uid()).operation, Op::UpdateTransform);
    EXPECT_EQ(models.at(grandChild->uid()).operation, Op::UpdateTransform);
    // A later change of anything else makes it a full update, which covers the move.
    child->setVisible(false);
    EXPECT_EQ(models.at(child->uid()).operation, Op::Update | Op::UpdateTransform);
    models.clear();

    // A child attached under a model of world 1 joins world 0; a detached one leaves.
    auto* late = new ModelF(grandChild, nullptr, nullptr);
    EXPECT_TRUE(tracker.has(late));
    EXPECT_EQ(models.at(late->uid()).world, 0);
    // Read before the delete, since the uid is needed afterwards to look for an entry.
    const auto lateUid = late->uid();
    delete late;
    EXPECT_EQ(models.count(lateUid), 0u) << "added and removed before a frame: never seen";
}

TEST(SceneTracker, RemovedAndAddedAgainIntoAnotherWorldReachesTheRenderer)
{
    SceneTracker tracker;
    ModelF model;
    tracker.add(&model, 0);
    // Without this clear the removal would cancel the pending add, and only Add would be left
    // instead of Remove | Add.
    tracker.modelCommands().clear();
    tracker.remove(&model, 0);
    tracker.add(&model, 1);
    const auto& entry = tracker.modelCommands().at(model.uid());
    EXPECT_EQ(entry.operation, Op::Remove | Op::Add);
    EXPECT_EQ(entry.world, 1);
    EXPECT_EQ(entry.model, &model);
}

TEST(SceneTracker, SharedMeshesAreFollowedWhileAnyRegisteredModelUsesThem)
{
    SceneTracker tracker;
    auto mesh = trackerCube();
    ModelF a(mesh, nullptr);
    ModelF b(mesh, nullptr);
    // Building a model on a mesh subscribes nothing; following starts when the model is added to
    // the tracker.
    EXPECT_FALSE(tracker.follows(mesh.get()));
    tracker.add(&a, 0);
    tracker.add(&b, 0);
    tracker.remove(&a, 0);
    EXPECT_TRUE(tracker.follows(mesh.get())) << "b still shows it";
    mesh->changed(mesh.get());
    EXPECT_EQ(tracker.meshCommands().at(mesh.get()), Op::Update);
    mesh->rangeChanged(mesh.get());
    // The second signal adds its flag to the entry already there, so the earlier Update is not
    // lost.
    EXPECT_EQ(tracker.meshCommands().at(mesh.get()), Op::Update | Op::UpdateRange);
    // Emptied so that the final check proves that neither the removal nor a change after it leaves
    // an entry.
    tracker.meshCommands().clear();
    tracker.remove(&b, 0);
    EXPECT_FALSE(tracker.follows(mesh.get()));
    mesh->changed(mesh.get());
    EXPECT_TRUE(tracker.meshCommands().empty());
}

// The sanitizer build shows any call into the tracker after it is gone.
TEST(SceneTracker, ObjectsThatOutliveTheTrackerNeverCallIntoIt)
{
    auto mesh = trackerCube();
    auto technique = createModelTechnique();
    ModelF model(mesh, nullptr);
    model.setTechnique(technique);
    Camera<float> camera;
    Animation animation;
    // Taken before the tracker exists, as the baseline to return to: the count need not be zero,
    // since others may listen to the technique as well.
    const std::size_t techniqueListeners = technique->changed.size();
    {
        // The reverse of the other tests: this inner scope ends the tracker while the model,
        // camera and animation live on.
        SceneTracker tracker;
        tracker.add(&model, 0);
        tracker.add(&camera, 0);
        tracker.add(&animation);
        model.setMesh(trackerCube()); // the first mesh stays subscribed through nothing
    }
    EXPECT_TRUE(mesh->changed.empty()) << "neither the model, which took another mesh, nor the tracker listens";
    EXPECT_EQ(technique->changed.size(), techniqueListeners);
    // From here on, signals are fired and objects changed with no expectations: a subscription
    // left behind would call into the destroyed tracker, which the sanitizer reports.
    mesh->changed(mesh.get());
    model.mesh()->changed(model.mesh().get());
    technique->changed(technique.get());
    model.setVisible(false);
    auto* child = new ModelF(&model, nullptr, nullptr);
    delete child;
    camera.viewportChanged(&camera);
    animation.setRequestedFps(30.0);
    animation.start();
}

TEST(SceneTracker, FrameIntervalFollowsRunningAnimationsAndPausing)
{
    SceneTracker tracker;
    Animation animation;
    animation.setRequestedFps(30.0);
    // Added while idle, so the tracker has to notice the later start by itself.
    tracker.add(&animation);
    EXPECT_EQ(tracker.frameIntervalMs(), kUnpacedFrameIntervalMs) << "idle animations ask for nothing";
    animation.start();
    // 1000 ms / 30 frames per second = 33.333 ms.
    EXPECT_NEAR(tracker.frameIntervalMs(), 33.333, 1e-3);
    tracker.setRenderingPaused(true);
    EXPECT_EQ(tracker.frameIntervalMs(), kUnpacedFrameIntervalMs);
    tracker.setRenderingPaused(false);
    EXPECT_NEAR(tracker.frameIntervalMs(), 33.333, 1e-3);
    {
        Animation faster;
        faster.setRequestedFps(60.0);
        // Already running when added, so its rate has to count from the add on, with no later
        // start to announce it. The shortest interval wins: 1000 / 60 = 16.667 ms.
        faster.resume();
        tracker.add(&faster);
        EXPECT_NEAR(tracker.frameIntervalMs(), 16.667, 1e-3);
    }
    EXPECT_NEAR(tracker.frameIntervalMs(), 33.333, 1e-3) << "a deleted animation leaves";
    EXPECT_FALSE(tracker.hasPendingWork()) << "animation commands are the GUI thread's own";
}

// Hovering only asks where the pointer is now: queued hover moves collapse into the newest, while
// presses, drags, wheel turns and the hover moves between them keep their order.
TEST(SceneTracker, QueuedHoverMovesCollapseIntoTheNewest)
{
    SceneTracker tracker;
    // x tells the requests apart in the checks; y is the same for all, and button 0 is the default
    // used for hovering.
    const auto request = [](MouseBehavior behavior, float x, std::int32_t button = 0) {
        PickRequest<float> made;
        made.behavior = behavior;
        made.x = x;
        made.y = 10.0f;
        made.button = button;
        return made;
    };
    tracker.appendPickRequest(request(MouseBehavior::HoverEnter, 0.0f));
    // The first move follows a HoverEnter and gets its own entry; the next 49 each replace the one
    // before, leaving x = 50.
    for (int i = 1; i <= 50; ++i)
        tracker.appendPickRequest(request(MouseBehavior::HoverMove, float(i)));
    tracker.appendPickRequest(request(MouseBehavior::Press, 50.0f, 1));
    tracker.appendPickRequest(request(MouseBehavior::Move, 51.0f, 1));
    tracker.appendPickRequest(request(MouseBehavior::Move, 52.0f, 1));
    tracker.appendPickRequest(request(MouseBehavior::Release, 52.0f, 1));
    tracker.appendPickRequest(request(MouseBehavior::HoverMove, 53.0f));
    tracker.appendPickRequest(request(MouseBehavior::HoverMove, 54.0f));
    tracker.appendPickRequest(request(MouseBehavior::Wheel, 54.0f, 2));
    tracker.appendPickRequest(request(MouseBehavior::HoverMove, 55.0f));

    struct Expected {
        MouseBehavior behavior;
        float x;
    };
    // 59 requests shrink to these nine. The moves at 51 and 52 are drags, so both stay, while the
    // hover move at 53 gives way to 54. The wheel turn keeps 54 and 55 apart.
    const Expected expected[] = {{MouseBehavior::HoverEnter, 0.0f}, {MouseBehavior::HoverMove, 50.0f},
                                 {MouseBehavior::Press, 50.0f},     {MouseBehavior::Move, 51.0f},
                                 {MouseBehavior::Move, 52.0f},      {MouseBehavior::Release, 52.0f},
                                 {MouseBehavior::HoverMove, 54.0f}, {MouseBehavior::Wheel, 54.0f},
                                 {MouseBehavior::HoverMove, 55.0f}};
    const auto& queued = tracker.pickRequests();
    // Stops the test on a mismatch, so the loop cannot index past the end of expected.
    ASSERT_EQ(queued.size(), std::size(expected));
    for (std::size_t i = 0; i < queued.size(); ++i) {
        EXPECT_EQ(queued[i].behavior, expected[i].behavior) << "request " << i;
        EXPECT_EQ(queued[i].x, expected[i].x) << "request " << i;
    }
    // Once the renderer took them, the next move is queued anew.
    tracker.pickRequests().clear();
    tracker.appendPickRequest(request(MouseBehavior::HoverMove, 56.0f));
    ASSERT_EQ(tracker.pickRequests().size(), 1u);
    EXPECT_EQ(tracker.pickRequests().front().x, 56.0f);
}

} // namespace
} // namespace tarn::_3d
