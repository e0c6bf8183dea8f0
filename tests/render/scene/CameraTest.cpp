#include <cmath>
#include <limits>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "core/LogCapture.h"
#include "render/scene/cameras/Camera.h"
#include "render/scene/cameras/CameraBounds.h"

namespace tarn::_3d::test {
namespace {

using CameraF = Camera<float>;

struct CameraSignals {
    explicit CameraSignals(CameraF& camera)
    {
        camera.rotationChanged.connect<&CameraSignals::onRotation>(this);
        camera.orbitChanged.connect<&CameraSignals::onOrbit>(this);
        camera.translationChanged.connect<&CameraSignals::onTranslation>(this);
        camera.projectionChanged.connect<&CameraSignals::onProjection>(this);
        camera.viewportChanged.connect<&CameraSignals::onViewport>(this);
    }
    void onRotation(CameraF*) { ++rotation; }
    void onOrbit(CameraF*) { ++orbit; }
    void onTranslation(CameraF*) { ++translation; }
    void onProjection(CameraF*) { ++projection; }
    void onViewport(CameraF*) { ++viewport; }

    int rotation = 0;
    int orbit = 0;
    int translation = 0;
    int projection = 0;
    int viewport = 0;
};

void expectCameraVectorNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

const glm::quat quarterTurnAboutY = glm::angleAxis(1.5707964f, glm::vec3(0.0f, 1.0f, 0.0f));

TEST(CameraTest, RotationsEmitOnlyWhatChanged)
{
    CameraF camera;
    camera.setPosition({0.0f, 0.0f, 10.0f});
    CameraSignals signals(camera);

    // The identity turns nothing: only the orbit signal.
    camera.rotate(glm::quat(1.0f, 0.0f, 0.0f, 0.0f), {0.0f, 0.0f, 0.0f});
    EXPECT_EQ(signals.orbit, 1);
    EXPECT_EQ(signals.translation, 0);
    EXPECT_EQ(signals.rotation, 0);

    // About its own position it turns without moving.
    camera.rotate(quarterTurnAboutY, camera.position());
    EXPECT_EQ(signals.translation, 0);
    EXPECT_EQ(signals.rotation, 1);
    EXPECT_EQ(signals.orbit, 2);

    // About the origin it swings round: from +z to +x, looking at the origin still.
    CameraF orbiting;
    orbiting.setPosition({0.0f, 0.0f, 10.0f});
    orbiting.rotate(quarterTurnAboutY, {0.0f, 0.0f, 0.0f});
    expectCameraVectorNear(orbiting.position(), {10.0f, 0.0f, 0.0f});
    expectCameraVectorNear(orbiting.forward(), {-1.0f, 0.0f, 0.0f});
}

TEST(CameraTest, SetRotationAndLookAtKeepsTheDistanceAndLooksAtTheTarget)
{
    CameraF camera;
    camera.setPosition({0.0f, 0.0f, 10.0f});
    CameraSignals signals(camera);
    // The current rotation with a target straight ahead: nothing moves.
    camera.setRotationAndLookAt(camera.rotation(), {0.0f, 0.0f, 0.0f});
    EXPECT_EQ(signals.translation, 0);
    EXPECT_EQ(signals.orbit, 1);
    expectCameraVectorNear(camera.position(), {0.0f, 0.0f, 10.0f});

    // The offset (-1, 0, 10) from the target turns a quarter about y to (10, 0, 1).
    camera.setRotationAndLookAt(quarterTurnAboutY, {1.0f, 0.0f, 0.0f});
    expectCameraVectorNear(camera.position(), {11.0f, 0.0f, 1.0f});
    expectCameraVectorNear(camera.forward(), glm::normalize(glm::vec3(-10.0f, 0.0f, -1.0f)));
    EXPECT_EQ(signals.orbit, 2);
}

TEST(CameraTest, LookWithAnUpAlongTheViewLeavesTheRotation)
{
    CameraF camera;
    CameraSignals signals(camera);
    camera.look({0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    EXPECT_EQ(signals.rotation, 0);
    const glm::quat q = camera.rotation();
    EXPECT_FALSE(std::isnan(q.w));

    camera.look({1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    EXPECT_EQ(signals.rotation, 1);
    expectCameraVectorNear(camera.forward(), {1.0f, 0.0f, 0.0f});
    expectCameraVectorNear(camera.up(), {0.0f, 1.0f, 0.0f});
}

TEST(CameraTest, ProjectMapsTheTargetToTheViewportCentre)
{
    CameraF camera;
    camera.setPosition({0.0f, 0.0f, 10.0f});
    // The main view at the origin and the view cube's in a corner: width / height is the aspect.
    for (const glm::vec4 viewport : {glm::vec4(0, 0, 800, 600), glm::vec4(100, 100, 200, 200)}) {
        const glm::vec3 centre = camera.project({0.0f, 0.0f, 0.0f}, viewport);
        EXPECT_NEAR(centre.x, viewport.x + viewport.z / 2, 1e-3f);
        EXPECT_NEAR(centre.y, viewport.y + viewport.w / 2, 1e-3f);
        EXPECT_GT(centre.z, 0.0f);
        EXPECT_LT(centre.z, 1.0f);
        // A point at the upper edge of a 60 degree view: y = tan(30 degrees) times the distance.
        const glm::vec3 top = camera.project({0.0f, 10.0f * std::tan(0.5235988f), 0.0f}, viewport);
        EXPECT_NEAR(top.y, viewport.y + viewport.w, 1e-2f);
        // The aspect is width / height: a point as far right as the top edge is high lands half a
        // viewport height right of the centre.
        const glm::vec3 right = camera.project({10.0f * std::tan(0.5235988f), 0.0f, 0.0f}, viewport);
        EXPECT_NEAR(right.x - centre.x, viewport.w / 2, 1e-2f);
    }
    // Degenerate projections give the centre, never NaN.
    camera.setFieldOfView(0.0f);
    const glm::vec3 degenerate = camera.project({1.0f, 1.0f, 0.0f}, {0, 0, 100, 100});
    EXPECT_EQ(degenerate, glm::vec3(50.0f, 50.0f, 0.0f));
}

TEST(CameraTest, CameraFollowsItsViewport)
{
    Viewport<float> viewport(0, 0, 640, 480);
    CameraF camera;
    CameraSignals signals(camera);
    camera.setViewport(&viewport);
    EXPECT_EQ(signals.viewport, 1);
    EXPECT_EQ(camera.viewportRect(), (ViewportRect{0, 0, 640, 480}));
    viewport.setRect(0, 0, 640, 480);
    EXPECT_EQ(signals.viewport, 1);
    viewport.setRect(0, 0, 1024, 768);
    EXPECT_EQ(signals.viewport, 2);
    EXPECT_EQ(camera.viewportRect().width, 1024.0f);
    EXPECT_EQ(viewport.order(), 0);
    EXPECT_FALSE(viewport.pickEmptySpace());
    camera.setViewport(nullptr);
    viewport.setRect(0, 0, 10, 10);
    EXPECT_EQ(signals.viewport, 2);
}

TEST(CameraTest, OrbitingCameraFollowsTheObservedRotationAndProjectionKind)
{
    CameraF observed;
    observed.setPosition({0.0f, 0.0f, 50.0f});
    {
        OrbitingCamera<float> cube;
        cube.setPosition({0.0f, 0.0f, 5.0f});
        cube.setObservedCamera(&observed);
        cube.connect();
        EXPECT_FALSE(cube.orthographic());
        EXPECT_FLOAT_EQ(cube.fieldOfView(), 0.6981317f);

        observed.setOrthographic(true);
        EXPECT_TRUE(cube.orthographic());
        EXPECT_FLOAT_EQ(cube.fieldOfView(), 18.0f);
        observed.setOrthographic(false);
        EXPECT_FLOAT_EQ(cube.fieldOfView(), 0.6981317f);

        // It turns like the observed camera, at its own distance from its centre.
        observed.rotate(quarterTurnAboutY, {0.0f, 0.0f, 0.0f});
        expectCameraVectorNear(cube.position(), {5.0f, 0.0f, 0.0f});
        expectCameraVectorNear(cube.forward(), observed.forward());
    }
    // The destroyed orbiting camera left the observed camera's signals.
    observed.rotate(quarterTurnAboutY, {0.0f, 0.0f, 0.0f});
    observed.setOrthographic(true);
}

TEST(CameraBoundsTest, ACameraBeyondTheSphereIsMovedOntoItWithItsPivots)
{
    const CameraBounds bounds({0.0f, 0.0f, 0.0f}, 5000.0f);
    EXPECT_TRUE(bounds.isInBounds({5000.5f, 0.0f, 0.0f}));
    EXPECT_FALSE(bounds.isInBounds({5001.5f, 0.0f, 0.0f}));

    ZoomableCamera<float> camera;
    camera.translationChanged.connect<&CameraBounds::onCameraTranslationChanged>(&bounds);
    camera.setZoomPivot({0.0f, 0.0f, 5900.0f});
    camera.setOrbitTarget({0.0f, 0.0f, 100.0f});
    camera.setPosition({0.0f, 0.0f, 6000.0f});
    expectCameraVectorNear(camera.position(), {0.0f, 0.0f, 5000.0f});
    expectCameraVectorNear(camera.zoomPivot(), {0.0f, 0.0f, 4900.0f});
    expectCameraVectorNear(camera.orbitTarget(), {0.0f, 0.0f, -900.0f});
    expectCameraVectorNear(camera.zoomDirection(), {0.0f, 0.0f, -1.0f});

    // Orthographic, looking along -z: moved 1000 forward, near and far come 1000 closer.
    ZoomableCamera<float> ortho;
    ortho.setOrthographic(true);
    ortho.setNearPlane(2.0f);
    ortho.setFarPlane(8192.0f);
    ortho.setFieldOfView(100.0f);
    ortho.setPosition({0.0f, 0.0f, 6000.0f});
    bounds.keepInBounds(ortho);
    EXPECT_FLOAT_EQ(ortho.nearPlane(), 2.0f - 1000.0f);
    EXPECT_FLOAT_EQ(ortho.farPlane(), 8192.0f - 1000.0f);
    EXPECT_NEAR(ortho.fieldOfView(), 100.0f * 5000.0f / 6000.0f, 1e-3f);

    // Looking the other way the offset points backwards: near and far grow.
    ZoomableCamera<float> backwards;
    backwards.setOrthographic(true);
    backwards.look({0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f});
    backwards.setPosition({0.0f, 0.0f, 6000.0f});
    const float nearBefore = backwards.nearPlane();
    bounds.keepInBounds(backwards);
    EXPECT_NEAR(backwards.nearPlane(), nearBefore + 1000.0f, 1e-2f);
}

TEST(CameraBoundsTest, ANonFinitePositionGoesToTheCentre)
{
    const CameraBounds bounds({1.0f, 2.0f, 3.0f}, 10.0f);
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(bounds.nearestAcceptablePosition({inf, 0.0f, 0.0f}), glm::vec3(1.0f, 2.0f, 3.0f));
}

} // namespace
} // namespace tarn::_3d::test
