/*
 * Draws a box with a grid of pivot points at its corners, edge middles, face middles and centre,
 * and lets the user pick one of them. updatePivotBox places the points; a click on a point goes
 * through setSelectedPivot, which recolours, resizes and announces the choice. Between activate
 * and deactivate, mouse moves fade the other points in near the cursor, while camera and transform
 * changes resize only the selected one. The points are children of the box, so each size set on
 * them has to undo the box's own scaling.
 */
#include "tarnAppCore/gizmos/PivotBox.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "core/Any.h"
#include "core/Assert.h"
#include "render/scene/PickResult.h"
#include "render/scene/cameras/Camera.h"
#include "render/scene/meshes/BoxMeshes.h"
#include "render/scene/meshes/SphereMesh.h"
#include "render/scene/params/MaterialPassParams.h"
#include "render/scene/techniques/GeneralTechnique.h"
#include "render/scene/techniques/LinePasses.h"
#include "render/scene/techniques/OverlayPasses.h"
#include "render/scene/techniques/PickPasses.h"
#include "render/view/GraphicsLayer.h"

namespace tarn::app {

namespace {

using PointTechnique = _3d::GeneralTechnique<_3d::PivotPass, _3d::PickPass>;
using BoxTechnique = _3d::GeneralTechnique<_3d::CageBackPass, _3d::CagePass>;

// A flattened axis has length 0; it gets a tiny finite factor here, where the plain inverse would
// put an infinity into the point's transform.
float guardedInverse(float length)
{
    return length == 0.0f ? 1e-4f : 1.0f / length;
}

} // namespace

const glm::vec4 PivotBox::PivotColor{0.18f, 0.4f, 0.7f, 1.0f};
const glm::vec4 PivotBox::PivotHighlightColor{0.88f, 1.1f, 1.4f, 1.7f};
const glm::vec4 PivotBox::BoxColor{0.18f, 0.4f, 0.7f, 0.2f};

PivotBox::PivotBox()
    : mPivotMesh(std::make_shared<_3d::SphereMesh<float>>(1.0f, 16)),
      mBoxMesh(std::make_shared<_3d::BoxGridMesh<float>>(AABBox3T<float>()))
{
    for (int i = 0; i < PivotCount; ++i) {
        auto* point = new _3d::Model<float>(nullptr, mPivotMesh, nullptr);
        point->setTechnique(std::make_shared<PointTechnique>());
        point->setVisible(false);
        point->pickHandler().mouseClick.connect<&PivotBox::onPivotMouseClick>(this);
        setPivotColor(*point, PivotColor);
        point->setParent(this);
        mPivots[std::size_t(i)] = point;
    }
    setMesh(mBoxMesh);
    auto box = std::make_shared<BoxTechnique>();
    box->set<_3d::CagePass>("Color", Any(BoxColor));
    box->set<_3d::CagePass>("LineWidth", Any(BoxLineWidth));
    setTechnique(box);
    setVisible(false);
}

PivotBox::~PivotBox()
{
    if (mActive)
        deactivate();
}

void PivotBox::setPivotColor(_3d::Model<float>& point, const glm::vec4& color)
{
    point.technique()->set<_3d::PivotPass>("Color", Any(color));
}

glm::vec4 PivotBox::pivotColor(const _3d::Model<float>& point)
{
    for (const auto& block : point.technique()->params().passParams())
        if (auto* colour = dynamic_cast<const _3d::ColorOnlyPassParams*>(block.get()))
            return colour->color();
    return glm::vec4(0.0f);
}

// Multiplying a point's scaling by this cancels what it inherits from the box: with the box scaled
// by (2, 1, 1) the point gets (0.5, 1, 1) and stays round.
glm::vec3 PivotBox::inverseAxisLengths() const
{
    const glm::vec3 lengths = transform().scaling();
    return {guardedInverse(lengths.x), guardedInverse(lengths.y), guardedInverse(lengths.z)};
}

// Takes the size from where the point stands in the world, so points at different depths look
// equally large. With fallback set, a NaN is reported and the size at the world origin is tried
// instead; without it, the NaN is returned as it is.
float PivotBox::pointScale(int index, bool fallback) const
{
    float scale = getUIScaleFactorFor(mPivots[std::size_t(index)]->absoluteTransform().translation()) * PointScale;
    if (fallback && std::isnan(scale)) {
        reportAssertion("false", "UI scale factor for pivot point is invalid, falling back to avoid NaN value");
        scale = getUIScaleFactorFor(glm::vec3(0.0f)) * PointScale;
    }
    return scale;
}

void PivotBox::setSelectedPivot(int index)
{
    if (!TARN_ASSERT(index >= 0 && index < PivotCount, "The pivot index lies outside 0 to 26"))
        return;
    // The old point loses its highlight before the new one gets it; in the other order, selecting
    // the same point again would leave it in the plain colour.
    setPivotColor(*mPivots[std::size_t(mSelectedPivot)], PivotColor);
    mSelectedPivot = index;
    const float u = pointScale(index, true);
    _3d::Model<float>& point = *mPivots[std::size_t(index)];
    setPivotColor(point, PivotHighlightColor);
    point.setVisible(true);
    scalePoint(point, u * inverseAxisLengths());
    mSelectedPivotChanged(*this);
}

// Undoes the numbering 9 * x + 3 * y + z that extractPivots uses, each part being 0 for the
// minimum, 1 for the middle and 2 for the maximum: 14 gives (1, 1, 2).
glm::ivec3 PivotBox::selectedPivotIndex() const
{
    return {mSelectedPivot / 9 % 3, mSelectedPivot / 3 % 3, mSelectedPivot % 3};
}

_3d::Transform<float> PivotBox::pivotTransform() const
{
    _3d::Transform<float> result(mPivots[std::size_t(mSelectedPivot)]->transform());
    // The point's scaling only serves its size on screen, so it is dropped from the result.
    result.setScaling(glm::vec3(1.0f));
    return result;
}

_3d::Transform<float> PivotBox::absolutePivotTransform() const
{
    _3d::Transform<float> result = mPivots[std::size_t(mSelectedPivot)]->absoluteTransform();
    result.setScaling(glm::vec3(1.0f));
    return result;
}

AABBox3T<float> PivotBox::boundingBox() const
{
    return mBoxMesh->aabb();
}

void PivotBox::activate()
{
    if (!TARN_ASSERT(!mActive, ""))
        return;
    // The layer is remembered so that deactivate() disconnects from the one connected here,
    // whatever the scene returns by then.
    mActiveLayer = graphicsLayer();
    if (mActiveLayer != nullptr) {
        mActiveLayer->pickHandler().mouseHoverMove.connect<&PivotBox::onGlobalMouseMove>(this);
        // Wheel events share the hover handler, so the fade is worked out again without a mouse
        // move.
        mActiveLayer->pickHandler().mouseWheel.connect<&PivotBox::onGlobalMouseMove>(this);
        mActiveLayer->pickHandler().mouseLeave.connect<&PivotBox::onGlobalMouseLeave>(this);
    }
    transformChanged.connect<&PivotBox::onTransformChanged>(this);
    connectCamera(true);
    setSelectedPivot(CenterPivot);
    setVisible(true);
    mActive = true;
}

void PivotBox::deactivate()
{
    if (!TARN_ASSERT(mActive, ""))
        return;
    setVisible(false);
    setSelectedPivot(CenterPivot);
    if (mActiveLayer != nullptr) {
        mActiveLayer->pickHandler().mouseHoverMove.disconnect<&PivotBox::onGlobalMouseMove>(this);
        mActiveLayer->pickHandler().mouseWheel.disconnect<&PivotBox::onGlobalMouseMove>(this);
        mActiveLayer->pickHandler().mouseLeave.disconnect<&PivotBox::onGlobalMouseLeave>(this);
        mActiveLayer.clear();
    }
    transformChanged.disconnect<&PivotBox::onTransformChanged>(this);
    connectCamera(false);
    mActive = false;
}

void PivotBox::show()
{
    if (!mActive)
        return;
    setVisible(true);
    _3d::Model<float>& point = *mPivots[std::size_t(mSelectedPivot)];
    setPivotColor(point, PivotHighlightColor);
    point.setVisible(true);
    scalePoint(point, inverseAxisLengths());
}

// Leaves the connections and the selection in place, so show() can bring the selected point back
// without a new activate().
void PivotBox::hide()
{
    if (!mActive)
        return;
    setVisible(false);
    for (_3d::Model<float>* point : mPivots)
        point->setVisible(false);
}

void PivotBox::updatePivotBox(const AABBox3T<float>& box)
{
    // The bounds are taken as they stand in the box's own frame, so an earlier rotation, scaling
    // or shift is cleared first.
    transform().setRotationAndScale(glm::mat3(1.0f));
    transform().setTranslation(glm::vec3(0.0f));
    const AABBox3T<float>& stored = mBoxMesh->mBox;
    const bool differs = stored.min.x != box.min.x || stored.min.y != box.min.y || stored.min.z != box.min.z
                         || stored.max.x != box.max.x || stored.max.y != box.max.y || stored.max.z != box.max.z;
    // The mesh is told to renew itself only when one of the six bounds changed.
    if (differs) {
        mBoxMesh->mBox = box;
        mBoxMesh->invalidateBounds();
        mBoxMesh->changed(mBoxMesh.get());
    }
    if (box.isProper()) {
        setVisible(true);
        extractPivots(box);
    } else {
        setVisible(false);
    }
}

void PivotBox::extractPivots(const AABBox3T<float>& box)
{
    const glm::vec3 middle = (box.min + box.max) / 2.0f;
    const glm::vec3 stops[3] = {box.min, middle, box.max};
    for (int ix = 0; ix < 3; ++ix)
        for (int iy = 0; iy < 3; ++iy)
            for (int iz = 0; iz < 3; ++iz) {
                _3d::Model<float>& point = *mPivots[std::size_t(9 * ix + 3 * iy + iz)];
                // Works on a copy of the current transform so that the point keeps its rotation
                // and scaling and only moves.
                _3d::Transform<float> placed = point.transform();
                placed.setTranslation(glm::vec3(stops[ix].x, stops[iy].y, stops[iz].z));
                point.setTransform(placed);
            }
    // Its size on screen follows from where it now stands.
    rescaleSelectedPivot();
    mPivotsUpdated(*this);
}

void PivotBox::onPivotMouseClick(_3d::PickEvent<float>& event)
{
    for (int i = 0; i < PivotCount; ++i) {
        if (mPivots[std::size_t(i)] == event.result.model) {
            setSelectedPivot(i);
            return;
        }
    }
}

// Points within the inner pixel distance of the cursor have full size, those at or beyond the
// outer one are hidden, and the size falls linearly between: with limits of 100 and 200 pixels, a
// point 150 away gets f = 0.5. Both limits grow with the larger viewport side.
void PivotBox::onGlobalMouseMove(_3d::PickEvent<float>& event)
{
    const _3d::Camera<float>* view = camera();
    if (view == nullptr)
        return;
    const _3d::ViewportRect& viewport = view->viewportRect();
    const float larger = std::max(viewport.width, viewport.height);
    const float inner = mMinFadeDistance * larger;
    const float outer = mMaxFadeDistance * larger;
    const glm::vec3 inverse = inverseAxisLengths();
    const float distance = glm::length(view->position() - boundingBox().center());
    const float radius = boundingSphere().radius;
    // Beyond ten bounding radii only the selected point stays: with a radius of 2, the others
    // vanish once the distance exceeds 20.
    const bool far = distance > 10.0f * radius;
    for (int i = 0; i < PivotCount; ++i) {
        _3d::Model<float>& point = *mPivots[std::size_t(i)];
        const float u = pointScale(i, false);
        // The selected point skips both the distance test and the fade, and keeps its highlight
        // colour.
        if (i == mSelectedPivot) {
            point.setVisible(true);
            scalePoint(point, u * inverse);
            continue;
        }
        if (far) {
            point.setVisible(false);
            continue;
        }
        const glm::vec3 onScreen = view->project(point.absoluteTransform().translation(), viewport.vector());
        const float p = glm::length(glm::vec2(onScreen.x - event.x, onScreen.y - event.y));
        // Equal limits would divide by zero, so they give a hard edge instead: full size up to the
        // limit, hidden past it.
        const float f = outer == inner ? (p <= inner ? 1.0f : 0.0f) : std::clamp((outer - p) / (outer - inner), 0.0f, 1.0f);
        // Written as a negation so that a NaN, which fails every comparison, hides the point too.
        if (!(f > 0.0f)) {
            point.setVisible(false);
            continue;
        }
        point.setVisible(true);
        scalePoint(point, f * u * inverse);
        setPivotColor(point, event.result.model == &point ? PivotHighlightColor : PivotColor);
    }
}

void PivotBox::onGlobalMouseLeave()
{
    for (int i = 0; i < PivotCount; ++i)
        if (i != mSelectedPivot)
            mPivots[std::size_t(i)]->setVisible(false);
}

void PivotBox::onTransformChanged(_3d::Model<float>*)
{
    rescaleSelectedPivot();
}

void PivotBox::onUpdateCamera(_3d::Camera<float>*)
{
    rescaleSelectedPivot();
}

// Needed after anything that alters the point's depth, the camera or the box's scaling, since the
// size set earlier was worked out from those. Other points are resized at the next mouse move.
void PivotBox::rescaleSelectedPivot()
{
    if (mSelectedPivot < 0 || mSelectedPivot >= PivotCount)
        return;
    const float u = pointScale(mSelectedPivot, true);
    scalePoint(*mPivots[std::size_t(mSelectedPivot)], u * inverseAxisLengths());
}

void PivotBox::scalePoint(_3d::Model<float>& point, const glm::vec3& scaling)
{
    _3d::Transform<float> scaled = point.transform();
    scaled.setScaling(scaling);
    point.setTransform(scaled);
}

void PivotBox::connectCamera(bool connect)
{
    // Disconnecting uses the camera stored at connection, because the scene may hand out a
    // different one by then. If there was none, nothing was connected and nothing is undone.
    _3d::Camera<float>* view = connect ? camera() : mActiveCamera;
    if (view == nullptr)
        return;
    followCamera<&PivotBox::onUpdateCamera>(*view, this, connect);
    mActiveCamera = connect ? view : nullptr;
}

} // namespace tarn::app
