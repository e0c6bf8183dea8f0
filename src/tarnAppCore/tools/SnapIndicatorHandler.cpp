/*
 * Draws, for a snapped axis, a translucent framed rectangle in the plane where the dragged and the
 * target box meet, plus a small cube at a box centre that takes part. show puts the hidden models
 * into the gizmo layer and hide takes them out; in between, updateIndicators shows or hides them
 * axis by axis from the search result. Meshes are edited in place and announce a change only when
 * their values differ, so a move that alters nothing causes no mesh update.
 */
#include "tarnAppCore/tools/SnapIndicatorHandler.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/Any.h"
#include "render/scene/techniques/GeneralTechnique.h"
#include "render/scene/techniques/OverlayPasses.h"
#include "render/scene/techniques/PickPasses.h"
#include "render/view/GraphicsLayer.h"
#include "tarnAppCore/gizmos/GizmoScene.h"

namespace tarn::app {

namespace {

constexpr float HalfPi = 1.5707963267948966f;

const std::array<glm::vec4, 3> AxisQuadColors{glm::vec4(0.0f, 1.0f, 0.0f, 0.3f), glm::vec4(0.0f, 0.0f, 1.0f, 0.3f),
                                              glm::vec4(1.0f, 0.0f, 0.0f, 0.3f)};
const std::array<glm::vec4, 3> AxisCubeColors{glm::vec4(0.0f, 1.0f, 0.0f, 1.0f), glm::vec4(0.0f, 0.0f, 1.0f, 1.0f),
                                              glm::vec4(1.0f, 0.0f, 0.0f, 1.0f)};

// The quad's width and height axes in the world for the quad of each axis.
constexpr std::array<int, 3> WidthAxis{2, 0, 0};
// The quad of x lies across x, so its width runs along z and its height along y; these tables must
// agree with the turns set in the constructor.
constexpr std::array<int, 3> HeightAxis{1, 2, 1};

bool approximately(float a, float b)
{
    // The tolerance grows with the values but never falls below 0.001: near 200 it is 0.2, near 0
    // it is 0.001.
    return a == b || std::abs(a - b) < 0.001f * std::max({std::abs(a), std::abs(b), 1.0f});
}

std::unique_ptr<BoxIndicator> makeCube(const glm::vec4& color)
{
    auto cube = std::make_unique<BoxIndicator>();
    auto technique = std::make_shared<_3d::GeneralTechnique<_3d::GizmoPass, _3d::PickPass>>();
    technique->set<_3d::GizmoPass>("Color", Any(color));
    cube->model->setTechnique(technique);
    return cube;
}

void moveModel(_3d::Model<float>& model, const glm::vec3& at)
{
    // The transform announces a change only when the value differs.
    model.transform().setTranslation(at);
}

} // namespace

SnapIndicatorHandler::SnapIndicatorHandler(GizmoScene* scene) : mScene(scene)
{
    // The quad mesh faces +z, so a quarter turn about y makes it face along x and one about x
    // makes it face along y; z needs none.
    const std::array<glm::vec3, 3> turns{glm::vec3(0.0f, HalfPi, 0.0f), glm::vec3(HalfPi, 0.0f, 0.0f), glm::vec3(0.0f)};
    for (std::size_t axis = 0; axis < 3; ++axis) {
        mQuads[axis] = std::make_unique<QuadLineIndicator>(AxisQuadColors[axis]);
        mQuads[axis]->quadModel->transform().setRotationEuler(turns[axis]);
        mTargetCenters[axis] = makeCube(AxisCubeColors[axis]);
        mDraggedCenters[axis] = makeCube(AxisCubeColors[axis]);
    }
}

SnapIndicatorHandler::~SnapIndicatorHandler()
{
    // The models must leave the layer before the members delete them, so the scene has to outlive
    // this handler while the indicators are shown.
    hide();
}

template <typename F>
void SnapIndicatorHandler::forEachModel(F&& f)
{
    for (std::size_t axis = 0; axis < 3; ++axis) {
        f(*mQuads[axis]->quadModel);
        f(*mQuads[axis]->lineModel);
        f(*mTargetCenters[axis]->model);
        f(*mDraggedCenters[axis]->model);
    }
}

void SnapIndicatorHandler::show()
{
    _3d::GraphicsLayer* layer = mScene != nullptr ? mScene->gizmoGraphicsLayer() : nullptr;
    // A second call would add the models twice. Without a layer mShown stays false, so a later
    // call can still succeed.
    if (mShown || layer == nullptr)
        return;
    forEachModel([layer](_3d::Model<float>& model) {
        layer->add(&model, 0);
        model.setVisible(false);
    });
    mShown = true;
}

void SnapIndicatorHandler::hide()
{
    if (!mShown)
        return;
    mShown = false;
    _3d::GraphicsLayer* layer = mScene != nullptr ? mScene->gizmoGraphicsLayer() : nullptr;
    forEachModel([layer](_3d::Model<float>& model) {
        model.setVisible(false);
        if (layer != nullptr)
            layer->remove(&model, 0);
    });
}

void SnapIndicatorHandler::setIndicatorSizeMult(float multiplier)
{
    // Cubes already placed keep their size until the next updateIndicators.
    mBoxSize = BaseBoxSize * multiplier;
}

void SnapIndicatorHandler::updateIndicators(const snap::SnapResult& result, const glm::vec3& center, bool snapX,
                                            bool snapY, bool snapZ)
{
    const std::array<bool, 3> snapped{snapX, snapY, snapZ};
    for (int axis : {0, 2, 1}) {
        if (!snapped[std::size_t(axis)]) {
            hideAxis(axis);
            continue;
        }
        updateQuad(axis, result, center);
    }
}

void SnapIndicatorHandler::hideAxis(int axis)
{
    mQuads[std::size_t(axis)]->setVisible(false);
    mTargetCenters[std::size_t(axis)]->model->setVisible(false);
    mDraggedCenters[std::size_t(axis)]->model->setVisible(false);
}

void SnapIndicatorHandler::getMinMax(const snap::EdgeData& edge, glm::vec3& min, glm::vec3& max)
{
    if (edge.isCenter && edge.data != nullptr) {
        min = max = edge.data->box.center();
        return;
    }
    min = glm::min(edge.segment.first, edge.segment.second);
    max = glm::max(edge.segment.first, edge.segment.second);
}

void SnapIndicatorHandler::getDraggedMinMax(const snap::EdgeData& edge, const glm::vec3& center, glm::vec3& min,
                                            glm::vec3& max)
{
    // Dragged segments are stored relative to the selection's centre while target segments are
    // already in the world, so only this side needs the shift.
    min = glm::min(edge.segment.first, edge.segment.second) + center;
    max = glm::max(edge.segment.first, edge.segment.second) + center;
}

void SnapIndicatorHandler::updateQuad(int axis, const snap::SnapResult& result, const glm::vec3& center)
{
    const std::size_t a = std::size_t(axis);
    const snap::EdgeData* target = result.targetEdge[a];
    const snap::EdgeData* dragged = result.draggedEdge[a];
    if (target == nullptr || dragged == nullptr || target->data == nullptr || dragged->data == nullptr) {
        hideAxis(axis);
        return;
    }
    glm::vec3 low;
    glm::vec3 high;
    getMinMax(*target, low, high);
    glm::vec3 draggedLow;
    glm::vec3 draggedHigh;
    getDraggedMinMax(*dragged, center, draggedLow, draggedHigh);
    // The plane starts at the dragged high side and moves to a target side only if the dragged low
    // side meets it. Against a target of 10 to 40, a dragged 10 to 30 gives plane 10 from its low
    // side, and a dragged 0 to 10 gives 10 from its high side.
    const float f = draggedLow[axis];
    float plane = draggedHigh[axis];
    if (approximately(f, low[axis]))
        plane = low[axis];
    else if (approximately(f, high[axis]))
        plane = high[axis];

    // Both boxes: the dragged one with its centre at the given centre.
    const AABBox3T<float>& draggedBox = dragged->data->box;
    const glm::vec3 half = (draggedBox.max - draggedBox.min) * 0.5f;
    // The rectangle reaches over both boxes. With a target of 0 to 20 along w and a dragged half
    // size of 5 around 50, the span is 0 to 55, so the width is 55 and the middle 27.5.
    AABBox3T<float> span = target->data->box;
    span.extend(center - half);
    span.extend(center + half);

    const int w = WidthAxis[a];
    const int h = HeightAxis[a];
    QuadLineIndicator& quad = *mQuads[a];
    const float width = span.max[w] - span.min[w];
    const float height = span.max[h] - span.min[h];
    if (quad.quadMesh->mWidth != width || quad.quadMesh->mHeight != height) {
        quad.quadMesh->mWidth = width;
        quad.quadMesh->mHeight = height;
        // The size fields are written directly, so the bounds and the change notice have to be
        // handled by hand.
        quad.quadMesh->invalidateBounds();
        quad.quadMesh->changed(quad.quadMesh.get());
    }
    glm::vec3 at;
    at[axis] = plane;
    at[w] = (span.min[w] + span.max[w]) * 0.5f;
    at[h] = (span.min[h] + span.max[h]) * 0.5f;
    moveModel(*quad.quadModel, at);

    const auto corner = [&](bool maxW, bool maxH) {
        glm::vec3 p;
        p[axis] = plane;
        p[w] = maxW ? span.max[w] : span.min[w];
        p[h] = maxH ? span.max[h] : span.min[h];
        return p;
    };
    const glm::vec3 c00 = corner(false, false);
    const glm::vec3 c10 = corner(true, false);
    const glm::vec3 c11 = corner(true, true);
    const glm::vec3 c01 = corner(false, true);
    // The line mesh reads points in pairs, so each corner appears twice to close the frame with
    // four segments.
    const std::vector<glm::vec3> frame{c00, c10, c10, c11, c11, c01, c01, c00};
    if (quad.lineMesh->mPoints != frame) {
        quad.lineMesh->mPoints = frame;
        quad.lineMesh->invalidateBounds();
        quad.lineMesh->changed(quad.lineMesh.get());
    }
    quad.setVisible(true);

    updateEdgeCenter(*mTargetCenters[a], target);
    updateDragCenter(*mDraggedCenters[a], dragged, center);
}

void SnapIndicatorHandler::placeCube(BoxIndicator& cube, const glm::vec3& at, float size)
{
    moveModel(*cube.model, at);
    _3d::BoxMesh<float>& mesh = *cube.mesh;
    if (mesh.mWidth != size || mesh.mHeight != size || mesh.mDepth != size) {
        mesh.mWidth = size;
        mesh.mHeight = size;
        mesh.mDepth = size;
        mesh.invalidateBounds();
        mesh.changed(&mesh);
    }
    cube.model->setVisible(true);
}

void SnapIndicatorHandler::updateEdgeCenter(BoxIndicator& cube, const snap::EdgeData* target)
{
    // A cube marks a centre only: when a side of one box meets the centre of the other, just one
    // cube shows.
    if (target == nullptr || !target->isCenter || target->data == nullptr) {
        cube.model->setVisible(false);
        return;
    }
    placeCube(cube, target->data->box.center(), mBoxSize);
}

void SnapIndicatorHandler::updateDragCenter(BoxIndicator& cube, const snap::EdgeData* dragged, const glm::vec3& center)
{
    if (dragged == nullptr || !dragged->isCenter || dragged->data == nullptr) {
        cube.model->setVisible(false);
        return;
    }
    // The dragged box is relative, so the centre is added to reach its world position.
    placeCube(cube, center + dragged->data->box.center(), mBoxSize);
}

} // namespace tarn::app
