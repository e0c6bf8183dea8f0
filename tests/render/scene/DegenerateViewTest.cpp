/*
 * Feeds two tables of extreme cases to the camera code and passes the results through allFinite.
 * The views go through Camera's own projection and through the static functions of
 * RenderSystemBase, which start from a ProjectionComponent instead of a camera. The inputs go
 * through CameraControl into a ZoomableCamera, in both control modes and followed by a run of
 * updates. One test uses ordinary views instead and ties project() to viewProjection(), so that
 * the two cannot drift apart.
 */
#include <cmath>
#include <limits>
#include <string>

#include <glm/gtc/matrix_access.hpp>
#include <gtest/gtest.h>

#include "render/scene/cameras/Camera.h"
#include "render/scene/cameras/CameraControl.h"
#include "render/scene/ecs/Components.h"
#include "render/scene/ecs/RenderSystemBase.h"

// What the camera code gives for views and input that have no size: a view of zero width or
// height, a drag of no length, a zoom point on the eye, a ray along a plane. Nothing may come out
// that is not a finite number.
namespace tarn::_3d::test {
namespace {

constexpr float kNoEnd = std::numeric_limits<float>::infinity();
// NaN compares unequal even to itself, so results are tested with std::isfinite and not by
// comparison.
constexpr float kNoNumber = std::numeric_limits<float>::quiet_NaN();

// std::isfinite refuses NaN and both infinities, so one bad component is enough to fail the whole
// vector.
template <int N>
bool allFinite(const glm::vec<N, float>& v)
{
    for (int i = 0; i < N; ++i)
        if (!std::isfinite(v[i]))
            return false;
    return true;
}

// Goes column by column, as glm indexes matrices, and hands each column to the vector template
// above.
bool allFinite(const glm::mat4& m)
{
    for (int c = 0; c < 4; ++c)
        if (!allFinite(m[c]))
            return false;
    return true;
}

// One view to project into. The unit of fieldOfView depends on the projection: an angle in radians
// for perspective, the height of the view in world units for orthographic.
struct ViewCase {
    const char* name;
    glm::vec4 viewport; // x, y, width, height
    float fieldOfView;
    float nearPlane;
    float farPlane;
    bool orthographic;
};

// Each row drives some divisor of a projection to zero or out of its range. Zero height breaks
// width / height, and zero size makes it 0 / 0; a field of view of 0 gives tan(0) = 0; near at far
// makes the depth range 50 - 50 = 0; half a turn asks for the tangent of a right angle. The
// negative height gives the aspect 640 / -5 = -128.
const ViewCase kDegenerateViews[] = {
    {"zero width", {0, 0, 0, 480}, 1.0f, 2.0f, 100.0f, false},
    {"zero height", {0, 0, 640, 0}, 1.0f, 2.0f, 100.0f, false},
    {"zero size", {10, 10, 0, 0}, 1.0f, 2.0f, 100.0f, false},
    {"negative height", {0, 0, 640, -5}, 1.0f, 2.0f, 100.0f, true},
    {"no field of view", {0, 0, 640, 480}, 0.0f, 2.0f, 100.0f, false},
    {"no view height", {0, 0, 640, 480}, 0.0f, 2.0f, 100.0f, true},
    {"near at far", {0, 0, 640, 480}, 1.0f, 50.0f, 50.0f, false},
    {"half a turn", {0, 0, 640, 480}, 3.14159265f, 2.0f, 100.0f, false},
};

TEST(DegenerateView, ACameraProjectsIntoAViewWithoutSizeAtItsCentre)
{
    for (const ViewCase& c : kDegenerateViews) {
        SCOPED_TRACE(c.name);
        Camera<float> camera;
        camera.setPosition({0.0f, 0.0f, 10.0f});
        camera.setFieldOfView(c.fieldOfView);
        camera.setNearPlane(c.nearPlane);
        camera.setFarPlane(c.farPlane);
        camera.setOrthographic(c.orthographic);
        // The last point is the eye itself, where the perspective divisor w is 0 even in a view of
        // ordinary size.
        for (const glm::vec3 point : {glm::vec3(0.0f), glm::vec3(3.0f, -2.0f, 1.0f), glm::vec3(0.0f, 0.0f, 10.0f)}) {
            EXPECT_TRUE(allFinite(camera.project(point, c.viewport)));
        }
        const glm::mat4 viewProjection = camera.viewProjection(c.viewport);
        EXPECT_TRUE(allFinite(viewProjection));
    }
}

TEST(DegenerateView, TheViewProjectionMatrixIsWhatProjectApplies)
{
    // The corner is not at 0, 0, so a mapping that forgets the viewport's offset fails.
    const glm::vec4 viewport(20, 10, 640, 480);
    for (const bool orthographic : {false, true}) {
        Camera<float> camera;
        camera.setPosition({30.0f, 40.0f, 120.0f});
        camera.look(glm::vec3(-0.2f, -0.3f, -1.0f), {0.0f, 1.0f, 0.0f});
        camera.setFieldOfView(orthographic ? 80.0f : 0.9f);
        camera.setNearPlane(2.0f);
        camera.setFarPlane(500.0f);
        camera.setOrthographic(orthographic);
        const glm::mat4 viewProjection = camera.viewProjection(viewport);
        // The points lie roughly 60 to 130 in front of the eye, between the planes at 2 and 500,
        // so the division by clip.w below is sound.
        for (const glm::vec3 point : {glm::vec3(0.0f), glm::vec3(10.0f, -5.0f, 3.0f), glm::vec3(25.0f, 30.0f, 60.0f)}) {
            const glm::vec4 clip = viewProjection * glm::vec4(point, 1.0f);
            const glm::vec3 ndc = glm::vec3(clip) / clip.w;
            // Takes normalized coordinates from -1..1 to the viewport, and depth to 0..1. The
            // middle of the view, 0 and 0, lands at 0.5 * 640 + 20 = 340 and 0.5 * 480 + 10 = 250.
            const glm::vec3 window((ndc.x + 1.0f) / 2.0f * viewport.z + viewport.x,
                                   (ndc.y + 1.0f) / 2.0f * viewport.w + viewport.y, (ndc.z + 1.0f) / 2.0f);
            const glm::vec3 projected = camera.project(point, viewport);
            EXPECT_NEAR(window.x, projected.x, 1e-2f) << orthographic;
            EXPECT_NEAR(window.y, projected.y, 1e-2f) << orthographic;
            EXPECT_NEAR(window.z, projected.z, 1e-4f) << orthographic;
        }
    }
}

// The render side's matrices and the world points and rays of picks: a view without size gives
// the zero matrix and the origin, never a division by zero.
TEST(DegenerateView, WorldPointsAndRaysOfAViewWithoutSizeStayFinite)
{
    for (const ViewCase& c : kDegenerateViews) {
        SCOPED_TRACE(c.name);
        ProjectionComponent projection;
        projection.fieldOfView = c.fieldOfView;
        projection.nearPlane = c.nearPlane;
        projection.farPlane = c.farPlane;
        projection.orthographic = c.orthographic;
        const RenderViewport viewport{c.viewport.x, c.viewport.y, c.viewport.z, c.viewport.w, 0.0f, 1.0f};
        // Only the projection goes into this matrix, with no view transform, so the points and
        // rays below are in the camera's own space. That is enough to see whether they are finite.
        // A zero matrix has no inverse, so unprojecting through it needs a result of its own.
        const glm::mat4 matrix = RenderSystemBase::composeProjectionMatrix(&projection, viewport);
        EXPECT_TRUE(allFinite(matrix));
        // The corner and the middle of a 640 by 480 view, and the very place where the view of
        // zero size sits.
        for (const glm::vec2 point : {glm::vec2(0.0f), glm::vec2(320.0f, 240.0f), glm::vec2(10.0f, 10.0f)}) {
            const WorldRay ray = RenderSystemBase::computeWorldRay(matrix, viewport, point);
            EXPECT_TRUE(allFinite(ray.origin));
            EXPECT_TRUE(allFinite(ray.direction));
            // Takes in both ends of a -1..1 and of a 0..1 depth range, with points between.
            for (const float depth : {-1.0f, 0.0f, 0.5f, 1.0f})
                EXPECT_TRUE(allFinite(RenderSystemBase::computeWorldPosition(matrix, viewport, {point, depth})));
            const glm::vec3 screen = RenderSystemBase::computeScreenPosition(matrix, viewport, {1.0f, 2.0f, 3.0f});
            EXPECT_TRUE(allFinite(screen));
        }
    }
}

// Input of no size, and zoom points the camera cannot move towards: the camera stays finite and
// in place.
TEST(DegenerateView, InputWithoutLengthLeavesTheCameraWhereItIs)
{
    // One input and whether it may move the camera. The lambdas capture nothing, so they convert
    // to plain function pointers and get the control and its camera as arguments.
    struct InputCase {
        const char* name;
        void (*apply)(CameraControl<float>&, ZoomableCamera<float>&);
        bool moves; // the camera may move (still finitely)
    };
    const InputCase cases[] = {
        {"orbit of no length", [](CameraControl<float>& c, ZoomableCamera<float>&) { c.orbit({0.0f, 0.0f}); }, false},
        {"pan of no length", [](CameraControl<float>& c, ZoomableCamera<float>&) { c.translate({0.0f, 0.0f}); }, false},
        {"orbit of no number", [](CameraControl<float>& c, ZoomableCamera<float>&) { c.orbit({kNoNumber, 1.0f}); }, false},
        {"pan of no number", [](CameraControl<float>& c, ZoomableCamera<float>&) { c.translate({kNoEnd, 0.0f}); }, false},
        {"zoom by nothing", [](CameraControl<float>& c, ZoomableCamera<float>&) { c.zoom(0.0f); }, false},
        {"zoom by infinity", [](CameraControl<float>& c, ZoomableCamera<float>&) { c.zoom(kNoEnd); }, false},
        {"zoom about the eye",
         [](CameraControl<float>& c, ZoomableCamera<float>& camera) {
             // With the pivot on the eye, the vector from eye to pivot has length 0 and cannot be
             // normalized into a zoom direction.
             c.setZoomPivot(camera.position());
             c.zoom(1.1f);
         },
         true},
        {"zoom along a direction across the view",
         [](CameraControl<float>& c, ZoomableCamera<float>& camera) {
             // right() is perpendicular to the view, so this direction has no component along
             // forward() and a division by that component would fail.
             camera.setZoomDirection(camera.right());
             c.zoom(1.1f);
         },
         true},
        {"dolly zoom about the eye",
         [](CameraControl<float>& c, ZoomableCamera<float>& camera) {
             c.setZoomPivot(camera.position());
             c.dollyZoomFOV(-0.2f);
         },
         true},
        {"projection switch about the eye",
         [](CameraControl<float>& c, ZoomableCamera<float>& camera) {
             c.setZoomPivot(camera.position());
             // At distance 0 a perspective view is 2 * 0 * tan(angle / 2) = 0 high. Taken over as
             // the orthographic height, that would leave nothing to work the angle out from on the
             // way back, hence the check below that the field of view stays above 0.
             c.setProjection(true);
             c.setProjection(false);
         },
         true},
        {"fit into a view without size",
         [](CameraControl<float>& c, ZoomableCamera<float>&) { c.fit({0.0f, 0.0f, 0.0f}, 20.0f, 0.0f, 0.0f); }, true},
        {"fit of no size", [](CameraControl<float>& c, ZoomableCamera<float>&) { c.fit({0.0f, 0.0f, 0.0f}, 0.0f, 640.0f, 480.0f); },
         false},
    };
    for (const CameraControlMode mode : {CameraControlMode::Direct, CameraControlMode::Smooth}) {
        for (const InputCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (mode == CameraControlMode::Direct ? " (Direct)" : " (Smooth)"));
            // A fresh camera for each case, so no case inherits a pivot or direction from the one
            // before. It is declared before the control that points to it and so outlives it.
            ZoomableCamera<float> camera;
            CameraControl<float> control(&camera);
            control.setMode(mode);
            const glm::vec3 position = camera.position();
            const glm::quat rotation = camera.rotation();
            c.apply(control, camera);
            // Ten steps of 0.02 give motion spread over several updates time to show, so a bad
            // value that only appears in a later step is caught as well.
            for (int step = 0; step < 10; ++step)
                control.onUpdate(0.02);
            EXPECT_TRUE(allFinite(camera.position()));
            EXPECT_TRUE(allFinite(glm::vec4(camera.rotation().x, camera.rotation().y, camera.rotation().z, camera.rotation().w)));
            EXPECT_TRUE(std::isfinite(camera.fieldOfView()) && camera.fieldOfView() > 0.0f);
            EXPECT_TRUE(std::isfinite(camera.nearPlane()) && std::isfinite(camera.farPlane()));
            EXPECT_TRUE(allFinite(camera.zoomDirection()));
            if (!c.moves) {
                // Compared exactly, without a tolerance: refused input must not even cause a
                // rounding-sized step.
                EXPECT_EQ(camera.position(), position);
                EXPECT_EQ(camera.rotation(), rotation);
            }
        }
    }
}

} // namespace
} // namespace tarn::_3d::test
