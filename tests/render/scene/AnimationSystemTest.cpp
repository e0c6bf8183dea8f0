/*
 * Steps animations by hand with fixed frame times and compares the calls, states and signals that
 * result. A request such as start, stop or a new duration is dispatched as a signal; AnimationView
 * copies it into the animation's component, and the next step of the animation system acts on that
 * component and calls back into the animation. RecordingAnimation turns the callbacks into a list
 * of strings, so order and progress are checked in one comparison. The later tests put a
 * TechniqueAnimation on a model and count the announcements while visibility and lifetime change.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "render/scene/Model.h"
#include "render/scene/animations/Animation.h"
#include "render/scene/animations/AnimationSystem.h"
#include "render/scene/animations/TechniqueAnimation.h"
#include "render/scene/ecs/Components.h"
#include "render/scene/techniques/RenderTechnique.h"

namespace tarn::test {
namespace {

using ModelF = _3d::Model<float>;

constexpr double endless = std::numeric_limits<double>::infinity();

std::string progressText(const char* name, double t)
{
    char text[64];
    // Six significant digits hide the rounding of summed frame times, so 0.4 + 0.4 reads "animate
    // 0.8".
    std::snprintf(text, sizeof(text), "%s %.6g", name, t);
    return text;
}

// Writes every call the animation system makes into a shared list.
class RecordingAnimation : public _3d::Animation {
public:
    // The list is held by reference and must outlive the animation.
    explicit RecordingAnimation(std::vector<std::string>& calls)
        : mCalls(calls)
    {
        // The signal goes into the same list as the virtual hooks, so their order shows: listeners
        // hear "finished" before onFinish runs.
        finished.connect<&RecordingAnimation::onFinished>(this);
    }
    ~RecordingAnimation() override { finished.disconnect<&RecordingAnimation::onFinished>(this); }

    void onFinished(Animation*) { mCalls.push_back("finished"); }

protected:
    void onStart() override { mCalls.push_back("start"); }
    void onAnimation(double t) override { mCalls.push_back(progressText("animate", t)); }
    // Comes from the system's step, not from stop() itself, and again on each further step while
    // the animation stays stopped.
    void onStop() override { mCalls.push_back("stop"); }
    void onFinish() override { mCalls.push_back("finish"); }

private:
    std::vector<std::string>& mCalls;
};

// The GUI-thread bookkeeping of the 3D view around the animation system: every registered
// animation is an animation entity of the engine; a dispatched duration or state is copied into
// its component (the view queues the copy for its next frame step, which runs before the system's
// update, so copying at once is the same), and a deleted animation loses its entity.
class AnimationView {
public:
    // The engine gets the system by address; the system is declared before the engine and so is
    // destroyed after it.
    AnimationView() { mEngine.addSystem(&mSystem); }
    ~AnimationView()
    {
        // An animation may outlive the view, so its signals must not keep pointing here. forget
        // leaves the map alone, which keeps this iteration valid.
        for (const auto& [animation, entity] : mEntities)
            forget(animation);
    }

    void add(_3d::Animation& animation)
    {
        _3d::Entity* entity = mEngine.createAnimationEntity();
        // bind also takes over the duration and state the animation has at this moment, so changes
        // made before add are not lost.
        _3d::AnimationSystem::bind(*entity->add<_3d::AnimationComponent>(), animation);
        animation.durationChanged.connect<&AnimationView::onDispatched>(this);
        animation.stateDispatched.connect<&AnimationView::onDispatched>(this);
        animation.deleted.connect<&AnimationView::onDeleted>(this);
        mEntities[&animation] = entity;
    }

    void step(double dt) { mSystem.update(dt); }
    _3d::AnimationComponent& component(_3d::Animation& animation)
    {
        return *mEntities.at(&animation)->component<_3d::AnimationComponent>();
    }
    _3d::ECSEngine& engine() { return mEngine; }
    _3d::AnimationSystem& system() { return mSystem; }
    // The pointer serves only as a map key and is not followed, so a test may ask about an
    // animation that is already deleted.
    bool registered(_3d::Animation* animation) const { return mEntities.count(animation) != 0; }

    void onDispatched(_3d::Animation* animation) { _3d::AnimationSystem::refresh(component(*animation), *animation); }
    void onDeleted(_3d::Animation* animation)
    {
        // The map entry leads to the entity, so it is erased last. All this can run in the middle
        // of a system update, when one animation deletes another.
        forget(animation);
        mEngine.destroyAnimationEntity(mEntities.at(animation));
        mEntities.erase(animation);
    }

private:
    void forget(_3d::Animation* animation)
    {
        animation->durationChanged.disconnect<&AnimationView::onDispatched>(this);
        animation->stateDispatched.disconnect<&AnimationView::onDispatched>(this);
        animation->deleted.disconnect<&AnimationView::onDeleted>(this);
    }

    _3d::AnimationSystem mSystem;
    _3d::ECSEngine mEngine;
    std::map<_3d::Animation*, _3d::Entity*> mEntities;
};

// One run: the duration, the frame times fed in after start(), and the calls and state expected at
// the end.
struct SequenceCase {
    const char* name;
    double duration;
    std::vector<double> steps;
    std::vector<std::string> calls;
    _3d::AnimationState finalState;
};

TEST(AnimationSystem, StartedAnimationsRunThroughTheirSequence)
{
    // A finite run gets its progress, held at 1: 0.4, 0.8, then 1.2 becomes 1. An endless one gets
    // the bare frame time, so 0.25 and 0.5 appear as they are and do not add up to 0.75. In the
    // NaN case the third step must add no call, since the animation is Idle by then.
    const std::vector<SequenceCase> cases{
        // The starting frame's time is not counted; the fourth step passes the end.
        {"one second in steps of 0.4", 1.0, {0.4, 0.4, 0.4, 0.4},
            {"start", "animate 0", "animate 0.4", "animate 0.8", "animate 1", "finished", "finish"},
            _3d::AnimationState::Idle},
        {"no duration finishes on its starting frame without a 1", 0.0, {0.4, 0.4},
            {"start", "animate 0", "finished", "finish"}, _3d::AnimationState::Idle},
        {"endless gets the frame times", endless, {0.1, 0.25, 0.5},
            {"start", "animate 0", "animate 0.25", "animate 0.5"}, _3d::AnimationState::Running},
        {"a duration that is no number ends at the first running frame", std::numeric_limits<double>::quiet_NaN(),
            {0.1, 0.1, 0.1}, {"start", "animate 0", "animate 1", "finished", "finish"}, _3d::AnimationState::Idle},
    };
    for (const auto& sequence : cases) {
        SCOPED_TRACE(sequence.name);
        // Destruction runs in reverse: the animation goes first, while the view can still take its
        // deleted signal and the list still exists.
        std::vector<std::string> calls;
        AnimationView view;
        RecordingAnimation animation(calls);
        animation.setDuration(sequence.duration);
        view.add(animation);
        view.step(0.5);
        EXPECT_TRUE(calls.empty()) << "an idle animation is left alone";
        animation.start();
        for (double dt : sequence.steps)
            view.step(dt);
        EXPECT_EQ(calls, sequence.calls);
        EXPECT_EQ(animation.state(), sequence.finalState);
        // The component keeps its state as an integer, hence the cast. Finishing happens inside
        // the step, which has to set both sides.
        EXPECT_EQ(static_cast<_3d::AnimationState>(view.component(animation).state), sequence.finalState)
            << "animation and component agree";
    }
}

TEST(AnimationSystem, StopResumeAndRestart)
{
    std::vector<std::string> calls;
    AnimationView view;
    RecordingAnimation animation(calls);
    animation.setDuration(1.0);
    view.add(animation);
    animation.start();
    view.step(0.4);
    view.step(0.4);
    EXPECT_TRUE(view.system().hasRunningAnimations());

    animation.stop();
    // One stop() and two steps give the two "stop" entries below, and neither step adds to the
    // time reached.
    view.step(0.4);
    view.step(0.4);
    EXPECT_FALSE(view.system().hasRunningAnimations());
    // Resuming continues from the time reached before the stop.
    animation.resume();
    // The time stood at 0.4, so this step gives 0.8, without a second "start".
    view.step(0.4);
    // Starting a running animation begins again from 0 at the next frame.
    animation.start();
    EXPECT_TRUE(view.system().hasRunningAnimations());
    // A starting frame again: its 0.4 is dropped and the progress is 0, so only the 0.2 of the
    // next step counts.
    view.step(0.4);
    view.step(0.2);
    EXPECT_EQ(calls,
        (std::vector<std::string> {
            "start", "animate 0", "animate 0.4", "stop", "stop", "animate 0.8", "start", "animate 0", "animate 0.2"}));
}

TEST(AnimationSystem, OnlyTheAnimationEntitiesAreAdvanced)
{
    std::vector<std::string> calls;
    AnimationView view;
    RecordingAnimation animation(calls);
    animation.setDuration(endless);
    // A component on one of the render thread's entities is never looked at.
    _3d::Entity* renderEntity = view.engine().createEntity();
    _3d::AnimationComponent onRenderSide;
    _3d::AnimationSystem::bind(onRenderSide, animation);
    // Set on the component itself, not through animation.start(), so a start call would be due if
    // the system looked at this entity.
    onRenderSide.state = static_cast<std::uint8_t>(_3d::AnimationState::Started);
    renderEntity->add(&onRenderSide);
    view.step(0.1);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(view.system().hasRunningAnimations());
    EXPECT_EQ(onRenderSide.state, static_cast<std::uint8_t>(_3d::AnimationState::Started));

    // A component bound to nothing (its animation went away before its entity) is skipped.
    _3d::Entity* unbound = view.engine().createAnimationEntity();
    _3d::AnimationSystem::bind(*unbound->add<_3d::AnimationComponent>(), animation);
    _3d::AnimationSystem::unbind(*unbound->component<_3d::AnimationComponent>());
    // Written after the unbind: the state alone asks for a call, and only the missing animation
    // holds the system back.
    unbound->component<_3d::AnimationComponent>()->state = static_cast<std::uint8_t>(_3d::AnimationState::Running);
    view.step(0.1);
    EXPECT_TRUE(calls.empty());
}

// Deletes another animation from inside its own frame step.
class DeletingAnimation : public _3d::Animation {
public:
    // Owned here, so the reset destroys it at once, inside the system's update. On later frames
    // the pointer is empty and the reset does nothing.
    std::unique_ptr<_3d::Animation> victim;

protected:
    void onAnimation(double) override { victim.reset(); }
};

TEST(AnimationSystem, AnAnimationDeletedDuringTheStepIsNotCalled)
{
    std::vector<std::string> calls;
    AnimationView view;
    DeletingAnimation first;
    first.setDuration(endless);
    first.victim = std::make_unique<RecordingAnimation>(calls);
    first.victim->setDuration(endless);
    _3d::Animation* victim = first.victim.get();
    // The order matters: the deleting animation is added first and stepped first, so the victim is
    // gone before its own turn although it was started too.
    view.add(first);
    view.add(*victim);
    first.start();
    victim->start();
    view.step(0.1);
    EXPECT_FALSE(view.registered(victim));
    EXPECT_TRUE(calls.empty()) << "the deleted animation's entity was skipped";
    view.step(0.1);
    EXPECT_EQ(view.engine().animationEntities().size(), 1u);
}

struct DispatchCounter {
    int duration = 0;
    int fps = 0;
    int states = 0;
    void onDuration(_3d::Animation*) { ++duration; }
    void onFps(_3d::Animation*) { ++fps; }
    void onState(_3d::Animation*) { ++states; }
};

TEST(Animations, ChangesAreAnnouncedAndCopiesStartUnconnected)
{
    _3d::Animation animation;
    DispatchCounter counter;
    animation.durationChanged.connect<&DispatchCounter::onDuration>(&counter);
    animation.requestedFpsChanged.connect<&DispatchCounter::onFps>(&counter);
    animation.stateDispatched.connect<&DispatchCounter::onState>(&counter);
    EXPECT_EQ(animation.duration(), 0.0);
    EXPECT_EQ(animation.requestedFps(), 10.0);
    EXPECT_TRUE(animation.isIdle());

    animation.setDuration(0.0);
    animation.setRequestedFps(10.0);
    // 0 and 10 are the defaults checked above, so setting them again sends no signal.
    EXPECT_EQ(counter.duration + counter.fps, 0) << "the value it holds";
    animation.setDuration(2.5);
    animation.setRequestedFps(30.0);
    animation.setDuration(std::numeric_limits<double>::quiet_NaN());
    // NaN compares unequal even to itself, so the second NaN counts as well: 2.5, NaN, NaN make
    // three.
    animation.setDuration(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(counter.duration, 3) << "a NaN is always a change";
    EXPECT_EQ(counter.fps, 1);
    // The fourth duration signal. The copy's duration is compared with == below, which a NaN would
    // fail.
    animation.setDuration(2.5);

    // Every request is dispatched, also one that keeps the state.
    animation.stop();
    animation.stop();
    animation.resume();
    animation.start();
    EXPECT_EQ(counter.states, 4);
    EXPECT_TRUE(animation.isStarted());

    std::unique_ptr<_3d::Animation> copy(animation.clone());
    EXPECT_NE(copy->uid(), animation.uid());
    EXPECT_EQ(copy->duration(), 2.5);
    EXPECT_EQ(copy->requestedFps(), 30.0);
    EXPECT_TRUE(copy->isStarted());
    // The copy took the values and the state but no listeners, so its own changes leave both
    // counters at 4.
    copy->stop();
    copy->setDuration(1.0);
    EXPECT_EQ(counter.states, 4);
    EXPECT_EQ(counter.duration, 4);
}

// Counts the technique announcements that reach a model.
struct AnnouncementCounter {
    int count = 0;
    void onParams(ModelF*) { ++count; }
};

TEST(TechniqueAnimationSteps, PatternsMoveOnlyWhileTheModelIsShown)
{
    AnimationView view;
    ModelF parent;
    auto* model = new ModelF(&parent, nullptr, nullptr);
    AnnouncementCounter announcements;
    model->techniqueParamsChanged.connect<&AnnouncementCounter::onParams>(&announcements);

    // As the project objects of the animated roles do it.
    auto* animation = new _3d::TechniqueAnimation<float>(model);
    model->setAnimation(animation);
    animation->setRequestedFps(10.0);
    view.add(*animation);
    animation->start();
    // The test sets no duration; the technique animation is endless without it.
    EXPECT_TRUE(std::isinf(animation->duration()));

    for (int frame = 0; frame < 5; ++frame)
        view.step(0.1);
    // The starting frame announces too, so five steps give five.
    EXPECT_EQ(announcements.count, 5);
    EXPECT_TRUE(animation->isRunning());
    EXPECT_EQ(animation->requestedFps(), 10.0);

    // Hiding the parent hides the child as well, which is enough to stop the child's animation
    // although its own flag is unchanged.
    parent.setVisible(false);
    EXPECT_TRUE(animation->isStopped());
    for (int frame = 0; frame < 3; ++frame)
        view.step(0.1);
    EXPECT_EQ(announcements.count, 5) << "nothing while hidden";

    // Shown again: running at once, without a new start.
    parent.setVisible(true);
    // Read before any step: the change is already copied, and as Running, not Started.
    EXPECT_EQ(static_cast<_3d::AnimationState>(view.component(*animation).state), _3d::AnimationState::Running);
    view.step(0.1);
    EXPECT_EQ(announcements.count, 6);

    // A hidden child under a parent that gets hidden too: its visibility did not change.
    model->setVisible(false);
    EXPECT_TRUE(animation->isStopped());
    // Running while the model is hidden, so a wrong stop caused by the parent's change would show.
    animation->resume();
    parent.setVisible(false);
    EXPECT_TRUE(animation->isRunning()) << "no change of the model's visibility, no change of state";
    parent.setVisible(true);
    model->setVisible(true);
    EXPECT_TRUE(animation->isRunning());

    // Stopped before hiding stays stopped after showing.
    animation->stop();
    // Showing resumes an animation that hiding stopped, not one that was stopped by request
    // before.
    parent.setVisible(false);
    parent.setVisible(true);
    EXPECT_TRUE(animation->isStopped());

    // The model owns the animation: deleting the model removes it from the view.
    delete model;
    EXPECT_FALSE(view.registered(animation));
    view.step(0.1);
}

TEST(TechniqueAnimationSteps, AModelDeletedWhileItsPatternRunsIsNeverTouchedAgain)
{
    AnimationView view;
    auto* model = new ModelF();
    AnnouncementCounter announcements;
    model->techniqueParamsChanged.connect<&AnnouncementCounter::onParams>(&announcements);
    {
        // A copy lives apart from the model and holds the same two connections.
        _3d::TechniqueAnimation<float> original(model);
        // The original is neither added to the view nor started, so the announcements counted come
        // from the copy alone.
        std::unique_ptr<_3d::Animation> animation(original.clone());
        view.add(*animation);
        animation->start();
        view.step(0.1);
        view.step(0.1);
        EXPECT_EQ(announcements.count, 2);

        // The copy is still registered and will be stepped, so it has to drop its pointer to the
        // model as the model goes.
        delete model;
        EXPECT_EQ(static_cast<_3d::TechniqueAnimation<float>*>(animation.get())->model(), nullptr);
        EXPECT_TRUE(animation->isStopped());
        view.step(0.1);
        // Resumed by mistake: the next step only stops it again.
        animation->resume();
        view.step(0.1);
        EXPECT_TRUE(animation->isStopped());
        EXPECT_EQ(announcements.count, 2);
    }
    // The copy died at the end of the block, and its deleted signal removed the entity.
    EXPECT_TRUE(view.engine().animationEntities().empty());
}

} // namespace
} // namespace tarn::test
