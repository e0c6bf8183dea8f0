/*
 * Builds the parts of the plane gizmo and supplies the steps that the drag loop of TransformGizmo
 * leaves open. On a press setGizmoPlane chooses a drag plane and basis for the grabbed part; each
 * later step goes through calculateGizmoTransform, which turns movement inside that plane into a
 * change of mGizmoTransform. currentPlane reads the result from there. SectionGizmo also uses
 * transformPlane and signedAngle.
 */
#include "tarnAppCore/gizmos/PlaneGizmo.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/matrix.hpp>

#include "core/Any.h"
#include "core/Assert.h"
#include "render/scene/AssetManager.h"
#include "render/scene/Colors.h"
#include "render/scene/cameras/Camera.h"
#include "render/scene/images/Image.h"
#include "render/scene/meshes/GraphMesh.h"
#include "render/scene/meshes/QuadMeshes.h"
#include "render/scene/meshes/PlaneMesh.h"
#include "render/scene/techniques/GeneralTechnique.h"
#include "render/scene/techniques/OverlayPasses.h"
#include "render/scene/techniques/PickPasses.h"
#include "tarnAppCore/gizmos/GizmoAssetNames.h"

namespace tarn::app {

namespace {

using CutPlaneTechnique = _3d::GeneralTechnique<_3d::CutPlanePass, _3d::PickPass>;

glm::vec3 column(const _3d::Model<float>& model, int index)
{
    return model.transform().rotationAndScale()[index];
}

} // namespace

const glm::vec3 PlaneGizmo::PlaneDir1{1.0f, 0.0f, 0.0f};
const glm::vec3 PlaneGizmo::PlaneDir2{0.0f, 1.0f, 0.0f};

// The plane is stored as n·x = d, so d is the normal dotted with a point on the plane, here the
// translation: normal (0, 0, 1) and translation (3, 4, 5) give d = 5. The inverse transpose keeps
// the normal square to the plane under uneven scale; the matrix must be invertible.
Plane3T<float> transformPlane(const _3d::Transform<float>& transform, const glm::vec3& localNormal)
{
    const glm::vec3 normal = glm::normalize(glm::inverse(glm::transpose(transform.rotationAndScale())) * localNormal);
    return {glm::dot(normal, transform.translation()), normal};
}

// The vectors need not be unit length, since both arguments of atan2 grow alike with them. With
// normal (0, 0, 1), a = (1, 0, 0) and b = (0, 2, 0) they are 2 and 0, a quarter turn; swapping a
// and b gives minus a quarter turn.
float signedAngle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& normal)
{
    return std::atan2(glm::dot(normal, glm::cross(a, b)), glm::dot(a, b));
}

PlaneGizmo::PlaneGizmo(GizmoScene* scene)
    : mPlaneMesh(std::make_shared<_3d::PlaneMesh<float>>(PlaneDir1, PlaneDir2, 0.0f, PlaneSize, 1))
{
    setMesh(mPlaneMesh);
    setTechnique(std::make_shared<CutPlaneTechnique>());

    const std::shared_ptr<_3d::Image> texture = AssetManager::get<_3d::Image>(gizmoAssets::gizmoTexture);
    const auto mesh = [](const char* name) -> std::shared_ptr<_3d::Mesh<float>> {
        return AssetManager::get<_3d::GraphMesh<float>>(name);
    };
    const auto turned = [](GizmoPart* part, const glm::mat3& rotation) {
        _3d::Transform<float> placement;
        placement.setRotation(rotation);
        part->setTransform(placement);
    };
    // The overload with a pick mesh returns the pick proxy, which is the model a pick event
    // reports, so mActiveObject can be compared with mArrowPart directly.
    mArrowPart = addGizmoPart(mesh(gizmoAssets::arrowMesh), mesh(gizmoAssets::arrowCapsuleMesh), texture,
                              _3d::colors::blueColor);
    turned(mArrowPart, glm::mat3(glm::vec3(0, 1, 0), glm::vec3(1, 0, 0), glm::vec3(0, 0, 1)));
    mXArcPart = addGizmoPart(mesh(gizmoAssets::rotationArcMesh), mesh(gizmoAssets::rotationArcCapsuleMesh), texture,
                             _3d::colors::redColor);
    turned(mXArcPart, glm::mat3(glm::vec3(0, 0, 1), glm::vec3(0, 1, 0), glm::vec3(1, 0, 0)));
    mYArcPart = addGizmoPart(mesh(gizmoAssets::rotationArcMesh), mesh(gizmoAssets::rotationArcCapsuleMesh), texture,
                             _3d::colors::greenColor);
    turned(mYArcPart, glm::mat3(glm::vec3(1, 0, 0), glm::vec3(0, 0, 1), glm::vec3(0, 1, 0)));
    mDialerBase = addGizmoDialer(mDialerBaseMesh, AssetManager::get<_3d::Image>(gizmoAssets::dialerBaseTexture),
                                 _3d::colors::whiteColor);
    mDialerBase->setVisible(false);
    mDialerFill = addGizmoDialer(mDialerFillMesh, AssetManager::get<_3d::Image>(gizmoAssets::dialerFillTexture),
                                 _3d::colors::whiteColor);
    mDialerFill->technique()->set<_3d::DialerPass>("Percentage", Any(0.0f));
    mDialerFill->setVisible(false);

    if (scene != nullptr)
        setApplication(scene);
    setHighlightable(false);
    setVisible(false);
}

Plane3T<float> PlaneGizmo::currentPlane() const
{
    return transformPlane(mGizmoTransform, glm::vec3(0.0f, 0.0f, 1.0f));
}

bool PlaneGizmo::dialer() const
{
    // setGizmoPlane clears mActiveObject for parts it does not know, so during a drag this means
    // one of the two arcs.
    return mActiveObject != nullptr && mActiveObject != mArrowPart;
}

bool PlaneGizmo::partNeedsMouseEvents(const GizmoPart* part) const
{
    return part == nullptr || part->mesh() != std::static_pointer_cast<_3d::Mesh<float>>(mPlaneMesh);
}

void PlaneGizmo::setGizmoPlane()
{
    const glm::vec3 x = column(*this, 0);
    const glm::vec3 y = column(*this, 1);
    const glm::vec3 z = column(*this, 2);
    glm::vec3 u;
    glm::vec3 v;
    glm::vec3 w;
    // The arrow's drag plane contains the normal u and is turned about it to face the viewer as
    // far as possible. Looking exactly along u makes the cross product zero and the basis NaN;
    // intersectDragPlane then reports no hit and no drag starts.
    if (mActiveObject != nullptr && mActiveObject == mArrowPart) {
        const _3d::Camera<float>* view = camera();
        const glm::vec3 viewAxis = view != nullptr ? glm::mat3_cast(view->rotation())[2] : glm::vec3(0, 0, 1);
        u = glm::normalize(z);
        v = glm::normalize(glm::cross(u, viewAxis));
        w = glm::normalize(glm::cross(u, v));
    } else if (mActiveObject != nullptr && mActiveObject == mXArcPart) {
        u = glm::normalize(y);
        v = glm::normalize(z);
        w = glm::normalize(x);
    } else if (mActiveObject != nullptr && mActiveObject == mYArcPart) {
        u = glm::normalize(x);
        v = glm::normalize(z);
        w = glm::normalize(y);
    } else {
        // The cleared pointer tells onMousePress to drop the press.
        mActiveObject = nullptr;
        return;
    }
    mPlaneBasis = glm::mat3(u, v, w);
    mGizmoPlane.norm = glm::normalize(w);
    mGizmoPlane.d = glm::dot(mGizmoPlane.norm, transform().translation());
}

void PlaneGizmo::calculateGizmoTransform(const glm::vec3& hit, const glm::vec2& step)
{
    const glm::vec3 t = transform().translation();
    if (mActiveObject != nullptr && (mActiveObject == mXArcPart || mActiveObject == mYArcPart)) {
        const glm::vec3& n = mGizmoPlane.norm;
        // The turn since the last step is measured about the gizmo's centre, so both hits are
        // taken relative to t. Multiplying from the left turns about the world-space axis n and
        // leaves the translation alone.
        const float angle = signedAngle(mLastHit - t, hit - t, n);
        const glm::quat q(std::cos(angle / 2.0f), n * std::sin(angle / 2.0f));
        mGizmoTransform.setRotationAndScale(glm::mat3_cast(q) * mGizmoTransform.rotationAndScale());
        addDialerTurn(angle);
        return;
    }
    if (mActiveObject != nullptr && mActiveObject == mArrowPart) {
        // step.x is the part of the movement along u, the first basis column; a step of (3, 5)
        // moves the plane by 3 and ignores the sideways 5.
        moveTranslation(mGizmoTransform, mGizmoTransform.translation() + glm::normalize(column(*this, 2)) * step.x);
        return;
    }
    reportAssertion("false");
}

} // namespace tarn::app
