#pragma once

#include <glm/vec3.hpp>

#include "render/scene/cameras/Camera.h"
#include "tarnAppCore/gizmos/GizmoPart.h"

namespace tarn::_3d {
class GraphicsLayer;
} // namespace tarn::_3d

namespace tarn::app {

class GizmoScene;

// The root of a gizmo: a part that knows the program's scene (camera and graphics layer) and
// computes the screen-constant scale gizmos are drawn at, one model unit covering 20 pixels.
// Made hidden; a gizmo becomes visible only when shown. GUI thread.
class GizmoBase : public GizmoPart {
public:
    // Pixels that one gizmo model unit covers on screen.
    static constexpr float UnitPixels = 20.0f;

    GizmoBase();
    ~GizmoBase() override = default;

    // Meant to be called once with a scene; a second call or a null one is a failed check, and the
    // value is stored all the same.
    virtual void setApplication(GizmoScene* scene);
    GizmoScene* application() const { return mApplication; }
    // Forgets the scene without a check: its owner is going away, and a later scene may take its
    // place through setApplication.
    void detachApplication() { mApplication = nullptr; }

    // Null (after a failed check) without a scene.
    _3d::Camera<float>* camera() const;
    _3d::GraphicsLayer* graphicsLayer() const;

    // The world length that covers 20 pixels at the view depth of the point: 20 / max(1e-4, the
    // on-screen length of one world unit to the side of the viewing axis at that depth). NaN for a
    // camera whose orientation is not a number; 1 without a camera.
    float getUIScaleFactorFor(const glm::vec3& point) const;

protected:
    // Connects the receiver's method to the camera's turns, moves and projection changes, or
    // disconnects it.
    template <auto Method, typename Receiver>
    static void followCamera(_3d::Camera<float>& view, Receiver* receiver, bool follow)
    {
        if (follow) {
            view.rotationChanged.template connect<Method>(receiver);
            view.translationChanged.template connect<Method>(receiver);
            view.projectionChanged.template connect<Method>(receiver);
        } else {
            view.rotationChanged.template disconnect<Method>(receiver);
            view.translationChanged.template disconnect<Method>(receiver);
            view.projectionChanged.template disconnect<Method>(receiver);
        }
    }

private:
    GizmoScene* mApplication = nullptr;
};

} // namespace tarn::app
