#pragma once

#include "render/scene/ecs/ECSEngine.h"

namespace tarn::_3d {

class Animation;
struct AnimationComponent;

// Advances the animations of the 3D view once per frame. Each animation is an entity of the
// engine's GUI-thread animation list with an AnimationComponent; the system moves the component
// through its states and calls back into the animation through the component's delegates. It runs
// on the GUI thread only and never looks at the render thread's entities.
class AnimationSystem : public System {
public:
    AnimationSystem() = default;
    ~AnimationSystem() override = default;

    void setup(EventManager&) override { }
    // Advances every animation component by dt seconds, in the engine's animation entity order.
    void update(double dt) override;
    void terminate() override { }

    // Whether some animation component is started or running.
    bool hasRunningAnimations() const;

    // Fills a component from an animation, as the view does when it registers the animation:
    // duration and state, elapsed -0.0, the four delegates bound to the animation's core steps.
    static void bind(AnimationComponent& component, Animation& animation);
    // Copies the animation's duration and state again, after either was dispatched.
    static void refresh(AnimationComponent& component, const Animation& animation);
    // Leaves the component idle and bound to nothing, for an animation that is going away before
    // its entity is removed.
    static void unbind(AnimationComponent& component);

    // One step of one component.
    static void advance(AnimationComponent& component, double dt);
};

} // namespace tarn::_3d
