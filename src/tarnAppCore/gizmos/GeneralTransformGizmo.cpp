/*
 * Builds the handles for moving, scaling and turning along three axes, shows those that the axis
 * settings allow, and turns pointer drags into changes of a transform. The constructor creates the
 * parts once; later settings only exchange meshes, placements and visibility. For a drag,
 * setGizmoPlane() picks the plane and basis that suit the active handle and records the starting
 * scale. calculateGizmoTransform() then applies each step to mGizmoTransform, the accumulated
 * result, while transform() places the gizmo itself and supplies its centre and axes. The plane
 * has to be set before the first step, since turning reads its normal and scaling reads the
 * recorded lengths.
 */
#include "tarnAppCore/gizmos/GeneralTransformGizmo.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/Any.h"
#include "core/Assert.h"
#include "render/scene/AssetManager.h"
#include "render/scene/Colors.h"
#include "render/scene/cameras/Camera.h"
#include "render/scene/images/Image.h"
#include "render/scene/meshes/GraphMesh.h"
#include "render/scene/meshes/QuadMeshes.h"
#include "tarnAppCore/gizmos/GizmoAssetNames.h"
#include "tarnAppCore/gizmos/GizmoTechniques.h"

namespace tarn::app {

namespace {

using MeshPtr = std::shared_ptr<_3d::Mesh<float>>;

MeshPtr namedMesh(const char* name)
{
    return AssetManager::get<_3d::GraphMesh<float>>(name);
}

const glm::vec3 unitAxis[3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
// The second axis of a handle's placement: Y for X, Z for Y, X for Z.
const glm::vec3 secondAxis[3] = {{0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f}};
// Indexed by axis number, like the tables around it, so one loop index 0 to 2 selects the
// direction, flag and handle of the same axis.
const Axes axisBit[3] = {Axes::X, Axes::Y, Axes::Z};
// The two in-plane axes of the plane with normal i, in the order of its drag basis.
const int planeAxes[3][2] = {{1, 2}, {0, 2}, {0, 1}};

const glm::vec4& axisColor(int axis)
{
    // X is red, Y is blue and Z is green. A plane handle takes the colour of its normal.
    static const glm::vec4 colors[3] = {_3d::colors::redColor, _3d::colors::blueColor, _3d::colors::greenColor};
    return colors[axis];
}

} // namespace

const glm::vec4 GeneralTransformGizmo::CenterColor{0.5f, 0.1f, 0.4f, 1.0f};

GeneralTransformGizmo::GeneralTransformGizmo()
    : GeneralTransformGizmo(nullptr, TransformationAxes{}, GizmoCenterBehavior::Translate)
{
}

GeneralTransformGizmo::GeneralTransformGizmo(GizmoScene* scene, TransformationAxes axes, GizmoCenterBehavior behavior)
    : mAxes(axes), mCenterBehavior(behavior)
{
    if (scene != nullptr)
        setApplication(scene);
    // The parts must exist first: the two calls below dereference every handle.
    createAxisModels();
    updateAxisModels();
    showAllParts(true);
}

// Builds a placement whose local Z axis points along direction and whose local Y axis points along
// up when the two are perpendicular. They must not be parallel, or the cross product has no length
// to normalise; the pairs from unitAxis and secondAxis are all perpendicular.
_3d::Transform<float> GeneralTransformGizmo::look(const glm::vec3& direction, const glm::vec3& up, float distance)
{
    _3d::Transform<float> placement;
    placement.setTranslation(direction * distance);
    const glm::vec3 f = glm::normalize(direction);
    const glm::vec3 s = glm::normalize(glm::cross(f, up));
    placement.setRotationAndScale(glm::mat3(s, glm::cross(s, f), f));
    return placement;
}

GizmoPart* GeneralTransformGizmo::addGizmoPart(const MeshPtr& mesh, const std::shared_ptr<_3d::Image>& image,
                                               const glm::vec4& color, const _3d::Transform<float>& placement)
{
    GizmoPart* part = TransformGizmo::addGizmoPart(mesh, image, color);
    part->setTransform(placement);
    return part;
}

GizmoPart* GeneralTransformGizmo::addGizmoPart(const MeshPtr& mesh, const MeshPtr& pickMesh,
                                               const std::shared_ptr<_3d::Image>& image, const glm::vec4& color,
                                               const _3d::Transform<float>& placement)
{
    GizmoPart* part = TransformGizmo::addGizmoPart(mesh, pickMesh, image, color);
    part->setTransform(placement);
    return part;
}

void GeneralTransformGizmo::createAxisModels()
{
    const std::shared_ptr<_3d::Image> texture = AssetManager::get<_3d::Image>(gizmoAssets::gizmoTexture);
    mCenter = addGizmoPart(namedMesh(gizmoAssets::centerMesh), namedMesh(gizmoAssets::centerCapsuleMesh), texture,
                           CenterColor, _3d::Transform<float>());
    // Placed as if each axis both moved and scaled; updateAxisModels() then adapts the arrows to
    // the real settings.
    for (int a = 0; a < 3; ++a)
        mMove[a] = addGizmoPart(namedMesh(gizmoAssets::moveArrowMesh), namedMesh(gizmoAssets::moveArrowCapsuleMesh),
                                texture, axisColor(a), look(unitAxis[a], secondAxis[a], ArrowOffset));
    for (int a = 0; a < 3; ++a)
        mScale[a] = addGizmoPart(namedMesh(gizmoAssets::scaleArrowMesh), namedMesh(gizmoAssets::scaleArrowCapsuleMesh),
                                 texture, axisColor(a), look(unitAxis[a], secondAxis[a], 0.0f));
    for (int a = 0; a < 3; ++a)
        mRotate[a] = addGizmoPart(namedMesh(gizmoAssets::rotationArcMesh),
                                  namedMesh(gizmoAssets::rotationArcCapsuleMesh), texture, axisColor(a),
                                  look(unitAxis[a], secondAxis[a], 0.0f));
    // Planes XY, XZ, YZ: normals Z, Y, X.
    for (int normal : {2, 1, 0})
        mMovePlane[normal] = addGizmoPart(namedMesh(gizmoAssets::movePlaneMesh), texture, axisColor(normal),
                                          look(unitAxis[normal], secondAxis[normal], 0.0f));
    for (int normal : {2, 1, 0})
        mScalePlane[normal] = addGizmoPart(namedMesh(gizmoAssets::scalePlaneMesh), texture, axisColor(normal),
                                           look(unitAxis[normal], secondAxis[normal], 0.0f));
    mDialerBase = addGizmoDialer(mDialerBaseMesh, AssetManager::get<_3d::Image>(gizmoAssets::dialerBaseTexture),
                                 _3d::colors::whiteColor);
    mDialerFill = addGizmoDialer(mDialerFillMesh, AssetManager::get<_3d::Image>(gizmoAssets::dialerFillTexture),
                                 _3d::colors::whiteColor);
    // The fill starts empty, and reset() brings it back to this value.
    mDialerFill->technique()->set<_3d::DialerPass>("Percentage", Any(0.0f));
    mCenter->setBillboard(true);
    mCenter->setVisible(mCenterBehavior != GizmoCenterBehavior::Hidden);
}

// Adapts the handles to mAxes without creating parts. It decides shapes and offsets, while
// showAllParts() decides which axis handles are seen, so the axis setters call both.
void GeneralTransformGizmo::updateAxisModels()
{
    mCenter->setVisible(mCenterBehavior != GizmoCenterBehavior::Hidden);
    // The part itself carries the pick mesh and its children carry the drawn mesh, so the two are
    // exchanged together to keep the clickable shape in line with the visible one.
    const auto setMeshes = [](GizmoPart* proxy, const char* mesh, const char* pickMesh) {
        proxy->setMesh(namedMesh(pickMesh));
        proxy->for_each_child([mesh](_3d::Model<float>* child) { child->setMesh(namedMesh(mesh)); });
    };
    for (int a = 0; a < 3; ++a) {
        const bool scaling = hasAxis(mAxes.scalingAxes, axisBit[a]);
        const bool translation = hasAxis(mAxes.translationAxes, axisBit[a]);
        if (scaling)
            setMeshes(mMove[a], gizmoAssets::moveArrowMesh, gizmoAssets::moveArrowCapsuleMesh);
        else
            setMeshes(mMove[a], gizmoAssets::arrowMesh, gizmoAssets::arrowCapsuleMesh);
        // When the axis also scales, its move arrow shifts outwards by ArrowOffset to leave room
        // for the scale arrow; otherwise it starts at the centre.
        mMove[a]->setTransform(look(unitAxis[a], secondAxis[a], scaling ? ArrowOffset : 0.0f));
        // This test is the mirror of the one above: without a move arrow on the same axis, the
        // scale arrow takes the long form.
        if (translation)
            setMeshes(mScale[a], gizmoAssets::scaleArrowMesh, gizmoAssets::scaleArrowCapsuleMesh);
        else
            setMeshes(mScale[a], gizmoAssets::longScaleArrowMesh, gizmoAssets::longScaleArrowCapsuleMesh);
    }
    for (int normal = 0; normal < 3; ++normal) {
        // The scale plane uses its own mesh only where a move plane can appear beside it, which
        // needs both in-plane axes to translate. For normal Z these are X and Y.
        const bool both = hasAxis(mAxes.translationAxes, axisBit[planeAxes[normal][0]])
                          && hasAxis(mAxes.translationAxes, axisBit[planeAxes[normal][1]]);
        mScalePlane[normal]->setMesh(namedMesh(both ? gizmoAssets::scalePlaneMesh : gizmoAssets::movePlaneMesh));
    }
    mDialer = mAxes.rotationAxes != Axes::None;
}

void GeneralTransformGizmo::setAxisSettings(TransformationAxes axes)
{
    mAxes = axes;
    updateAxisModels();
    showAllParts(true);
}

void GeneralTransformGizmo::setTranslationAxes(Axes axes)
{
    mAxes.translationAxes = axes;
    updateAxisModels();
    showAllParts(true);
}

void GeneralTransformGizmo::setRotationAxes(Axes axes)
{
    mAxes.rotationAxes = axes;
    updateAxisModels();
    showAllParts(true);
}

void GeneralTransformGizmo::setScalingAxes(Axes axes)
{
    mAxes.scalingAxes = axes;
    updateAxisModels();
    showAllParts(true);
}

void GeneralTransformGizmo::setCenterBehavior(GizmoCenterBehavior behavior)
{
    mCenterBehavior = behavior;
    // The centre does not depend on mAxes, so no other handle needs refreshing.
    mCenter->setVisible(behavior != GizmoCenterBehavior::Hidden);
}

void GeneralTransformGizmo::reset()
{
    // The stored turn and the drawn fill are zeroed together, so the next turn starts from an
    // empty dialer.
    mDialerValue = 0.0f;
    if (mDialerFill != nullptr)
        mDialerFill->technique()->set<_3d::DialerPass>("Percentage", Any(0.0f));
    TransformGizmo::reset();
}

void GeneralTransformGizmo::showAllParts(bool visible)
{
    // The base call goes first, so the per-handle choices below have the last word. Passing true
    // shows only what the axis settings permit.
    TransformGizmo::showAllParts(visible);
    mCenter->setVisible(visible && mCenterBehavior != GizmoCenterBehavior::Hidden);
    for (int a = 0; a < 3; ++a) {
        mMove[a]->setVisible(visible && hasAxis(mAxes.translationAxes, axisBit[a]));
        mScale[a]->setVisible(visible && hasAxis(mAxes.scalingAxes, axisBit[a]));
        mRotate[a]->setVisible(visible && hasAxis(mAxes.rotationAxes, axisBit[a]));
        const Axes first = axisBit[planeAxes[a][0]];
        const Axes second = axisBit[planeAxes[a][1]];
        // A plane handle needs both of its axes: with only X and Y enabled, just the plane with
        // normal Z appears.
        mMovePlane[a]->setVisible(visible && hasAxis(mAxes.translationAxes, first)
                                  && hasAxis(mAxes.translationAxes, second));
        mScalePlane[a]->setVisible(visible && hasAxis(mAxes.scalingAxes, first) && hasAxis(mAxes.scalingAxes, second));
    }
}

int GeneralTransformGizmo::indexIn(const std::array<GizmoPart*, 3>& handles, const GizmoPart* part)
{
    // The null test keeps a missing active object from matching an empty slot. Callers read -1 as
    // "not this kind of handle".
    for (int a = 0; a < 3; ++a)
        if (part != nullptr && handles[a] == part)
            return a;
    return -1;
}

glm::vec3 GeneralTransformGizmo::rootAxis(int axis) const
{
    // The columns carry the gizmo's scale, so they are normalised; drag steps along them then keep
    // their length.
    return glm::normalize(transform().rotationAndScale()[axis]);
}

bool GeneralTransformGizmo::snapping() const
{
    const bool turning = indexIn(mRotate, mActiveObject) >= 0
                         || (mActiveObject != nullptr && mActiveObject == mCenter
                             && mCenterBehavior == GizmoCenterBehavior::Rotate);
    if (!turning)
        return false;
    // The first column stands for the overall scale. Dividing by it makes the radius follow the
    // gizmo's size: at scale 2, a hit 3 units from the centre counts as 1.5.
    const float scale = glm::length(transform().rotationAndScale()[0]);
    return glm::length(transform().translation() - mLastHit) / scale < SnapRadius;
}

// Chooses the plane on which the active handle is dragged. Its basis holds two in-plane directions
// and the normal, and calculateGizmoTransform() relies on the same order of axes when it applies
// step.x and step.y.
void GeneralTransformGizmo::setGizmoPlane()
{
    const glm::vec3 a[3] = {rootAxis(0), rootAxis(1), rootAxis(2)};
    const _3d::Camera<float>* view = camera();
    // Without a camera the world axes stand in for the view axes.
    const glm::mat3 cameraAxes = view != nullptr ? glm::mat3_cast(view->rotation()) : glm::mat3(1.0f);
    glm::vec3 u;
    glm::vec3 v;
    glm::vec3 w;
    int axis = indexIn(mMove, mActiveObject);
    if (axis < 0)
        axis = indexIn(mScale, mActiveObject);
    int planeNormal = indexIn(mMovePlane, mActiveObject);
    if (planeNormal < 0)
        planeNormal = indexIn(mScalePlane, mActiveObject);
    // A rotation arc is dragged in the plane across its axis, so it shares the branch of the plane
    // handles.
    if (planeNormal < 0)
        planeNormal = indexIn(mRotate, mActiveObject);
    if (axis >= 0) {
        u = a[axis];
        // The plane contains the axis and faces the viewer as far as that allows. For axis X and
        // camera axis (0, 0, 1), v is (0, -1, 0) and w is (0, 0, -1).
        v = glm::normalize(glm::cross(u, cameraAxes[2]));
        w = glm::normalize(glm::cross(u, v));
    } else if (mActiveObject != nullptr && mActiveObject == mCenter) {
        // The centre belongs to no axis, so it is dragged in the plane spanned by the camera's
        // first two axes.
        u = cameraAxes[0];
        v = cameraAxes[1];
        w = cameraAxes[2];
    } else if (planeNormal >= 0) {
        u = a[planeAxes[planeNormal][0]];
        v = a[planeAxes[planeNormal][1]];
        w = a[planeNormal];
    } else {
        // No known handle is active: the drag is dropped and the previous plane and basis stay
        // untouched.
        mActiveObject = nullptr;
        return;
    }
    mPlaneBasis = glm::mat3(u, v, w);
    // These lengths are the reference for the lower limit in boundedScaleFactor(), so they are
    // taken once the handle is known and before it scales anything.
    for (int c = 0; c < 3; ++c)
        mDragStartScale[c] = glm::length(mGizmoTransform.rotationAndScale()[c]);
    mGizmoPlane.norm = glm::normalize(w);
    // The plane is the set of points p with dot(norm, p) = d, here passing through the gizmo's
    // centre.
    mGizmoPlane.d = glm::dot(mGizmoPlane.norm, transform().translation());
    // During a drag the dialer follows the active handle, replacing the general choice made in
    // updateAxisModels().
    mDialer = indexIn(mRotate, mActiveObject) >= 0
              || (mActiveObject == mCenter && mCenterBehavior == GizmoCenterBehavior::Rotate);
}

void GeneralTransformGizmo::rotateStep(const glm::vec3& hit)
{
    const glm::vec3 c = transform().translation();
    const glm::vec3 r0 = mLastHit - c;
    const glm::vec3 r1 = hit - c;
    const glm::vec3& n = mGizmoPlane.norm;
    // The signed angle from the last hit to this one, about the plane normal. Both arguments carry
    // the product of the two lengths, so the distance from the centre cancels out: with normal Z,
    // going from (1, 0, 0) to (0, 2, 0) gives atan2(2, 0), a quarter turn.
    const float angle = std::atan2(glm::dot(n, glm::cross(r0, r1)), glm::dot(r0, r1));
    // A quaternion holds half the angle, and the normal has to be of unit length, which
    // setGizmoPlane() ensures.
    const glm::quat q(std::cos(angle / 2.0f), n * std::sin(angle / 2.0f));
    // Multiplying from the left turns about the plane normal in outer coordinates and leaves the
    // column lengths, and so the scale, as they were.
    mGizmoTransform.setRotationAndScale(glm::mat3_cast(q) * mGizmoTransform.rotationAndScale());
    glm::mat3 rotation = mGizmoTransform.rotationAndScale();
    // The gizmo takes over only the direction of the result, so the object's scale is divided out
    // first.
    for (int i = 0; i < 3; ++i)
        rotation[i] = glm::normalize(rotation[i]);
    transform().setRotation(rotation);
    addDialerTurn(angle);
}

// Limits one scaling step so that no listed column shrinks below SmallestDragScale times its
// length at the start of the drag. The result can exceed the factor asked for, but is never below
// it when that factor is finite.
float GeneralTransformGizmo::boundedScaleFactor(float factor, std::initializer_list<int> columns) const
{
    // An infinite or undefined factor becomes 1, which leaves the scale alone.
    if (!std::isfinite(factor))
        return 1.0f;
    float bounded = std::max(factor, SmallestStepFactor);
    const glm::mat3 matrix = mGizmoTransform.rotationAndScale();
    for (const int column : columns) {
        const float length = glm::length(matrix[column]);
        const float floor = SmallestDragScale * mDragStartScale[column];
        // For a column of length 2 and a floor of 0.5, a factor of 0.1 is raised to 0.25. The
        // value only rises through the loop, so columns checked earlier still keep their limit.
        // Columns of zero length are passed over, as they cannot be divided by.
        if (length > 0.0f && length * bounded < floor)
            bounded = floor / length;
    }
    return bounded;
}

// Applies one drag step according to the active handle. Here step.x and step.y are the movement
// along the first two directions of the plane basis, and hit is the new point on the plane.
void GeneralTransformGizmo::calculateGizmoTransform(const glm::vec3& hit, const glm::vec2& step)
{
    const glm::vec3 c = transform().translation();
    const float dCur = glm::length(c - hit);
    const float dPrev = glm::length(c - mLastHit);
    const glm::vec3 a[3] = {rootAxis(0), rootAxis(1), rootAxis(2)};
    _3d::Transform<float>& t = mGizmoTransform;
    const auto scaleAll = [&t](float factor) {
        // A factor of exactly 1 skips the write, leaving the matrix untouched.
        if (factor != 1.0f)
            t.setRotationAndScale(t.rotationAndScale() * factor);
    };

    if (const int axis = indexIn(mMove, mActiveObject); axis >= 0) {
        moveTranslation(t, t.translation() + a[axis] * step.x);
        return;
    }
    if (mActiveObject != nullptr && mActiveObject == mCenter) {
        switch (mCenterBehavior) {
        case GizmoCenterBehavior::Translate:
            moveTranslation(t, t.translation() + (hit - mLastHit));
            return;
        case GizmoCenterBehavior::Scale: {
            // At the centre itself the factor has no value: the step is skipped.
            if (dCur == 0.0f)
                return;
            // The factor grows with the distance from the centre: from 4 to 5 it is 1.2. A fast
            // pull inwards from 5 to 1 gives -3, which would mirror the object, hence the bound.
            scaleAll(boundedScaleFactor(1.0f + (dCur - dPrev) / dCur, {0, 1, 2}));
            return;
        }
        case GizmoCenterBehavior::Rotate:
            rotateStep(hit);
            return;
        case GizmoCenterBehavior::Hidden:
            return;
        }
    }
    if (const int normal = indexIn(mMovePlane, mActiveObject); normal >= 0) {
        moveTranslation(t, t.translation() + a[planeAxes[normal][0]] * step.x);
        // The translation is read again here, so the second part of the step adds to the first.
        moveTranslation(t, t.translation() + a[planeAxes[normal][1]] * step.y);
        return;
    }
    if (indexIn(mRotate, mActiveObject) >= 0) {
        rotateStep(hit);
        return;
    }
    const auto scaleColumn = [&t](int column, float factor) {
        if (column == 0)
            t.scaleX(factor);
        else if (column == 1)
            t.scaleY(factor);
        else
            t.scaleZ(factor);
    };
    if (const int axis = indexIn(mScale, mActiveObject); axis >= 0) {
        if (dCur == 0.0f)
            return;
        // Uniform scaling passes all three columns to the bound, so the one nearest its limit
        // holds back the others and the proportions stay. Otherwise only the dragged axis is
        // limited. A step of 1 at distance 5 gives 1.2.
        if (mUniformScaling)
            scaleAll(boundedScaleFactor(1.0f + step.x / dCur, {0, 1, 2}));
        else
            scaleColumn(axis, boundedScaleFactor(1.0f + step.x / dCur, {axis}));
        return;
    }
    if (const int normal = indexIn(mScalePlane, mActiveObject); normal >= 0) {
        if (dCur != 0.0f && mUniformScaling) {
            // Uniform scaling needs a single factor, so it uses the change of distance instead of
            // the two separate steps.
            scaleAll(boundedScaleFactor(1.0f + (dCur - dPrev) / dCur, {0, 1, 2}));
        } else if (dCur != 0.0f) {
            const int first = planeAxes[normal][0];
            const int second = planeAxes[normal][1];
            // Each axis takes its own part of the step over the same distance: a step of (1, 2) at
            // distance 10 gives 1.1 and 1.2.
            scaleColumn(first, boundedScaleFactor(1.0f + step.x / dCur, {first}));
            scaleColumn(second, boundedScaleFactor(1.0f + step.y / dCur, {second}));
        }
        return;
    }
    // Reached when the active object is none of the handles above, for instance when it is null.
    reportAssertion("false");
}

} // namespace tarn::app
