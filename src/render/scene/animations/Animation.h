#pragma once

#include <cstdint>

#include "core/Signal.h"
#include "render/scene/Node.h"

namespace tarn::_3d {

enum class AnimationState : std::uint8_t {
    Idle = 0,    // not running; after construction and after finishing
    Stopped = 1, // stopped by a caller
    Started = 2, // start requested; starts at the next frame
    Running = 3, // advancing every frame
};

// Something in the 3D view that changes over time: a duration (+infinity: endless), the frame
// rate it wants while it runs and a state. The animation does not advance time itself: the view's
// animation step calls the core operations once per frame. GUI thread only.
class Animation : public Node {
public:
    using AnimationSignal = Signal<void(Animation*)>;

    Animation() = default;
    // The source's duration, rate and state; new signals without connections.
    Animation(const Animation& other);
    Animation& operator=(const Animation&) = delete;
    // Emits deleted.
    ~Animation() override;

    virtual Animation* clone() const { return new Animation(*this); }

    double duration() const { return mDuration; }
    // Emits durationChanged when the value differs (a NaN always does).
    void setDuration(double duration);
    double requestedFps() const { return mRequestedFps; }
    void setRequestedFps(double fps);

    AnimationState state() const { return mState; }
    bool isIdle() const { return mState == AnimationState::Idle; }
    bool isStopped() const { return mState == AnimationState::Stopped; }
    bool isStarted() const { return mState == AnimationState::Started; }
    bool isRunning() const { return mState == AnimationState::Running; }

    // Each sets the state and emits stateDispatched, also when the state does not change.
    void start() { setState(AnimationState::Started); }
    void stop() { setState(AnimationState::Stopped); }
    void resume() { setState(AnimationState::Running); }
    void setState(AnimationState state);

    // Called by the view's animation step.
    void onStartCore();
    void onAnimationCore(double t);
    void onStopCore();
    void onFinishCore();

    AnimationSignal durationChanged;
    AnimationSignal requestedFpsChanged;
    AnimationSignal stateDispatched;
    AnimationSignal finished;
    AnimationSignal deleted;

protected:
    virtual void onStart() {}
    // t is the progress from 0 to 1, or the frame's time step for an endless animation.
    virtual void onAnimation(double t) { (void)t; }
    virtual void onStop() {}
    virtual void onFinish() {}

private:
    double mDuration = 0.0;
    double mRequestedFps = 10.0;
    AnimationState mState = AnimationState::Idle;
};

} // namespace tarn::_3d
