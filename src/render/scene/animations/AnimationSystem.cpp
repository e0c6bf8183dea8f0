/*
 * Steps animation components through their states and reports progress through their delegates. A
 * bound component mirrors the duration and state of its animation, while the elapsed time lives in
 * the component alone. update picks the entities and advance does the work for one component.
 * Changes made on the animation reach the component only through refresh, and unbind cuts the link
 * before the animation goes away.
 */
#include "render/scene/animations/AnimationSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "render/scene/animations/Animation.h"
#include "render/scene/ecs/Components.h"

namespace tarn::_3d {

namespace {

constexpr auto animationRunning = static_cast<std::uint8_t>(AnimationState::Running);
constexpr auto animationStarted = static_cast<std::uint8_t>(AnimationState::Started);
constexpr auto animationStopped = static_cast<std::uint8_t>(AnimationState::Stopped);
constexpr auto animationIdle = static_cast<std::uint8_t>(AnimationState::Idle);

template <typename Call, typename... Args>
void callIfBound(const Call& call, Args... args)
{
    if (call)
        call(args...);
}

// Resets the component before the callback, because onFinish may lead to a restart: a Started
// state written during the callback must not be overwritten with idle.
void finishAnimation(AnimationComponent& component)
{
    component.elapsed = 0.0;
    component.state = animationIdle;
    callIfBound(component.onFinish);
}

} // namespace

// Progress is elapsed over duration: with a duration of 2 and 0.5 elapsed, a step of 0.5 reports
// 0.5. An endless animation gets dt itself instead.
void AnimationSystem::advance(AnimationComponent& component, double dt)
{
    switch (component.state) {
    case animationRunning:
        component.elapsed += dt;
        // Not below the duration; a duration that is not a number ends the animation at once.
        if (!(component.elapsed < component.duration)) {
            // The last step reports exactly 1.0 even when the time overshoots, such as 2.1 of 2,
            // so the animation ends on its final value.
            callIfBound(component.onAnimation, 1.0);
            finishAnimation(component);
        } else if (component.duration == std::numeric_limits<double>::infinity()) {
            callIfBound(component.onAnimation, dt);
        } else {
            callIfBound(component.onAnimation, component.elapsed / component.duration);
        }
        break;
    case animationStarted:
        component.elapsed = 0.0;
        callIfBound(component.onStart);
        // Set after onStart, so a state written to the component during that callback is replaced.
        // The first frame reports progress 0 and does not count dt; a zero duration finishes
        // within this same step.
        component.state = animationRunning;
        callIfBound(component.onAnimation, 0.0);
        if (component.duration == 0.0)
            finishAnimation(component);
        break;
    case animationStopped:
        // The elapsed time is kept, so a later switch to running continues from there, whereas
        // started begins again at 0.
        callIfBound(component.onStop);
        break;
    default:
        break;
    }
}

void AnimationSystem::update(double dt)
{
    if (engine() == nullptr)
        return;
    // A callback may make or destroy animation entities; the step covers the entities there were
    // when it began and skips those destroyed on the way.
    const std::vector<Entity*> entities = engine()->animationEntities();
    for (Entity* entity : entities) {
        const auto& current = engine()->animationEntities();
        // The pointer is searched for by address before it is dereferenced, since an earlier
        // callback may have destroyed the entity.
        if (std::find(current.begin(), current.end(), entity) == current.end())
            continue;
        if (auto* component = entity->component<AnimationComponent>())
            advance(*component, dt);
    }
}

bool AnimationSystem::hasRunningAnimations() const
{
    if (engine() == nullptr)
        return false;
    return std::any_of(engine()->animationEntities().begin(), engine()->animationEntities().end(), [](Entity* entity) {
        const auto* component = entity->component<AnimationComponent>();
        // Started counts too: such an animation still needs a frame to begin.
        return component != nullptr && (component->state == animationStarted || component->state == animationRunning);
    });
}

void AnimationSystem::bind(AnimationComponent& component, Animation& animation)
{
    component.duration = animation.duration();
    component.elapsed = -0.0;
    component.state = static_cast<std::uint8_t>(animation.state());
    component.onStart = makeDelegate<&Animation::onStartCore>(&animation);
    component.onAnimation = makeDelegate<&Animation::onAnimationCore>(&animation);
    component.onStop = makeDelegate<&Animation::onStopCore>(&animation);
    component.onFinish = makeDelegate<&Animation::onFinishCore>(&animation);
}

void AnimationSystem::refresh(AnimationComponent& component, const Animation& animation)
{
    // Elapsed is left alone, so changing the duration midway shifts the reported progress: 1
    // second elapsed is 0.5 of 2 but 0.25 of 4.
    component.duration = animation.duration();
    component.state = static_cast<std::uint8_t>(animation.state());
}

void AnimationSystem::unbind(AnimationComponent& component)
{
    component.state = animationIdle;
    component.onStart = {};
    component.onAnimation = {};
    component.onStop = {};
    component.onFinish = {};
}

} // namespace tarn::_3d
