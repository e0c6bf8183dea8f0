/*
 * Runs the camera animations and DemoAnimation through AnimationSystem without an engine: the
 * tests bind a component of their own and advance it with chosen frame times. No view listens to
 * the signals here, so an animation is started before it is bound, which lets bind pick up the
 * started state, and a later request is copied across with refresh. Results are read from the
 * camera's position, orientation and signals.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "render/scene/animations/AnimationSystem.h"
#include "render/scene/animations/CameraAnimations.h"
#include "render/scene/cameras/Camera.h"
#include "render/scene/ecs/Components.h"

namespace tarn::_3d::test {
namespace {

// Runs an animation through the animation system's steps until it finishes: the start step,
// then steps of dt seconds.
void runCameraAnimation(Animation& animation, double dt)
{
    AnimationComponent component;
    AnimationSystem::bind(component, animation);
    // State 0 is Idle, before a start and after the finish. The limit of 1000 steps ends the loop
    // for an animation that does not finish.
    for (int i = 0; i < 1000 && component.state != 0; ++i)
        AnimationSystem::advance(component, dt);
}

float angleBetween(const glm::quat& a, const glm::quat& b)
{
    // q and -q are the same orientation, so the sign of the dot product is dropped. The minimum
    // keeps a product rounded just above 1 from making acos return NaN. A quarter turn against
    // none has a dot product of 0.7071; acos gives 45 degrees, doubled to 90.
    return 2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b)))));
}

TEST(CameraAnimations, TheEaseIsAQuarticEaseOut)
{
    EXPECT_DOUBLE_EQ(cameraAnimationEase(0.0), 0.0);
    // 1 - (1 - t)^4 at one half is 1 - 0.0625 = 0.9375, the factor used halfway through the runs
    // below.
    EXPECT_DOUBLE_EQ(cameraAnimationEase(0.5), 0.9375);
    EXPECT_DOUBLE_EQ(cameraAnimationEase(1.0), 1.0);
}

TEST(CameraAnimations, ARotationTurnsAboutTheOriginAlongTheShortArc)
{
    Camera<float> camera;
    camera.setPosition({0.0f, 0.0f, 10.0f});
    const glm::quat quarter = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    CameraRotationAnimation<float> animation(&camera);
    animation.setDuration(1.0);
    // The same orientation with the other sign: the long way round would be 270 degrees.
    animation.setTargetRotation(-quarter);

    std::vector<float> angles;
    camera.rotationChanged.connect([&](Camera<float>* c) { angles.push_back(angleBetween(c->rotation(), glm::quat(1, 0, 0, 0))); });
    animation.start();
    AnimationComponent component;
    AnimationSystem::bind(component, animation);
    AnimationSystem::advance(component, 0.0); // start
    AnimationSystem::advance(component, 0.5); // halfway
    // 0.9375 * 90 = 84.375 degrees after half the time.
    EXPECT_NEAR(angleBetween(camera.rotation(), glm::quat(1, 0, 0, 0)), 0.9375f * glm::radians(90.0f), 1e-4f);
    runCameraAnimation(animation, 0.25);
    EXPECT_NEAR(angleBetween(camera.rotation(), quarter), 0.0f, 1e-3f);
    // The end pose is the same for both ways round, so the orientations announced on the way are
    // checked too.
    for (const float angle : angles)
        EXPECT_LE(angle, glm::radians(90.0f) + 1e-4f);
    // Swung about the origin at its distance.
    EXPECT_NEAR(glm::length(camera.position()), 10.0f, 1e-4f);
    // A quarter turn about +y carries (0, 0, 10) to (10, 0, 0).
    EXPECT_NEAR(camera.position().x, 10.0f, 1e-3f);
}

TEST(CameraAnimations, LookingPicksItsUpDirection)
{
    struct Case {
        glm::vec3 direction;
        glm::vec3 up;
    };
    // Straight up or down, +y cannot serve as up, so z stands in with the sign of the direction.
    // Length does not matter: -2 acts as -1. Elsewhere up is the part of +y perpendicular to the
    // view; for the diagonal that is (1/3, 2/3, 1/3) before normalizing.
    const std::vector<Case> cases = {
        {{0, 1, 0}, {0, 0, 1}},
        {{0, -1, 0}, {0, 0, -1}},
        {{0, -2, 0}, {0, 0, -1}},
        {{0, 3, 0}, {0, 0, 1}},
        {{1, 0, 0}, {0, 1, 0}},
        {{0, 0, -1}, {0, 1, 0}},
        {{0.57735f, -0.57735f, 0.57735f}, glm::normalize(glm::vec3(0.408248f, 0.816497f, 0.408248f))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.direction.x << " " << c.direction.y << " " << c.direction.z);
        Camera<float> camera;
        // Away from the origin, so taking the argument for a point to face instead of a direction
        // would fail.
        camera.setPosition({3.0f, 4.0f, 5.0f});
        CameraRotationAnimation<float> animation(&camera);
        animation.setDuration(1.0);
        animation.look(c.direction);
        EXPECT_TRUE(animation.isStarted());
        runCameraAnimation(animation, 0.1);
        const glm::vec3 forward = camera.forward();
        const glm::vec3 up = camera.up();
        EXPECT_NEAR(glm::distance(forward, glm::normalize(c.direction)), 0.0f, 1e-4f);
        EXPECT_NEAR(glm::distance(up, c.up), 0.0f, 1e-4f);
    }
    // No direction, no orientation: the animation is not started.
    Camera<float> camera;
    CameraRotationAnimation<float> animation(&camera);
    animation.look(glm::vec3(0.0f));
    animation.look(glm::vec3(std::nanf("")));
    EXPECT_TRUE(animation.isIdle());
}

TEST(CameraAnimations, ATranslationEasesToItsTargetAndAnnouncesOnlyMoves)
{
    Camera<float> camera;
    camera.setPosition({1.0f, 2.0f, 3.0f});
    CameraTranslationAnimation<float> animation(&camera);
    animation.setDuration(1.0);
    int moves = 0;
    camera.translationChanged.connect([&moves](Camera<float>*) { ++moves; });

    animation.setTargetPosition({1.0f, 2.0f, 3.0f});
    animation.start();
    runCameraAnimation(animation, 0.1);
    EXPECT_EQ(moves, 0) << "a target at the start moves nothing";

    animation.setTargetPosition({11.0f, 2.0f, 3.0f});
    animation.start();
    AnimationComponent component;
    AnimationSystem::bind(component, animation);
    AnimationSystem::advance(component, 0.0);
    AnimationSystem::advance(component, 0.5);
    EXPECT_FLOAT_EQ(camera.position().x, 1.0f + 10.0f * 0.9375f);
    runCameraAnimation(animation, 0.1);
    // An exact comparison: the last step has to land on the target itself, not merely near it.
    EXPECT_EQ(camera.position(), glm::vec3(11.0f, 2.0f, 3.0f));
}

TEST(CameraAnimations, WithoutACameraOrCallbacksNothingHappens)
{
    // No camera is given, and the run has to pass without one.
    CameraRotationAnimation<float> rotation;
    rotation.setDuration(1.0);
    rotation.look({1.0f, 0.0f, 0.0f});
    runCameraAnimation(rotation, 0.3);
    CameraTranslationAnimation<float> translation;
    translation.setDuration(1.0);
    translation.start();
    runCameraAnimation(translation, 0.3);
    DemoAnimation silent;
    silent.setDuration(1.0);
    silent.start();
    runCameraAnimation(silent, 0.3);

    DemoAnimation demo;
    demo.setDuration(1.0);
    std::vector<std::string> calls;
    demo.setStartCallback([&] { calls.push_back("start"); });
    // Progress in whole tenths keeps the text exact: 0.5 becomes "step 5".
    demo.setStepCallback([&](double t) { calls.push_back("step " + std::to_string(int(t * 10))); });
    demo.setStopCallback([&] { calls.push_back("stop"); });
    std::unique_ptr<Animation> copy(demo.clone());
    copy->start();
    AnimationComponent component;
    AnimationSystem::bind(component, *copy);
    AnimationSystem::advance(component, 0.0);
    AnimationSystem::advance(component, 0.5);
    copy->stop();
    // stop() does not reach this component by itself. Without the refresh it would stay Running,
    // and the next advance would record another step instead of "stop".
    AnimationSystem::refresh(component, *copy);
    AnimationSystem::advance(component, 0.5);
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "step 0", "step 5", "stop"})) << "the clone keeps the callbacks";
}

} // namespace
} // namespace tarn::_3d::test
