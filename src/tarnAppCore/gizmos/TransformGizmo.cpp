/*
 * Runs the shared life of a transform gizmo: it is shown and idle, a press starts a drag, moves
 * change the transform, and a release or the mouse leaving ends it. Two transforms are kept apart:
 * mGizmoTransform is the result that subclasses change, while the model's own transform follows it
 * with a scale chosen for the screen. While idle the gizmo listens to its own pick handler, and
 * during a drag to that of the layer. Subclasses supply the drag plane in setGizmoPlane and the
 * effect of a step in calculateGizmoTransform.
 */
#include "tarnAppCore/gizmos/TransformGizmo.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/matrix.hpp>

#include "core/Any.h"
#include "core/Assert.h"
#include "core/log.h"
#include "render/scene/AssetManager.h"
#include "render/scene/PickResult.h"
#include "render/scene/cameras/Camera.h"
#include "render/scene/meshes/QuadMeshes.h"
#include "render/scene/meshes/SimpleMeshes.h"
#include "render/view/GraphicsLayer.h"
#include "tarnAppCore/gizmos/GizmoAssetNames.h"
#include "tarnAppCore/gizmos/GizmoTechniques.h"
#include "tarnAppCore/gizmos/PivotBox.h"

namespace tarn::app {

namespace {

bool anyNaN(const glm::vec3& v)
{
    return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z);
}

// Strips the scale from a matrix: a column (0, 0, 3) becomes (0, 0, 1). A zero column stays zero,
// since dividing by its length would give NaN.
glm::mat3 normalizedColumns(const glm::mat3& m)
{
    glm::mat3 out(0.0f);
    for (int i = 0; i < 3; ++i) {
        const float length = glm::length(m[i]);
        out[i] = length > 0.0f ? m[i] / length : m[i];
    }
    return out;
}

} // namespace

TransformGizmo::TransformGizmo()
    : mDialerBaseMesh(AssetManager::get<_3d::QuadMesh<float>>(gizmoAssets::dialerQuadMesh, DialerSize, DialerSize)),
      mDialerFillMesh(mDialerBaseMesh)
{
    setMesh(AssetManager::get<_3d::EmptyMesh<float>>());
    setTechnique(std::make_shared<GizmoTechnique>());
}

// The drag must end first: deactivate reconnects the idle handlers while mShown is set, and the
// block below then removes them.
TransformGizmo::~TransformGizmo()
{
    if (mActive)
        deactivate();
    if (mShown) {
        disconnectIdle();
        connectCamera(false);
        if (mShownLayer != nullptr)
            mShownLayer->remove(this, 0);
        mShown = false;
    }
}

void TransformGizmo::setApplication(GizmoScene* scene)
{
    GizmoBase::setApplication(scene);
    updateUIScale();
}

void TransformGizmo::connectIdle()
{
    pickHandler().mousePress.connect<&TransformGizmo::onMousePress>(this);
    pickHandler().mouseHoverEnter.connect<&TransformGizmo::onMouseHoverEnter>(this);
    pickHandler().mouseHoverLeave.connect<&TransformGizmo::onMouseHoverLeave>(this);
}

void TransformGizmo::disconnectIdle()
{
    pickHandler().mousePress.disconnect<&TransformGizmo::onMousePress>(this);
    pickHandler().mouseHoverEnter.disconnect<&TransformGizmo::onMouseHoverEnter>(this);
    pickHandler().mouseHoverLeave.disconnect<&TransformGizmo::onMouseHoverLeave>(this);
}

// Disconnecting uses the camera remembered at connection time, because camera() may return a
// different one by then.
void TransformGizmo::connectCamera(bool connect)
{
    _3d::Camera<float>* view = connect ? camera() : mShownCamera;
    if (view == nullptr)
        return;
    followCamera<&TransformGizmo::onUpdateCamera>(*view, this, connect);
    mShownCamera = connect ? view : nullptr;
}

// The order matters: updateUIScale does nothing while the gizmo is invisible and skips invisible
// parts, so both are made visible first.
void TransformGizmo::show()
{
    if (mShown)
        return;
    connectCamera(true);
    connectIdle();
    mShownLayer = graphicsLayer();
    if (mShownLayer != nullptr)
        mShownLayer->add(this, 0);
    setVisible(true);
    showAllParts(true);
    setHighlighted(false);
    updateUIScale();
    mShown = true;
}

void TransformGizmo::hide()
{
    if (!mShown)
        return;
    connectCamera(false);
    disconnectIdle();
    setVisible(false);
    // The layer remembered by show is left, which need not be the one graphicsLayer() would return
    // now.
    if (mShownLayer != nullptr)
        mShownLayer->remove(this, 0);
    mShownLayer.clear();
    mShown = false;
}

void TransformGizmo::showHide(bool show)
{
    if (show)
        this->show();
    else
        hide();
}

// Ignored during a drag, so that an outside update cannot pull the gizmo away from the mouse.
// mGizmoTransform keeps the pivot's own scale, while the shown transform gets the on-screen scale
// from updateUIScale.
void TransformGizmo::updatePivot(const _3d::Transform<float>& pivot)
{
    if (mActive)
        return;
    setAbsoluteTransform(pivot);
    updateUIScale();
    mGizmoTransform.setRotationAndScale(pivot.rotationAndScale());
    moveTranslation(mGizmoTransform, pivot.translation());
}

void TransformGizmo::updateTransformFromPivot(const PivotBox& pivotBox)
{
    if (mActive)
        return;
    updatePivot(pivotBox.absolutePivotTransform());
}

bool TransformGizmo::partNeedsMouseEvents(const GizmoPart*) const
{
    return true;
}

void TransformGizmo::showAllParts(bool visible)
{
    for_each_child([visible](_3d::Model<float>* child) {
        if (!TARN_ASSERT(child, ""))
            return;
        child->setVisible(visible);
    });
    // The dials are children too, so the loop may have shown them. They stay hidden whatever the
    // flag; onMousePress shows them itself when a turn starts.
    if (mDialerBase != nullptr)
        mDialerBase->setVisible(false);
    if (mDialerFill != nullptr)
        mDialerFill->setVisible(false);
}

// Creates one model that is both drawn and picked. Its parent link puts it into this gizmo's model
// tree.
GizmoPart* TransformGizmo::addGizmoPart(const std::shared_ptr<_3d::Mesh<float>>& mesh,
                                        const std::shared_ptr<_3d::Image>& image, const glm::vec4& color)
{
    auto* part = new GizmoPart();
    part->setMesh(mesh);
    part->setTexture(image, 0);
    auto technique = std::make_shared<GizmoTechnique>();
    technique->set<_3d::GizmoPass>("Color", Any(color));
    part->setTechnique(technique);
    part->setHighlightable(true);
    part->setBaseColor(color);
    part->setParent(this);
    return part;
}

// Splits a part in two: the proxy has the pick mesh and is not drawn by the gizmo pass, and its
// child has the drawn mesh and is not picked. The proxy is returned because pick events report it;
// placing it places the child as well.
GizmoPart* TransformGizmo::addGizmoPart(const std::shared_ptr<_3d::Mesh<float>>& mesh,
                                        const std::shared_ptr<_3d::Mesh<float>>& pickMesh,
                                        const std::shared_ptr<_3d::Image>& image, const glm::vec4& color)
{
    auto* proxy = new GizmoPart();
    proxy->setMesh(pickMesh);
    proxy->setTexture(image, 0);
    auto proxyTechnique = std::make_shared<GizmoTechnique>();
    proxyTechnique->setPassEnabled<_3d::GizmoPass>(false);
    proxy->setTechnique(proxyTechnique);
    proxy->setHighlightable(true);
    proxy->setParent(this);

    auto* visible = new GizmoPart();
    visible->setMesh(mesh);
    visible->setTexture(image, 0);
    auto technique = std::make_shared<GizmoTechnique>();
    technique->setPassEnabled<_3d::PickPass>(false);
    technique->set<_3d::GizmoPass>("Color", Any(color));
    visible->setTechnique(technique);
    visible->setHighlightable(true);
    visible->setBaseColor(color);
    visible->setParent(proxy);
    return proxy;
}

// The colour argument is not used. A dial starts full at 1.0, and the caller sets another share if
// it needs one.
GizmoPart* TransformGizmo::addGizmoDialer(const std::shared_ptr<_3d::Mesh<float>>& quad,
                                          const std::shared_ptr<_3d::Image>& image, const glm::vec4&)
{
    auto* part = new GizmoPart();
    part->setMesh(quad);
    part->setTexture(image, 0);
    auto technique = std::make_shared<DialerTechnique>();
    technique->set<_3d::DialerPass>("Percentage", Any(1.0f));
    part->setTechnique(technique);
    part->setParent(this);
    return part;
}

void TransformGizmo::updateUIScale()
{
    if (!visible())
        return;
    const _3d::Camera<float>* view = camera();
    if (view == nullptr)
        return;
    float scale = getUIScaleFactorFor(absoluteTransform().translation());
    // A NaN scale would spoil the transform and all that is computed from it. Three tenths of the
    // factor at the world origin stands in: a factor of 2 there gives 0.6.
    if (std::isnan(scale)) {
        reportAssertion("false", "UI scale factor for gizmo is invalid, falling back to avoid NaN value");
        scale = 0.3f * getUIScaleFactorFor(glm::vec3(0.0f));
    }
    // Through setTransform: the view takes over only a transform whose change is signalled.
    _3d::Transform<float> scaled = transform();
    scaled.setScaling(glm::vec3(scale));
    setTransform(scaled);

    // Billboard parts are placed in the gizmo's frame, so the camera's axes are brought into it.
    // The scale is removed first so that it does not distort them.
    const glm::mat3 rotation = normalizedColumns(transform().rotationAndScale());
    const glm::mat3 inverse = glm::inverse(rotation);
    const glm::mat3 cameraAxes = glm::mat3_cast(view->rotation());
    const glm::vec3 up = inverse * cameraAxes[1];
    const glm::vec3 z = glm::normalize(inverse * cameraAxes[2]);
    for_each_child([&](_3d::Model<float>* child) {
        if (!TARN_ASSERT(child, ""))
            return;
        auto* part = dynamic_cast<GizmoPart*>(child);
        if (part == nullptr || !part->visible() || !part->billboard())
            return;
        // The part's z follows the camera's viewing axis. The cross products then build x square
        // to it and a y that agrees with the camera's up.
        const glm::vec3 x = glm::normalize(glm::cross(z, up));
        const glm::vec3 y = glm::cross(x, z);
        _3d::Transform<float> turned = part->transform();
        turned.setRotation(glm::mat3(x, y, z));
        part->setTransform(turned);
    });
}

// With a unit normal, d * n is a point of the plane. Parallel rays, planes behind the ray's origin
// and results that are not finite are refused. `hit` may already have been written when the last
// test fails, so it counts only if the call returns true.
bool TransformGizmo::intersectDragPlane(const glm::vec3& origin, const glm::vec3& direction, glm::vec3& hit) const
{
    const glm::vec3& n = mGizmoPlane.norm;
    const float denominator = glm::dot(n, direction);
    if (denominator == 0.0f || std::isnan(denominator))
        return false;
    const float t = glm::dot(n, mGizmoPlane.d * n - origin) / denominator;
    if (!(t >= 0.0f) || std::isinf(t))
        return false;
    hit = origin + t * direction;
    return !anyNaN(hit) && std::isfinite(hit.x) && std::isfinite(hit.y) && std::isfinite(hit.z);
}

void TransformGizmo::moveTranslation(_3d::Transform<float>& transform, const glm::vec3& translation)
{
    transform.setTranslation(translation);
}

// The dial counts in whole turns and wraps into 0 to 1: 0.9 plus a quarter turn is 1.15 and
// becomes 0.15, and 0.1 minus a quarter turn becomes 0.85. One correction is enough for the angles
// of signedAngle, which are at most half a turn.
void TransformGizmo::addDialerTurn(float angle)
{
    mDialerValue += angle / 6.2831855f;
    if (mDialerValue < 0.0f)
        mDialerValue += 1.0f;
    else if (mDialerValue > 1.0f)
        mDialerValue -= 1.0f;
}

void TransformGizmo::onMouseHoverEnter(_3d::PickEvent<float>& event)
{
    if (auto* part = dynamic_cast<GizmoPart*>(event.result.model))
        part->setHighlighted(true);
}

void TransformGizmo::onMouseHoverLeave(_3d::PickEvent<float>& event)
{
    if (auto* part = dynamic_cast<GizmoPart*>(event.result.model))
        part->setHighlighted(false);
}

// Tries to start a drag. Each early return leaves mActiveObject null and the event unaccepted; the
// event is claimed only once there is a part, a drag plane and a first hit.
void TransformGizmo::onMousePress(_3d::PickEvent<float>& event)
{
    mActiveObject = dynamic_cast<GizmoPart*>(event.result.model);
    if (!TARN_ASSERT(mActiveObject, ""))
        return;
    if (!partNeedsMouseEvents(mActiveObject)) {
        mActiveObject = nullptr;
        return;
    }
    mActiveObject->setHighlighted(true);
    // May clear mActiveObject when the part has no drag plane, hence the second check.
    setGizmoPlane();
    if (mActiveObject == nullptr)
        return;
    // A press whose ray misses the drag plane has no point to step from: no drag starts.
    glm::vec3 hit(0.0f);
    if (!intersectDragPlane(event.result.rayOrigin, event.result.rayDirection, hit)) {
        mActiveObject = nullptr;
        return;
    }
    event.accepted = true;
    event.cameraBlock = true;
    mLastHit = hit;
    _3d::Model<float>* picked = event.result.model;
    // All parts are hidden first, then either the dials or the grabbed part are shown again.
    showAllParts(false);
    if (dialer()) {
        // The pose at the press is kept so that the dial can stand still while the gizmo turns
        // beneath it.
        mDialerTransform = picked->absoluteTransform();
        for (GizmoPart* dial : {mDialerBase, mDialerFill}) {
            if (dial == nullptr)
                continue;
            dial->setAbsoluteTransform(mDialerTransform);
            dial->setVisible(true);
        }
    } else {
        picked->setVisible(true);
    }
    // Comes last, because mActivated tells its listeners at once and the drag state must be
    // complete by then.
    activate();
}

void TransformGizmo::activate()
{
    if (mActive)
        return;
    disconnectIdle();
    // During a drag the events come from the whole layer, so moves still arrive when the cursor is
    // off the gizmo. The layer is remembered so that deactivate disconnects from the same one.
    mCaptureLayer = graphicsLayer();
    if (mCaptureLayer != nullptr) {
        mCaptureLayer->pickHandler().mouseRelease.connect<&TransformGizmo::onMouseRelease>(this);
        mCaptureLayer->pickHandler().mouseMove.connect<&TransformGizmo::onMouseMove>(this);
        mCaptureLayer->pickHandler().mouseLeave.connect<&TransformGizmo::onGlobalMouseLeave>(this);
    }
    mActive = true;
    mActivated(this);
}

void TransformGizmo::deactivate()
{
    if (!mActive)
        return;
    if (mCaptureLayer != nullptr) {
        mCaptureLayer->pickHandler().mouseRelease.disconnect<&TransformGizmo::onMouseRelease>(this);
        mCaptureLayer->pickHandler().mouseMove.disconnect<&TransformGizmo::onMouseMove>(this);
        mCaptureLayer->pickHandler().mouseLeave.disconnect<&TransformGizmo::onGlobalMouseLeave>(this);
        mCaptureLayer.clear();
    }
    // A gizmo hidden during the drag must not start listening again.
    if (mShown)
        connectIdle();
    mActive = false;
    mActiveObject = nullptr;
    mDeactivated(this);
}

void TransformGizmo::onMouseMove(_3d::PickEvent<float>& event)
{
    if (mActiveObject == nullptr || !partNeedsMouseEvents(mActiveObject))
        return;
    event.accepted = true;
    event.cameraBlock = true;
    dragStep(event);
}

// Applies the movement since mLastHit. A ray without a usable hit is skipped and mLastHit stays,
// so the next good step covers the whole distance.
void TransformGizmo::dragStep(const _3d::PickEvent<float>& event)
{
    glm::vec3 hit(0.0f);
    if (!intersectDragPlane(event.result.rayOrigin, event.result.rayDirection, hit) || hit == mLastHit)
        return;
    // Expresses the movement in the drag basis; x and y are the parts along its first two columns,
    // and the third is about zero because both hits lie in the plane.
    const glm::vec3 local = glm::inverse(mPlaneBasis) * (hit - mLastHit);
    if (anyNaN(local))
        return;
    calculateGizmoTransform(hit, glm::vec2(local.x, local.y));

    // The shown transform takes the position and the bare rotation; updateUIScale sets its scale
    // again for the new place.
    moveTranslation(transform(), mGizmoTransform.translation());
    transform().setRotation(normalizedColumns(mGizmoTransform.rotationAndScale()));
    mTransformChanged(this);
    updateUIScale();
    if (dialer()) {
        // The dials are children and have just moved with the gizmo, so their pose from the press
        // is restored.
        for (GizmoPart* dial : {mDialerBase, mDialerFill})
            if (dial != nullptr)
                dial->setAbsoluteTransform(mDialerTransform);
        if (mDialerFill != nullptr && mDialerFill->technique()) {
            float shown = mDialerValue;
            if (snapping() && mSnapValue != 0.0f) {
                // Snapping rounds only the share shown, and mDialerValue keeps the exact turn so
                // that small steps add up. With a snap of 15, a value of 0.13 is 46.8 degrees,
                // rounds to 45 and shows 0.125.
                const float degrees = std::fmod(mDialerValue * 360.0f + 360.0f, 360.0f);
                shown = std::round(degrees / mSnapValue) * mSnapValue / 360.0f;
            }
            mDialerFill->technique()->set<_3d::DialerPass>("Percentage", Any(shown));
        }
    }
    // Set only now, because calculateGizmoTransform measures its angle from the previous hit.
    mLastHit = hit;
}

// The highlight must be cleared before deactivate, which resets mActiveObject. The dials are
// hidden here as well, since an override of showAllParts need not do it.
void TransformGizmo::endDrag()
{
    showAllParts(true);
    if (mActiveObject != nullptr)
        mActiveObject->setHighlighted(false);
    if (mDialerBase != nullptr && mDialerFill != nullptr) {
        mDialerBase->setVisible(false);
        mDialerFill->setVisible(false);
    }
    deactivate();
}

void TransformGizmo::onMouseRelease(_3d::PickEvent<float>& event)
{
    if (mActiveObject == nullptr || !partNeedsMouseEvents(mActiveObject))
        return;
    event.accepted = true;
    event.cameraBlock = true;
    // The drag ends where the button was let go, also when the last move before it was not seen.
    dragStep(event);
    endDrag();
}

// There is no ray to step to, so the drag ends with the last applied step.
void TransformGizmo::onGlobalMouseLeave()
{
    if (mActiveObject != nullptr)
        endDrag();
}

void TransformGizmo::onUpdateCamera(_3d::Camera<float>*)
{
    updateUIScale();
}

} // namespace tarn::app
