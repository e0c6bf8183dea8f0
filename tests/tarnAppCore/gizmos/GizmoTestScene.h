/*
 * Supplies the gizmo tests with a camera, a viewport and a graphics layer, and builds the pick
 * events that a window would otherwise deliver. A test places the camera with lookAt, makes an
 * event for a world or window point, and sends it to a pick handler itself. Events capture the
 * camera as it is when they are built, so they must be made after any lookAt they should reflect.
 */
#pragma once

#include <memory>

#include <QGuiApplication>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/matrix.hpp>

#include "render/scene/PickResult.h"
#include "render/scene/cameras/Camera.h"
#include "render/scene/cameras/Viewport.h"
#include "render/view/GraphicsLayer.h"
#include "tarnAppCore/gizmos/GizmoScene.h"

namespace tarn::test {

// A camera and a graphics layer that no window shows: the scene of the gizmos under test.
class GizmoTestScene : public app::GizmoScene {
public:
    static constexpr float Width = 1000.0f;
    static constexpr float Height = 800.0f;

    GizmoTestScene() : mViewport(0.0f, 0.0f, Width, Height), mLayer(std::make_unique<_3d::GraphicsLayer>())
    {
        mCamera.setViewport(&mViewport);
        lookAt(glm::vec3(0.0f, 0.0f, 100.0f), glm::vec3(0.0f));
    }
    // The viewport member is destroyed before the camera, which was declared first, so the camera
    // must let go of its pointer here.
    ~GizmoTestScene() override { mCamera.setViewport(nullptr); }

    _3d::Camera<float>* gizmoCamera() const override { return &mCamera; }
    _3d::GraphicsLayer* gizmoGraphicsLayer() const override { return mLayer.get(); }

    _3d::Camera<float>& camera() { return mCamera; }
    _3d::Viewport<float>& viewport() { return mViewport; }
    _3d::GraphicsLayer& layer() { return *mLayer; }

    void lookAt(const glm::vec3& eye, const glm::vec3& target, const glm::vec3& up = glm::vec3(0, 1, 0))
    {
        mCamera.setPosition(eye);
        mCamera.look(target - eye, up);
    }

    // An event whose pick ray runs from the eye to the world point.
    _3d::PickEvent<float> eventAt(const glm::vec3& world, _3d::Model<float>* picked = nullptr, int button = 1) const
    {
        _3d::PickEvent<float> event;
        event.button = button;
        const glm::vec3 screen = mCamera.project(world, mViewport.rect().vector());
        event.x = screen.x;
        event.y = screen.y;
        event.result.model = picked;
        event.result.hit = picked != nullptr;
        event.result.rayOrigin = mCamera.position();
        event.result.rayDirection = glm::normalize(world - mCamera.position());
        return event;
    }

    // An event at a window point (y from the bottom), its ray through the point.
    _3d::PickEvent<float> eventAtScreen(float x, float y, int button = 1) const
    {
        const glm::mat4 inverse = glm::inverse(mCamera.viewProjection(mViewport.rect().vector()));
        // Window points map to -1..1 on both axes: (300, 200) in the 1000 x 800 viewport becomes
        // (-0.4, -0.5).
        const glm::vec2 ndc(x / Width * 2.0f - 1.0f, y / Height * 2.0f - 1.0f);
        glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1.0f, 1.0f);
        glm::vec4 farPoint = inverse * glm::vec4(ndc, 1.0f, 1.0f);
        // Unprojected points are homogeneous and need the division by w before their difference is
        // a direction. Taking both ends from the pixel makes the ray right for orthographic views
        // too.
        nearPoint /= nearPoint.w;
        farPoint /= farPoint.w;
        _3d::PickEvent<float> event;
        event.button = button;
        event.x = x;
        event.y = y;
        event.result.rayOrigin = glm::vec3(nearPoint);
        event.result.rayDirection = glm::normalize(glm::vec3(farPoint - nearPoint));
        return event;
    }

private:
    // Mutable because gizmoCamera is const and yet returns a pointer through which the camera can
    // be changed.
    mutable _3d::Camera<float> mCamera;
    _3d::Viewport<float> mViewport;
    std::unique_ptr<_3d::GraphicsLayer> mLayer;
};

} // namespace tarn::test
