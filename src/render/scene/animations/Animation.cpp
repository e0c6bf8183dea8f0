/*
 * Stores an animation's settings and state and wraps its virtual hooks in core steps. setState
 * emits stateDispatched at each call, while the core steps write the state directly, without that
 * signal.
 */
#include "render/scene/animations/Animation.h"

namespace tarn::_3d {

Animation::Animation(const Animation& other)
    : Node(), mDuration(other.mDuration), mRequestedFps(other.mRequestedFps), mState(other.mState)
{
}

Animation::~Animation()
{
    deleted(this);
}

void Animation::setDuration(double duration)
{
    if (mDuration == duration)
        return;
    mDuration = duration;
    durationChanged(this);
}

void Animation::setRequestedFps(double fps)
{
    if (mRequestedFps == fps)
        return;
    mRequestedFps = fps;
    requestedFpsChanged(this);
}

void Animation::setState(AnimationState state)
{
    mState = state;
    stateDispatched(this);
}

void Animation::onStartCore()
{
    onStart();
    // Written after the hook, so a state set inside onStart ends up as Running.
    mState = AnimationState::Running;
}

void Animation::onAnimationCore(double t)
{
    onAnimation(t);
}

void Animation::onStopCore()
{
    mState = AnimationState::Stopped;
    onStop();
}

void Animation::onFinishCore()
{
    // Idle comes first, so a receiver of finished can call start() and keep its state.
    mState = AnimationState::Idle;
    finished(this);
    onFinish();
}

} // namespace tarn::_3d
