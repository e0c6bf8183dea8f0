/*
 * Drives a camera control through zooms, pans, orbits, projection switches, resets and fits, and
 * checks the camera it leaves behind against geometry worked out by hand. The tests build a
 * ControlledCamera, whose camera starts at the home position (0, 125, 250) unless placeAhead puts
 * it on the +Z axis. Pans and orbits queue motion in the control and onUpdate applies it, so those
 * tests must step the control before they read the result. Zooms, fits, resets and projection
 * changes are read straight after the call. Table cases each take a fresh rig, so no pending
 * motion or camera state passes from one to the next.
 */
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "core/LogCapture.h"
#include "render/scene/cameras/Camera.h"
#include "render/scene/cameras/CameraControl.h"

namespace tarn::_3d::test {
namespace {

using ControlF = CameraControl<float>;
// NaN compares false with every number, so it takes the false branch of any plain range check. The
// tests feed it, and infinity, to the control as input that must be ignored.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Compares per component, so the tolerance bounds each axis and not the length of the difference.
// A NaN component fails, because its difference is never within the tolerance. Failures are
// reported from inside this helper, so callers in loops need SCOPED_TRACE to tell which case
// failed.
void expectControlVectorNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-3f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// One NaN or infinite component is enough to make the whole vector count as not finite.
bool controlVectorFinite(const glm::vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The camera of the application (near 2, far 8192, 60 degrees) under a fresh control.
struct ControlledCamera {
    // The control works on the camera through this pointer, so the camera must outlive it.
    ControlledCamera() : control(&camera) {}

    // The camera at distance ahead of the origin on +Z, looking at it, with the origin as target.
    void placeAhead(float distance)
    {
        camera.setPosition({0.0f, 0.0f, distance});
        camera.look({0.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 0.0f});
        // Zooms divide the distance to this point: after placeAhead(100), zoom(2) leaves the
        // camera at z = 50.
        control.setZoomPivot(glm::vec3(0.0f));
    }
    // Distance to the origin measured along the view axis, not in a straight line. With the camera
    // at (0, 0, 100) looking along -Z it is 100; it turns negative once the origin lies behind the
    // camera.
    float depthOfOrigin() const { return glm::dot(-camera.position(), camera.forward()); }
    // Pixels between the projections of the ends of a vertical diameter of a sphere of the given
    // radius at the zoom pivot, in a 640 x 480 view: its apparent size.
    float apparentSize(float radius) const
    {
        const glm::vec4 viewport(0, 0, 640, 480);
        const glm::vec3 pivot = camera.zoomPivot();
        const glm::vec3 up = camera.up();
        // The up vector is perpendicular to the view axis, so both ends are equally deep and the
        // length is their distance on the screen.
        return glm::length(camera.project(pivot + up * radius, viewport) - camera.project(pivot - up * radius, viewport));
    }

    // Must stay declared before control: members are constructed in this order and destroyed in
    // reverse, so the camera exists for the control's whole life.
    ZoomableCamera<float> camera;
    ControlF control;
};

TEST(CameraControl, ZoomDividesTheDistanceToTheTargetDownToTheMinimum)
{
    struct Case {
        const char* label;
        float factor;
        float depth; // of the orbit target afterwards
    };
    // All cases start at depth 100. A factor of 2 gives 100 / 2 = 50 and 0.5 gives 200. A factor
    // of 100 would give 1, which is nearer than the near plane at 2, so the depth stops at 2.
    // Ignored factors leave 100.
    const std::vector<Case> cases = {
        {"halves", 2.0f, 50.0f},
        {"backs off", 0.5f, 200.0f},
        {"stops at the near plane", 100.0f, 2.0f},
        {"zero is ignored", 0.0f, 100.0f},
        {"negative is ignored", -2.0f, 100.0f},
        {"not a number is ignored", kNaN, 100.0f},
        {"infinite is ignored", kInf, 100.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ControlledCamera rig;
        rig.placeAhead(100.0f);
        rig.control.zoom(c.factor);
        EXPECT_NEAR(rig.depthOfOrigin(), c.depth, 1e-4f);
        // The depth alone would not notice a sideways shift, so the whole position is compared as
        // well.
        expectControlVectorNear(rig.camera.position(), {0.0f, 0.0f, c.depth});
    }
}

TEST(CameraControl, AnOrthographicZoomScalesTheViewAndKeepsTheClipRangeInTheWorld)
{
    ControlledCamera rig;
    rig.placeAhead(100.0f);
    rig.control.setProjection(true);
    // In the orthographic projection this value is the height of the view in world units, no
    // longer an angle.
    const float height = rig.camera.fieldOfView();
    // The camera looks along -Z, so a plane at distance d lies at z = position.z - d. These two
    // world positions must survive the zoom.
    const float nearInWorld = rig.camera.position().z - rig.camera.nearPlane();
    const float farInWorld = rig.camera.position().z - rig.camera.farPlane();
    rig.control.zoom(2.0f);
    EXPECT_FLOAT_EQ(rig.camera.fieldOfView(), height / 2.0f);
    // The camera moves although an orthographic picture does not depend on its distance. It
    // advances 50 units here, so both plane distances have to shrink by 50 to stay where they were
    // in the world.
    EXPECT_NEAR(rig.depthOfOrigin(), 50.0f, 1e-4f);
    EXPECT_NEAR(rig.camera.position().z - rig.camera.nearPlane(), nearInWorld, 1e-2f);
    // The looser tolerance leaves room for rounding: near 8192 neighbouring floats are about 0.001
    // apart.
    EXPECT_NEAR(rig.camera.position().z - rig.camera.farPlane(), farInWorld, 1e-2f);
}

TEST(CameraControl, AZoomDirectionAcrossTheViewNeverDivides)
{
    // Measured along the view axis, these directions advance by exactly 0, by about 1e-7 and by
    // NaN. Dividing the wanted depth change by the first or last gives no usable step, and by the
    // second a step of hundreds of millions of units.
    for (const glm::vec3 direction : {glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(1.0f, 0.0f, -1e-7f), glm::vec3(kNaN)}) {
        ControlledCamera rig;
        rig.placeAhead(100.0f);
        rig.camera.setZoomDirection(direction);
        rig.control.zoom(2.0f);
        EXPECT_TRUE(controlVectorFinite(rig.camera.position()));
        // The zoom still has to take effect: the depth is halved as it would be along a usable
        // direction.
        EXPECT_NEAR(rig.depthOfOrigin(), 50.0f, 1e-3f);
    }
}

TEST(CameraControl, ResetGoesHomeFromAnywhere)
{
    const glm::vec3 home(0.0f, 125.0f, 250.0f);
    struct Case {
        const char* label;
        bool orthographic;
        // An angle in radians for the perspective cases, a view height in world units for the
        // orthographic ones.
        float fieldOfView;
        float expected;
    };
    // Reset keeps a usable value and raises one that is too small: an angle of 0.05 becomes 0.175
    // and a view height of 3 becomes 10, while 1.0 and 40 pass unchanged.
    const std::vector<Case> cases = {
        {"perspective keeps its angle", false, 1.0f, 1.0f},
        {"a narrow angle widens", false, 0.05f, 0.175f},
        {"orthographic keeps its height", true, 40.0f, 40.0f},
        {"a low view height grows", true, 3.0f, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ControlledCamera rig;
        // The camera, its direction and the pivot all start away from home, so a part that reset
        // leaves alone shows up below.
        rig.camera.setPosition({5.0f, -30.0f, 7.0f});
        rig.camera.look({1.0f, 0.2f, 0.3f}, {0.0f, 1.0f, 0.0f});
        rig.camera.setOrthographic(c.orthographic);
        rig.camera.setFieldOfView(c.fieldOfView);
        rig.control.setZoomPivot({3.0f, 4.0f, 5.0f});
        rig.control.reset();
        EXPECT_EQ(rig.camera.position(), home);
        // Home looks at the origin, so the forward vector is the home position negated and
        // normalised.
        expectControlVectorNear(rig.camera.forward(), glm::normalize(-home), 1e-5f);
        // A right vector without a vertical part means no roll, but an upside-down camera has one
        // too. The check of up.y that follows rules that out.
        EXPECT_NEAR(glm::dot(rig.camera.right(), glm::vec3(0, 1, 0)), 0.0f, 1e-5f) << "level";
        EXPECT_GT(rig.camera.up().y, 0.0f);
        EXPECT_FLOAT_EQ(rig.camera.fieldOfView(), c.expected);
        EXPECT_EQ(rig.camera.orbitTarget(), glm::vec3(0.0f));
        EXPECT_EQ(rig.camera.zoomPivot(), glm::vec3(0.0f));
        // The zoom direction goes back to the line of sight, so the next zoom heads for the origin
        // again.
        expectControlVectorNear(rig.camera.zoomDirection(), glm::normalize(-home), 1e-6f);
    }
}

TEST(CameraControl, DirectModeAppliesTheWholePendingMotionInOneStep)
{
    ControlledCamera rig;
    rig.control.setMode(CameraControlMode::Direct);
    const glm::vec3 start = rig.camera.position();
    // Both vectors are taken before the pan, because the expected motion is expressed in the view
    // as it was when the input arrived.
    const glm::vec3 right = rig.camera.right();
    rig.control.translate({10.0f, 0.0f});
    // 280 units from the target: a pan pixel moves 0.1 x 2.795 units.
    const float scale = glm::length(start) / 100.0f * 0.1f;
    // The camera moves against the drag. The distance is about 279.5, so the scale is 0.2795 per
    // pixel, and 10 pixels to the right queue about 2.795 units to the left.
    expectControlVectorNear(rig.control.pendingTranslation(), right * (-10.0f * scale), 1e-4f);
    rig.control.onUpdate(0.02);
    expectControlVectorNear(rig.camera.position(), start - right * (10.0f * scale), 1e-4f);
    // The target started at the origin and moves by the same vector as the camera, so a pan
    // changes neither the distance nor the angle to it.
    expectControlVectorNear(rig.camera.orbitTarget(), -right * (10.0f * scale), 1e-4f);
    EXPECT_EQ(rig.control.pendingTranslation(), glm::vec3(0.0f));
    // With nothing left to apply the animation stops itself; the orbit below has to start it
    // again.
    EXPECT_TRUE(rig.control.animation().isStopped());

    // An orbit of 100 pixels: 0.5 rad about the world's up axis through the target, at once.
    const glm::vec3 target = rig.camera.orbitTarget();
    // The orbit is checked on the offset from the target, since the pan has already moved the
    // target away from the origin.
    const glm::vec3 offset = rig.camera.position() - target;
    rig.control.orbit({100.0f, 0.0f});
    EXPECT_TRUE(rig.control.animation().isStarted()) << "input starts the stopped animation";
    // 100 pixels times 0.005 radian per pixel, negative because the camera turns against the drag,
    // just as it does for a pan.
    EXPECT_FLOAT_EQ(rig.control.pendingRotation().x, -0.5f);
    rig.control.onUpdate(0.02);
    // Rotating the old offset by -0.5 rad about +Y must give the new one. This also shows that the
    // distance to the target is kept, because a rotation does not change a length.
    expectControlVectorNear(rig.camera.position() - target, glm::angleAxis(-0.5f, glm::vec3(0, 1, 0)) * offset, 1e-3f);
    EXPECT_EQ(rig.control.pendingRotation(), glm::vec2(0.0f));
    EXPECT_TRUE(rig.control.animation().isStopped());
}

TEST(CameraControl, SmoothModeEasesOneInputOutOverSeveralSteps)
{
    ControlledCamera rig;
    ASSERT_EQ(rig.control.mode(), CameraControlMode::Smooth);
    rig.control.translate({10.0f, 0.0f});
    rig.control.orbit({20.0f, 0.0f});
    std::vector<float> moves;
    glm::vec3 last = rig.camera.position();
    int steps = 0;
    // The cap on the steps ends the loop if the motion never settles, and the assertion after it
    // then reports that.
    while (!rig.control.animation().isStopped() && steps < 1000) {
        rig.control.onUpdate(0.02);
        moves.push_back(glm::length(rig.camera.position() - last));
        last = rig.camera.position();
        ++steps;
    }
    ASSERT_TRUE(rig.control.animation().isStopped());
    EXPECT_GT(steps, 5) << "one input keeps the camera moving";
    // The first comparison is between the third and the second step; how the first step relates to
    // the second is left open.
    for (std::size_t i = 2; i < moves.size(); ++i)
        EXPECT_LT(moves[i], moves[i - 1]) << "step " << i << " decays";
    EXPECT_EQ(rig.control.rotationVelocity(), glm::vec2(0.0f));
    // The limit applies to the squared speed, so a remainder of about 0.003 may be left when the
    // animation stops. The rotation velocity must be exactly zero.
    EXPECT_LT(glm::dot(rig.control.translationVelocity(), rig.control.translationVelocity()), 1e-5f);
}

// A drag of 100 pixels, as ten moves of 10 pixels a frame apart, turns 0.5 radian and pans by the
// pan's own amount in both modes, with frames of a full step and of shorter ones: Smooth eases the
// motion, it never adds to it. It follows the drag closely and comes to rest soon after the last
// move.
TEST(CameraControl, BothModesTurnAndPanAsFarAsTheDrag)
{
    // Signed angle between two directions seen from above: atan2 of their cross and dot products
    // in the xz plane. The y components are dropped, so the camera's pitch does not count as
    // turning. Callers take the absolute value.
    const auto yawOf = [](const glm::vec3& from, const glm::vec3& to) {
        return std::atan2(from.x * to.z - from.z * to.x, from.x * to.x + from.z * to.z);
    };
    for (CameraControlMode mode : {CameraControlMode::Direct, CameraControlMode::Smooth})
        for (double frame : {0.02, 0.013}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(mode)) + " every " + std::to_string(frame) + " s");
            ControlledCamera rig;
            rig.control.setMode(mode);
            const glm::vec3 forward = rig.camera.forward();
            for (int i = 0; i < 10; ++i) {
                rig.control.orbit({10.0f, 0.0f});
                rig.control.onUpdate(frame);
            }
            // Taken before the remaining motion plays out. With the 0.5 rad of this drag, more
            // than 0.4 must have been reached by the time the last move has been stepped.
            const float atRelease = std::abs(yawOf(forward, rig.camera.forward()));
            int frames = 0;
            while (!rig.control.animation().isStopped() && frames < 1000) {
                rig.control.onUpdate(frame);
                ++frames;
            }
            const float turned = std::abs(yawOf(forward, rig.camera.forward()));
            EXPECT_NEAR(turned, 0.5f, 0.005f) << "0.005 radian per pixel";
            EXPECT_GT(atRelease, 0.8f * turned) << "the view follows the drag";
            // Allows 10 further frames of 0.02 s, or 15 of 0.013 s, since a 16th would make 0.208
            // s.
            EXPECT_LE(frames * frame, 0.2) << "at rest within a fifth of a second after the release";

            // The pan gets its own rig, because the orbit above has changed the first camera's
            // position and right vector.
            ControlledCamera panned;
            panned.control.setMode(mode);
            const glm::vec3 start = panned.camera.position();
            const glm::vec3 right = panned.camera.right();
            panned.control.translate({10.0f, 0.0f});
            for (int i = 0; i < 1000 && !panned.control.animation().isStopped(); ++i)
                panned.control.onUpdate(frame);
            const float scale = glm::length(start) / 100.0f * 0.1f;
            // Only the part along the old right vector is measured; ten pixels give about -2.795
            // units, as in the Direct mode test.
            EXPECT_NEAR(glm::dot(panned.camera.position() - start, right), -10.0f * scale, 0.01f);
        }
}

TEST(CameraControl, AStepCatchesUpAtMostOneSecond)
{
    // A long pause and an endless step move exactly as far as one second; no number moves nothing.
    // The pan is large enough to ease for more than half a second (the velocity tells the steps
    // apart where the far position's precision does not).
    const auto after = [](double seconds) {
        ControlledCamera rig;
        rig.control.translate({7.0e6f, 0.0f});
        rig.control.onUpdate(seconds);
        // make_pair stores copies, so the result stays valid after the rig ends with the lambda.
        return std::make_pair(rig.camera.position(), rig.control.translationVelocity());
    };
    const auto oneSecond = after(1.0);
    // Shows that the velocity is still changing after half a second. Without this, the equalities
    // below would also hold for a motion that had already come to rest.
    EXPECT_NE(oneSecond.second, after(0.5).second);
    // Compared exactly: a longer step must run the very same computation as one second. The pan
    // covers about 1.96 million units, where neighbouring floats are 0.125 apart, so the position
    // alone could hide a small difference.
    EXPECT_EQ(after(30.0), oneSecond);
    EXPECT_EQ(after(std::numeric_limits<double>::infinity()), oneSecond);
    const glm::vec3 home(0.0f, 125.0f, 250.0f);
    // Only the position is compared for steps that move nothing; the velocity is left open.
    EXPECT_EQ(after(std::numeric_limits<double>::quiet_NaN()).first, home);
    EXPECT_EQ(after(0.0).first, home);
    EXPECT_EQ(after(-1.0).first, home);
}

TEST(CameraControl, SwitchingProjectionKeepsTheApparentSizeAtThePivot)
{
    ControlledCamera rig;
    // Away from the origin and off the view axis, so a size matched at the world's centre instead
    // of at the pivot would show.
    rig.control.setZoomPivot({10.0f, 5.0f, -20.0f});
    const float perspective = rig.apparentSize(25.0f);
    rig.control.setProjection(true);
    EXPECT_TRUE(rig.camera.orthographic());
    EXPECT_NEAR(rig.apparentSize(25.0f), perspective, 1.0f);
    rig.control.setProjection(false);
    EXPECT_FALSE(rig.camera.orthographic());
    EXPECT_NEAR(rig.apparentSize(25.0f), perspective, 1.0f);
    // The clip planes return to the perspective values after the detour through the orthographic
    // projection.
    EXPECT_FLOAT_EQ(rig.camera.nearPlane(), 2.0f);
    EXPECT_FLOAT_EQ(rig.camera.farPlane(), 8192.0f);
}

TEST(CameraControl, AskingForThePresentProjectionChangesNothing)
{
    ControlledCamera rig;
    rig.control.setProjection(true);
    int signals = 0;
    // Connected after the first switch, so only signals from the repeated request are counted.
    rig.camera.projectionChanged.connect([&signals](Camera<float>*) { ++signals; });
    rig.camera.translationChanged.connect([&signals](Camera<float>*) { ++signals; });
    const float height = rig.camera.fieldOfView();
    rig.control.setProjection(true);
    EXPECT_EQ(signals, 0);
    // Compared exactly: converting the height to an angle and back would already leave a rounding
    // error.
    EXPECT_EQ(rig.camera.fieldOfView(), height);
}

TEST(CameraControl, TheDollyZoomContinuesIntoOrthographicAndBack)
{
    ControlledCamera rig;
    rig.placeAhead(100.0f);
    // Height of the view at the target's distance. At 60 degrees it is 2 x 100 x tan(30 degrees),
    // about 115.5 units, and the dolly zoom has to keep it through every change below.
    const float seen = 2.0f * 100.0f * std::tan(rig.camera.fieldOfView() / 2.0f);
    // The result tells whether the projection changed. 60 degrees is about 1.047 rad, so taking 1
    // rad away goes below the minimum angle and the view turns orthographic.
    EXPECT_TRUE(rig.control.dollyZoomFOV(-1.0f));
    EXPECT_TRUE(rig.camera.orthographic());
    EXPECT_NEAR(rig.camera.fieldOfView(), seen, seen * 1e-4f) << "the view height the perspective view had";
    const float depth = rig.depthOfOrigin();
    EXPECT_GT(depth, 100.0f) << "the narrow angle moved the camera back";

    EXPECT_FALSE(rig.control.dollyZoomFOV(-0.1f)) << "narrowing an orthographic view does nothing";
    // Widening leaves the orthographic view at the minimum angle itself: the 0.1 triggers the
    // switch and is not added to the angle.
    EXPECT_TRUE(rig.control.dollyZoomFOV(0.1f));
    EXPECT_FALSE(rig.camera.orthographic());
    EXPECT_FLOAT_EQ(rig.camera.fieldOfView(), ControlF::minimumFieldOfView);
    EXPECT_NEAR(rig.depthOfOrigin(), depth, depth * 1e-4f) << "the framing stays";

    // Within the perspective range the whole change is added and the projection stays, so the
    // result is false.
    EXPECT_FALSE(rig.control.dollyZoomFOV(0.2f));
    EXPECT_FLOAT_EQ(rig.camera.fieldOfView(), ControlF::minimumFieldOfView + 0.2f);
    // The wider angle has to bring the camera closer, so that twice the depth times the tangent of
    // half the angle still gives the same height.
    EXPECT_NEAR(2.0f * rig.depthOfOrigin() * std::tan(rig.camera.fieldOfView() / 2.0f), seen, seen * 1e-3f);
    EXPECT_FALSE(rig.control.dollyZoomFOV(kNaN));
    EXPECT_FLOAT_EQ(rig.camera.fieldOfView(), ControlF::minimumFieldOfView + 0.2f);
}

TEST(CameraControl, FitFramesTheSphereAndANarrowViewFitsItAcross)
{
    const glm::vec3 centre(20.0f, 10.0f, -5.0f);
    const auto fitted = [&](bool orthographic, float size, float width, float height) {
        ControlledCamera rig;
        rig.control.setProjection(orthographic);
        rig.control.fit(centre, size, width, height);
        // The pair holds copies, since the rig ends with the lambda.
        return std::pair{rig.camera.position(), rig.camera.fieldOfView()};
    };
    for (const bool orthographic : {false, true}) {
        SCOPED_TRACE(orthographic ? "orthographic" : "perspective");
        const auto [wide, wideView] = fitted(orthographic, 50.0f, 200.0f, 100.0f);
        // At half as wide as high, the width is the limit: 25 units across 100 pixels need a view
        // 50 units high over 200 pixels. That is what the wide view needs for a size of 50, so
        // both must end up alike.
        const auto [tall, tallView] = fitted(orthographic, 25.0f, 100.0f, 200.0f);
        expectControlVectorNear(tall, wide);
        EXPECT_NEAR(tallView, wideView, 1e-4f);
    }
    ControlledCamera rig;
    rig.control.fit(centre, 50.0f, 200.0f, 100.0f);
    // The centre on the view axis, at the distance whose view holds the diameter.
    const glm::vec3 offset = centre - rig.camera.position();
    expectControlVectorNear(glm::normalize(offset), rig.camera.forward(), 1e-5f);
    // The size is a diameter, so half of it, 25, must span half the view height. At 60 degrees
    // that is 25 / 0.577, about 43.3 units away.
    EXPECT_NEAR(glm::length(offset), 25.0f / std::tan(rig.camera.fieldOfView() / 2.0f), 1e-3f);
}

// A framed fit keeps the whole sphere inside the frame, its centre at the frame's centre, in both
// projections and for frames off any side of the view; a frame of no size or outside the view is
// the whole view.
TEST(CameraControl, AFramedFitKeepsTheSphereInsideTheFrame)
{
    const glm::vec3 centre(20.0f, 10.0f, -5.0f);
    const float radius = 40.0f;
    const float width = 1280.0f, height = 900.0f;
    struct Case {
        const char* label;
        ControlF::Frame frame;
    };
    // Left, top, width and height in pixels, with the top counted downwards. The last frame spans
    // 300 to 1200 across and 700 to 900 down, so the sphere's centre belongs at (750, 800).
    const std::vector<Case> cases = {
        {"left of a side panel", {0.0f, 110.0f, 780.0f, 760.0f}},
        {"a narrow strip", {0.0f, 110.0f, 130.0f, 760.0f}},
        {"a flat strip at the bottom", {300.0f, 700.0f, 900.0f, 200.0f}},
    };
    for (const bool orthographic : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.label) + (orthographic ? ", orthographic" : ", perspective"));
            ControlledCamera rig;
            rig.control.setProjection(orthographic);
            rig.control.fitIntoFrame(centre, 2.0f * radius, width, height, c.frame);
            const glm::vec4 viewport(0.0f, 0.0f, width, height);
            // Window points count y from the bottom, the frame from the top.
            const auto inFrame = [&](const glm::vec3& point) {
                const glm::vec3 at = rig.camera.project(point, viewport);
                const float top = height - at.y;
                return at.x >= c.frame.left && at.x <= c.frame.left + c.frame.width && top >= c.frame.top &&
                       top <= c.frame.top + c.frame.height;
            };
            const glm::vec3 middle = rig.camera.project(centre, viewport);
            EXPECT_NEAR(middle.x, c.frame.left + c.frame.width / 2.0f, 1.0f);
            EXPECT_NEAR(height - middle.y, c.frame.top + c.frame.height / 2.0f, 1.0f);
            // Points all over the sphere, the nearer half too.
            int outside = 0;
            for (int a = 0; a < 24; ++a)
                for (int b = -5; b <= 5; ++b) {
                    // 24 steps of 15 degrees go once around, and 11 rows reach about 82 degrees up
                    // and down. That makes 264 points, with the poles themselves left out.
                    const float yaw = float(a) * 0.2618f, pitch = float(b) * 0.2856f;
                    const glm::vec3 direction(std::cos(pitch) * std::cos(yaw), std::sin(pitch),
                                              std::cos(pitch) * std::sin(yaw));
                    // Counts the points outside instead of checking each one, so a bad fit gives
                    // one failure with a number and not hundreds.
                    outside += inFrame(centre + direction * radius) ? 0 : 1;
                }
            EXPECT_EQ(outside, 0);
            // The sphere fills the frame's shorter side, less the margin (in perspective its middle
            // section shows smaller than its outline).
            const glm::vec3 side = rig.camera.project(centre + rig.camera.up() * radius, viewport);
            const float shorter = std::min(c.frame.width, c.frame.height);
            // Twice the projected radius along the camera's up vector, in pixels.
            const float across = 2.0f * (side.y - middle.y);
            if (orthographic) {
                EXPECT_NEAR(across, shorter / ControlF::frameMargin, shorter * 0.02f);
            } else {
                EXPECT_LE(across, shorter / ControlF::frameMargin);
                EXPECT_GE(across, 0.75f * shorter / ControlF::frameMargin);
            }
        }
    }
    // Frames that are none fit the whole view as fit does.
    for (const ControlF::Frame frame : {ControlF::Frame{0.0f, 0.0f, 0.0f, 100.0f},
                                        ControlF::Frame{900.0f, 0.0f, 600.0f, 100.0f},
                                        ControlF::Frame{kNaN, 0.0f, 100.0f, 100.0f}}) {
        ControlledCamera plain, framed;
        plain.control.fit(centre, 2.0f * radius, width, height);
        framed.control.fitIntoFrame(centre, 2.0f * radius, width, height, frame);
        expectControlVectorNear(framed.camera.position(), plain.camera.position());
    }
    // An empty scene keeps the camera, with fit's warning.
    tarn::test::LogCapture log;
    ControlledCamera rig;
    // The frame itself is a usable one, so it is the NaN centre that makes the fit refuse.
    rig.control.fitIntoFrame(glm::vec3(kNaN), 10.0f, width, height, cases[0].frame);
    EXPECT_EQ(rig.camera.position(), glm::vec3(0.0f, 125.0f, 250.0f));
    EXPECT_EQ(log.count("The view cannot be fitted"), 1);
}

TEST(CameraControl, FitKeepsTheCameraForAnEmptyScene)
{
    struct Case {
        const char* label;
        glm::vec3 centre;
        float size;
        float width;
    };
    // Size and centre are varied separately, because either one alone must stop the fit. The width
    // stays usable throughout.
    const std::vector<Case> cases = {
        {"size 0", glm::vec3(0.0f), 0.0f, 100.0f},
        {"negative size", glm::vec3(0.0f), -5.0f, 100.0f},
        {"the empty box's size", glm::vec3(0.0f), -kInf, 100.0f},
        {"size not a number", glm::vec3(0.0f), kNaN, 100.0f},
        {"infinite size", glm::vec3(0.0f), kInf, 100.0f},
        {"centre not a number (the empty sphere)", glm::vec3(kNaN), 10.0f, 100.0f},
        {"infinite centre", glm::vec3(kInf, 0.0f, 0.0f), 10.0f, 100.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        tarn::test::LogCapture log;
        ControlledCamera rig;
        // A refused fit must not even signal: listeners would otherwise react to a camera that has
        // not changed.
        int signals = 0;
        rig.camera.translationChanged.connect([&signals](Camera<float>*) { ++signals; });
        rig.camera.projectionChanged.connect([&signals](Camera<float>*) { ++signals; });
        rig.control.fit(c.centre, c.size, c.width, 100.0f);
        EXPECT_EQ(signals, 0);
        EXPECT_EQ(rig.camera.position(), glm::vec3(0.0f, 125.0f, 250.0f));
        EXPECT_EQ(log.count("The view cannot be fitted"), 1);
    }
    // A view of no width fits as a wide one, without dividing by it.
    ControlledCamera rig;
    // Dividing the width by the height gives an aspect of 0 here, and fitting across the view
    // would divide by that aspect.
    rig.control.fit(glm::vec3(0.0f), 10.0f, 0.0f, 100.0f);
    EXPECT_TRUE(controlVectorFinite(rig.camera.position()));
}

TEST(CameraControl, ANewModeStartsWithoutPendingMotion)
{
    ControlledCamera rig;
    rig.control.setMode(CameraControlMode::Direct);
    // Both kinds of motion are queued and never stepped, so the mode change is what has to clear
    // them.
    rig.control.translate({10.0f, 5.0f});
    rig.control.orbit({3.0f, 4.0f});
    rig.control.setMode(CameraControlMode::Smooth);
    EXPECT_EQ(rig.control.pendingTranslation(), glm::vec3(0.0f));
    EXPECT_EQ(rig.control.pendingRotation(), glm::vec2(0.0f));
    const glm::vec3 before = rig.camera.position();
    rig.control.onUpdate(0.02);
    // Zero pending values are not enough: a step must also find no leftover velocity to apply.
    EXPECT_EQ(rig.camera.position(), before);
}

TEST(CameraControl, AModeWithoutANameKeepsThePresentMode)
{
    // A value just below the named range, one just above it and one far outside.
    for (const int value : {7, -1, 2}) {
        tarn::test::LogCapture log;
        ControlledCamera rig;
        rig.control.setMode(static_cast<CameraControlMode>(value));
        EXPECT_EQ(rig.control.mode(), CameraControlMode::Smooth) << "a fresh control is smooth";
        EXPECT_EQ(log.count("The camera control mode " + std::to_string(value) + " is neither Direct (0) nor Smooth (1)"), 1);
    }
}

} // namespace
} // namespace tarn::_3d::test
