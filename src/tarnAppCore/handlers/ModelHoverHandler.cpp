/*
 * Turns the graphics layer's pointer events into picks and draws box, arrow and triangle
 * indicators for them. Hover and click events go through updatePicking, which settles the picked
 * model, applies the query filter and moves the indicators; the handlers then emit this class's
 * own signals, and an accepted click also becomes the last pick. The stored boxes and the last
 * pick share one deleted-signal connection scheme, kept by watch and unwatch. Set the mode first,
 * then start(), which builds what that mode needs, and stop(), which releases it; the last pick
 * survives stop() but not a mode change.
 */
#include "tarnAppCore/handlers/ModelHoverHandler.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "core/Any.h"
#include "render/scene/AssetManager.h"
#include "render/scene/images/Image.h"
#include "render/scene/techniques/TechniqueCatalogue.h"
#include "render/view/GraphicsLayer.h"
#include "tarnAppCore/handlers/PickingContext.h"
#include "tarnAppCore/handlers/SelectionHandler.h"
#include "tarnAppCore/project/ProjectBase.h"
#include "tarnAppCore/project/ProjectObject.h"

namespace tarn::app {

namespace {

using Model = _3d::Model<float>;

constexpr const char* ArrowMeshName = "GizmoHandler_arrowMesh";
const glm::vec4 BoxColor(1.0f, 1.0f, 1.0f, 0.7f);
const glm::vec4 ArrowColor(0.0f, 1.0f, 0.0f, 1.0f);
const glm::vec4 SurfaceColor(1.0f, 0.0f, 0.0f, 1.0f);
// The surface indicator floats this far above the picked face (mm).
constexpr float SurfaceLift = 0.01f;
// Absolute bounding boxes of the object with its descendants.
constexpr unsigned BoxWithChildren = 3;

// Sets the colour on every pass block that has one and takes the pick passes out, so that the
// indicator is never picked itself.
void prepareIndicatorTechnique(Model& model, const glm::vec4& color, bool pickable)
{
    const std::shared_ptr<_3d::RenderTechnique>& technique = model.technique();
    if (!technique)
        return;
    technique->params().offer("Color", Any(color));
    if (pickable)
        return;
    // The changed signal goes out once, after the loop, and only if a pick pass was really
    // switched off.
    bool switched = false;
    for (auto& [pass, enabled] : technique->passes()) {
        if (enabled && pass->hasType(_3d::PassType::Pick)) {
            enabled = false;
            switched = true;
        }
    }
    if (switched)
        technique->changed(technique.get());
}

// Writes only when the value differs, so hovering over the same spot does not touch the transform
// again. The comparison is exact, with no tolerance.
void setTranslation(Model& model, const glm::vec3& translation)
{
    if (model.transform().translation() != translation)
        model.transform().setTranslation(translation);
}

void setRotation(Model& model, const glm::mat3& rotation)
{
    if (model.transform().rotation() != rotation)
        model.transform().setRotation(rotation);
}

// True only when the model, its mesh and the mesh's graph all exist; callers rely on it before
// they dereference the graph.
bool graphMeshOf(const Model* model)
{
    return model != nullptr && model->mesh() && model->mesh()->graph() != nullptr;
}

// Works on type bits: any bit other than Reference or Object disqualifies the object, even when
// one of those two is set as well. A type with no bits set passes.
bool editableKind(const ProjectObject& object)
{
    const auto allowed = std::uint64_t(ProjectObjectType::Reference) | std::uint64_t(ProjectObjectType::Object);
    return (std::uint64_t(object.objectType()) & ~allowed) == 0;
}

} // namespace

ModelHoverHandler::ModelHoverHandler() : ModelHoverHandler(PickingContext::current()) {}

ModelHoverHandler::ModelHoverHandler(const PickingContext& context) : mContext(context) {}

ModelHoverHandler::~ModelHoverHandler()
{
    // Does the releasing part of stop(), but the indicators below go whatever
    // mHideIndicatorsAfterPick says. Listening ends first, so no pointer event arrives while the
    // state is taken apart.
    if (mRunning) {
        connectLayer(false);
        if (mContext.selection != nullptr)
            mContext.selection->setPaused(this, false);
    }
    // A model can be held by the boxes, by the last pick or by both. Dropping both holders lets
    // unwatch disconnect from each model.
    clearObjectsBoundingBoxes();
    setLastPickResult(Result());
    destroyIndicators();
}

void ModelHoverHandler::start()
{
    if (mRunning)
        return;
    mRunning = true;
    preparePickingMode(mPickingMode);
    // In whole-object mode the selection handler keeps working alongside this one; in the other
    // modes a click is meant for a side or a face, so selection is paused with this handler as the
    // owner of the pause.
    if (mPickingMode != PickingMode::WholeObject && mContext.selection != nullptr)
        mContext.selection->setPaused(this, true);
    connectLayer(true);
}

void ModelHoverHandler::stop()
{
    if (!mRunning)
        return;
    mRunning = false;
    // Lifted without looking at the mode, so it also runs after a whole-object session that never
    // paused anything.
    if (mContext.selection != nullptr)
        mContext.selection->setPaused(this, false);
    connectLayer(false);
    // Has to come after connectLayer(false) has ended the hover events, because it clears the
    // boxes that updatePicking searches.
    stopPickingMode(mHideIndicatorsAfterPick);
}

void ModelHoverHandler::connectLayer(bool connect)
{
    if (connect) {
        _3d::GraphicsLayer* layer = mContext.graphicsLayer();
        if (layer == nullptr)
            return;
        // Remembered so that the disconnect goes to the same layer even if the context hands out
        // another one later. Without a layer nothing is connected, and the later disconnect finds
        // null and returns.
        mConnectedLayer = layer;
        _3d::PickHandler<float>& handler = layer->pickHandler();
        handler.mouseClick.connect<&ModelHoverHandler::onMouseClickHandle>(this);
        handler.mouseHoverEnter.connect<&ModelHoverHandler::onMouseHoverEnter>(this);
        handler.mouseHoverLeave.connect<&ModelHoverHandler::onMouseHoverLeave>(this);
        handler.mouseHoverMove.connect<&ModelHoverHandler::onMouseHoverMove>(this);
        handler.mouseEnter.connect<&ModelHoverHandler::onMouseEnter>(this);
        handler.mouseLeave.connect<&ModelHoverHandler::onMouseLeave>(this);
        return;
    }
    // Only the layer that was connected, and only while it still is the program's.
    _3d::GraphicsLayer* layer = mConnectedLayer;
    mConnectedLayer = nullptr;
    // The stored pointer is only compared here, not dereferenced, because a layer that is no
    // longer the current one may already be gone.
    if (layer == nullptr || layer != mContext.graphicsLayer())
        return;
    _3d::PickHandler<float>& handler = layer->pickHandler();
    handler.mouseClick.disconnect<&ModelHoverHandler::onMouseClickHandle>(this);
    handler.mouseHoverEnter.disconnect<&ModelHoverHandler::onMouseHoverEnter>(this);
    handler.mouseHoverLeave.disconnect<&ModelHoverHandler::onMouseHoverLeave>(this);
    handler.mouseHoverMove.disconnect<&ModelHoverHandler::onMouseHoverMove>(this);
    handler.mouseEnter.disconnect<&ModelHoverHandler::onMouseEnter>(this);
    handler.mouseLeave.disconnect<&ModelHoverHandler::onMouseLeave>(this);
}

// Whole-object mode needs no indicators or boxes. The create methods return early when an
// indicator still exists, so those left standing by an earlier stop() are reused.
void ModelHoverHandler::preparePickingMode(PickingMode mode)
{
    if (mode == PickingMode::Face) {
        createSurfaceIndicator();
        createArrowIndicator();
    } else if (mode == PickingMode::BoundingBox) {
        collectObjectsBoundingBoxes();
        createBoxIndicator();
        createArrowIndicator();
    }
    // Shows the previous pick straight away, before the pointer moves. In box mode this needs the
    // boxes collected above, since the indicators are placed by looking the model up in them.
    updatePickingModeIndicators(mLastPickResult);
}

void ModelHoverHandler::stopPickingMode(bool removeIndicators)
{
    if (mPickingMode == PickingMode::Face) {
        if (removeIndicators) {
            destroySurfaceIndicator();
            destroyArrowIndicator();
        }
    } else if (mPickingMode == PickingMode::BoundingBox) {
        if (removeIndicators) {
            destroyBoxIndicator();
            destroyArrowIndicator();
        }
        // The boxes go even when the indicators stay: they are a snapshot, and the next start
        // collects them anew.
        clearObjectsBoundingBoxes();
    }
}

void ModelHoverHandler::setPickingMode(PickingMode mode)
{
    if (mode == mPickingMode)
        return;
    // Must run before mPickingMode is changed, because it reads the old mode to know which
    // indicators to destroy.
    stopPickingMode(true);
    setLastPickResult(Result());
    mPickingMode = mode;
}

void ModelHoverHandler::reset()
{
    destroyIndicators();
    clearObjectsBoundingBoxes();
    // The filter's exclusions are dropped here only; stop() and a change of mode keep them.
    mQueryFilter.clearExcludedObjects();
    setLastPickResult(Result());
}

void ModelHoverHandler::collectObjectsBoundingBoxes()
{
    clearObjectsBoundingBoxes();
    ProjectBase* project = mContext.activeProject();
    if (project == nullptr)
        return;
    const auto visit = [this](ProjectObject* object) {
        if (!editableKind(*object) || !graphMeshOf(object))
            return;
        // The box is computed once, here. An object that moves or is resized while picking runs
        // keeps this box until the next collection.
        mObjectBoxes.push_back({object, object->absoluteBoundingBox(BoxWithChildren)});
        watch(object);
    };
    project->for_self_and_each(visit);
}

void ModelHoverHandler::clearObjectsBoundingBoxes()
{
    // The list is moved out before the loop because unwatch keeps the connection of any model
    // still found in mObjectBoxes. Looping over the member itself would leave every model
    // connected.
    DynamicArray<ObjectBoxData> boxes = std::move(mObjectBoxes);
    mObjectBoxes.clear();
    for (const ObjectBoxData& entry : boxes)
        unwatch(entry.model);
}

void ModelHoverHandler::watch(Model* model)
{
    if (model != nullptr)
        model->deleted.connect<&ModelHoverHandler::onModelDeleted>(this);
}

void ModelHoverHandler::unwatch(Model* model)
{
    // Disconnects only when neither holder needs the model any more: it stays connected while it
    // is the last pick or still has an entry in the boxes.
    if (model == nullptr || model == mLastPickResult.model)
        return;
    for (const ObjectBoxData& entry : mObjectBoxes)
        if (entry.model == model)
            return;
    model->deleted.disconnect<&ModelHoverHandler::onModelDeleted>(this);
}

void ModelHoverHandler::setLastPickResult(const Result& result)
{
    Model* old = mLastPickResult.model;
    // The new result is stored before the old model is unwatched, as unwatch compares against
    // mLastPickResult and would otherwise still see the old model as held.
    mLastPickResult = result;
    watch(result.model);
    if (old != result.model)
        unwatch(old);
}

void ModelHoverHandler::onModelDeleted(Model* model)
{
    mObjectBoxes.erase(std::remove_if(mObjectBoxes.begin(), mObjectBoxes.end(),
                                      [model](const ObjectBoxData& entry) { return entry.model == model; }),
                       mObjectBoxes.end());
    if (mLastPickResult.model == model) {
        // Assigned directly and not through setLastPickResult, which would call unwatch and
        // disconnect from the very signal that is calling this method.
        mLastPickResult = Result();
        // In box mode the empty result matches no entry, so box and arrow are hidden. This also
        // covers indicators left visible after stop().
        updatePickingModeIndicators(mLastPickResult);
    }
}

ModelHoverHandler::Result ModelHoverHandler::updatePicking(const Event* event)
{
    if (event == nullptr)
        return Result();
    // Works on a copy, so the event keeps the layer's own result. Hover enter and leave pass that
    // event on, while hover move and click pass on the adjusted result.
    Result result = event->result;
    if (mPickingMode == PickingMode::BoundingBox && mContext.mouseRay) {
        const Line3T<float, false> ray = mContext.mouseRay({event->x, event->y});
        float distance = 0.0f;
        // A box hit replaces model, position and normal; with no hit the layer's result stands as
        // it came.
        if (const ObjectBoxData* hit = pickAABB(ray, distance)) {
            // The distance counts in lengths of ray.direction, so the point is right even if the
            // direction is not of unit length.
            const glm::vec3 point = ray.origin + distance * ray.direction;
            result.model = hit->model;
            result.normal = boxSideNormal(hit->box, point);
            result.position = sideCenterFromAANormal(hit->box, result.normal);
        }
    }
    // Only project objects are filtered here; a model that is not one keeps its place in the
    // result, and the click handler turns it away later.
    if (ProjectObject* object = ProjectObject::asProjectObject(result.model); object != nullptr && !mQueryFilter.accepts(object))
        result.model = nullptr;
    // Over nothing, or over an object the filter refuses, the indicators fall back to the last
    // pick. The returned result still has the null model.
    updatePickingModeIndicators(result.model != nullptr ? result : mLastPickResult);
    return result;
}

const ObjectBoxData* ModelHoverHandler::pickAABB(const Line3T<float, false>& ray, float& distance) const
{
    // Stays at the largest float when nothing is hit, so callers must test the returned pointer
    // before using the distance. The pointer leads into mObjectBoxes and is valid only until that
    // list changes.
    distance = std::numeric_limits<float>::max();
    const ObjectBoxData* nearest = nullptr;
    for (const ObjectBoxData& entry : mObjectBoxes) {
        // Visibility is read at each pick, unlike the box, so an object hidden after the
        // collection can no longer be hit.
        if (entry.model == nullptr || !entry.model->absoluteVisible() || !entry.box.isProper())
            continue;
        // Slab test: the ray is inside the box where its intervals for all three axes overlap. A
        // ray parallel to a slab and outside it gives two infinities of the same sign, which
        // empties the overlap and rejects the box.
        float tNear = -std::numeric_limits<float>::infinity();
        float tFar = std::numeric_limits<float>::infinity();
        for (int axis = 0; axis < 3; ++axis) {
            const float t1 = (entry.box.min[axis] - ray.origin[axis]) / ray.direction[axis];
            const float t2 = (entry.box.max[axis] - ray.origin[axis]) / ray.direction[axis];
            // A ray parallel to a slab and on its edge gives 0 / 0: it counts as inside that slab.
            if (std::isnan(t1) || std::isnan(t2))
                continue;
            tNear = std::max(tNear, std::min(t1, t2));
            tFar = std::min(tFar, std::max(t1, t2));
        }
        if (tFar < 0.0f || tFar < tNear)
            continue;
        // For a box from 0 to 10 on x and a ray along +x, an origin at -5 gives tNear 5 and tFar
        // 15, so the hit is 5. An origin at 4 gives -4 and 6, so the hit is the far side at 6.
        const float hit = tNear < 0.0f ? tFar : tNear;
        // The strict comparison keeps the earlier entry when two boxes are hit at the same
        // distance.
        if (std::isfinite(hit) && hit < distance) {
            distance = hit;
            nearest = &entry;
        }
    }
    return nearest;
}

glm::vec3 ModelHoverHandler::boxSideNormal(const AABBox3T<float>& box, const glm::vec3& point)
{
    // On each axis only the side on the point's half of the box is measured. For a box from
    // (0,0,0) to (10,4,2) and the point (10,3,1) the gaps are 0, 1 and 1, so x wins and the normal
    // is (1,0,0).
    const glm::vec3 centre = box.center();
    glm::vec3 gap;
    for (int axis = 0; axis < 3; ++axis)
        gap[axis] = point[axis] > centre[axis] ? std::abs(box.max[axis] - point[axis]) : std::abs(box.min[axis] - point[axis]);
    gap.x = std::min(gap.x, std::numeric_limits<float>::max());
    int axis = gap.y < gap.x ? 1 : 0;
    // Strict comparisons settle ties at edges and corners: x goes before y, and both go before z.
    if (gap.z < std::min(gap.x, gap.y))
        axis = 2;
    glm::vec3 normal(0.0f);
    // A point on the centre plane of that axis gets the positive side.
    normal[axis] = point[axis] < centre[axis] ? -1.0f : 1.0f;
    return normal;
}

glm::vec3 ModelHoverHandler::sideCenterFromAANormal(const AABBox3T<float>& box, const glm::vec3& n)
{
    // Expects a normal with one non-zero component, as boxSideNormal returns; otherwise the first
    // non-zero one in the order x, y, z decides. With the box (0,0,0) to (10,4,2) and the normal
    // (1,0,0) the result is (10,2,1).
    const glm::vec3 c = box.center();
    if (n.x > 0.0f)
        return {box.max.x, c.y, c.z};
    if (n.x < 0.0f)
        return {box.min.x, c.y, c.z};
    if (n.y > 0.0f)
        return {c.x, box.max.y, c.z};
    if (n.y < 0.0f)
        return {c.x, box.min.y, c.z};
    return {c.x, c.y, n.z > 0.0f ? box.max.z : box.min.z};
}

glm::mat3 ModelHoverHandler::arrowRotation(const glm::vec3& normal)
{
    const float length = glm::length(normal);
    // A zero, infinite or NaN length cannot be normalised, so +Z takes its place.
    const glm::vec3 n = length > 0.0f && std::isfinite(length) ? normal / length : glm::vec3(0.0f, 0.0f, 1.0f);
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    // The cross product with up vanishes when the normal points along +Y or -Y, and normalising it
    // would then divide by nearly zero. In that case Z serves as the helper axis: for the normal
    // (0,1,0) this gives x = (1,0,0).
    const glm::vec3 x = glm::length(glm::cross(n, up)) < 1e-4f ? glm::normalize(glm::cross(n, glm::vec3(0.0f, 0.0f, 1.0f)))
                                                               : glm::normalize(glm::cross(up, n));
    return glm::mat3(x, glm::cross(x, n), n);
}

void ModelHoverHandler::updatePickingModeIndicators(const Result& result)
{
    if (mPickingMode == PickingMode::Face)
        updateFaceIndicators(result);
    else if (mPickingMode == PickingMode::BoundingBox)
        updateBoxIndicators(result);
}

void ModelHoverHandler::placeArrow(const glm::vec3& position, const glm::vec3& normal)
{
    if (!mArrowIndicator)
        return;
    setTranslation(*mArrowIndicator->model, position);
    setRotation(*mArrowIndicator->model, arrowRotation(normal));
}

void ModelHoverHandler::updateFaceIndicators(const Result& result)
{
    Model* model = result.model;
    // Without a graph mesh there is no triangle to show, and the indicators stay as they are,
    // visible or not.
    if (!graphMeshOf(model))
        return;
    const auto& graph = *model->mesh()->graph();
    // If the face index is out of range or its halfedge is invalid, the corners stay zero. The
    // cross product below is then zero too, and the normal comes from the pick result.
    glm::vec3 corners[3] = {glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(0.0f)};
    if (result.face < graph.n_faces()) {
        const auto face = graph.face_handle(int(result.face));
        auto halfedge = graph.halfedge_handle(face);
        if (halfedge.is_valid()) {
            // Takes the first three vertices around the face, following its halfedges, so the
            // corners keep the face's winding and the normal its direction.
            for (glm::vec3& corner : corners) {
                const auto point = graph.point(graph.to_vertex_handle(halfedge));
                corner = glm::vec3(point[0], point[1], point[2]);
                halfedge = graph.next_halfedge_handle(halfedge);
            }
        }
    }
    const _3d::Transform<float> placement = model->absoluteTransform();
    const glm::vec3 centroid = placement.apply((corners[0] + corners[1] + corners[2]) / 3.0f);
    // Built from the transformed corners, so it is a world normal that allows for the model's
    // scale. With an identity transform, corners (0,0,0), (3,0,0) and (0,3,0) give the cross
    // product (0,0,9), the normal (0,0,1) and the centroid (1,1,0).
    glm::vec3 normal = glm::cross(placement.apply(corners[1]) - placement.apply(corners[0]),
                                  placement.apply(corners[2]) - placement.apply(corners[0]));
    const float length = glm::length(normal);
    normal = length > 0.0f && std::isfinite(length) ? normal / length : result.normal;
    if (mSurfaceIndicator) {
        Model& surface = *mSurfaceIndicator->model;
        // The triangle keeps the mesh's local corners and takes over the model's absolute
        // placement, because the indicator is added to the layer itself and not below the model.
        // Only the translation is shifted along the normal.
        _3d::Transform<float> lifted = placement;
        lifted.setTranslation(placement.translation() + SurfaceLift * normal);
        if (surface.transform().rotationAndScale() != lifted.rotationAndScale())
            surface.transform().setRotationAndScale(lifted.rotationAndScale());
        setTranslation(surface, lifted.translation());
        auto& points = mSurfaceIndicator->mesh->mPoints;
        // Moving within one face leaves the corners equal, so the mesh is changed and announced
        // only when another triangle is reached.
        if (points[0] != corners[0] || points[1] != corners[1] || points[2] != corners[2]) {
            points = {corners[0], corners[1], corners[2]};
            mSurfaceIndicator->mesh->invalidateBounds();
            mSurfaceIndicator->mesh->changed(mSurfaceIndicator->mesh.get());
        }
        surface.setVisible(true);
    }
    placeArrow(centroid, normal);
    if (mArrowIndicator)
        mArrowIndicator->model->setVisible(true);
}

void ModelHoverHandler::updateBoxIndicators(const Result& result)
{
    // The box comes from the stored list and not from the model, so a result whose model has no
    // entry hides both indicators.
    const ObjectBoxData* found = nullptr;
    if (result.model != nullptr)
        for (const ObjectBoxData& entry : mObjectBoxes)
            if (entry.model == result.model) {
                found = &entry;
                break;
            }
    if (found != nullptr && mBoxIndicator) {
        setTranslation(*mBoxIndicator->model, found->box.center());
        const glm::vec3 size = found->box.max - found->box.min;
        _3d::BoxMesh<float>& box = *mBoxIndicator->mesh;
        // The box mesh gets the real dimensions and the model no scale. Bounds are invalidated
        // before changed is emitted, so listeners do not meet the old ones.
        if (box.mWidth != size.x || box.mHeight != size.y || box.mDepth != size.z) {
            box.mWidth = size.x;
            box.mHeight = size.y;
            box.mDepth = size.z;
            box.invalidateBounds();
            box.changed(&box);
        }
    }
    if (found != nullptr)
        placeArrow(result.position, result.normal);
    if (mBoxIndicator)
        mBoxIndicator->model->setVisible(found != nullptr);
    if (mArrowIndicator)
        mArrowIndicator->model->setVisible(found != nullptr);
}

void ModelHoverHandler::createBoxIndicator()
{
    if (mBoxIndicator)
        return;
    mBoxIndicator = std::make_unique<BoxIndicator>();
    mBoxIndicator->model->setTechnique(AssetManager::create<_3d::BuildVolumeTechnique>());
    // Unlike the arrow and the triangle, the box keeps its pick passes. In its mode a ray hit on a
    // stored box replaces whatever model the layer picked.
    prepareIndicatorTechnique(*mBoxIndicator->model, BoxColor, true);
    mBoxIndicator->model->setTexture(AssetManager::get<_3d::Image>("MatCap"), 0);
    if (_3d::GraphicsLayer* layer = mContext.graphicsLayer())
        layer->add(mBoxIndicator->model, 0);
}

void ModelHoverHandler::createArrowIndicator()
{
    // The arrow is shared by the face and box modes; whichever asks first creates it.
    if (mArrowIndicator)
        return;
    mArrowIndicator = std::make_unique<GraphIndicator>(AssetManager::get<_3d::GraphMesh<float>>(ArrowMeshName));
    // Drawn as the gizmos' arrows are, in its own colour whatever the scene's lights.
    mArrowIndicator->model->setTechnique(AssetManager::create<_3d::GizmoTechnique>());
    prepareIndicatorTechnique(*mArrowIndicator->model, ArrowColor, false);
    mArrowIndicator->model->setTexture(AssetManager::get<_3d::Image>("MatCap"), 0);
    // Set once here, since placeArrow writes only the translation and the rotation.
    mArrowIndicator->model->transform().setScaling({3.0f, 3.0f, 3.0f});
    if (_3d::GraphicsLayer* layer = mContext.graphicsLayer())
        layer->add(mArrowIndicator->model, 0);
}

void ModelHoverHandler::createSurfaceIndicator()
{
    if (mSurfaceIndicator)
        return;
    mSurfaceIndicator = std::make_unique<TriangleIndicator>();
    prepareIndicatorTechnique(*mSurfaceIndicator->model, SurfaceColor, false);
    mSurfaceIndicator->model->setTexture(AssetManager::get<_3d::Image>("MatCap"), 0);
    if (_3d::GraphicsLayer* layer = mContext.graphicsLayer())
        layer->add(mSurfaceIndicator->model, 0);
}

void ModelHoverHandler::removeIndicator(Model* model)
{
    _3d::GraphicsLayer* layer = mContext.graphicsLayer();
    // The indicator may not be in the current layer, for instance when there was none at its
    // creation, so membership is checked first.
    if (layer != nullptr && layer->has(model))
        layer->remove(model, 0);
}

void ModelHoverHandler::destroyBoxIndicator()
{
    // The model is taken out of the layer before the indicator that owns it is released; after the
    // reset there would be no pointer left to remove it by.
    if (mBoxIndicator)
        removeIndicator(mBoxIndicator->model);
    mBoxIndicator.reset();
}

void ModelHoverHandler::destroyArrowIndicator()
{
    if (mArrowIndicator)
        removeIndicator(mArrowIndicator->model);
    mArrowIndicator.reset();
}

void ModelHoverHandler::destroySurfaceIndicator()
{
    if (mSurfaceIndicator)
        removeIndicator(mSurfaceIndicator->model);
    mSurfaceIndicator.reset();
}

void ModelHoverHandler::destroyIndicators()
{
    destroyBoxIndicator();
    destroyArrowIndicator();
    destroySurfaceIndicator();
}

void ModelHoverHandler::onMouseEnter()
{
    // There is no event to pick from here, so the indicators return to the last pick.
    updatePickingModeIndicators(mLastPickResult);
    mMouseEnter();
}

void ModelHoverHandler::onMouseLeave()
{
    updatePickingModeIndicators(mLastPickResult);
    mMouseLeave();
}

void ModelHoverHandler::onMouseHoverEnter(Event& event)
{
    updatePicking(&event);
    mMouseHoverEnter(event);
}

void ModelHoverHandler::onMouseHoverLeave(Event& event)
{
    updatePicking(&event);
    mMouseHoverLeave(event);
}

void ModelHoverHandler::onMouseHoverMove(Event& event)
{
    // Listeners receive this local result by reference; changing it affects neither the event nor
    // the stored last pick.
    Result result = updatePicking(&event);
    mMouseHoverMove(result);
}

void ModelHoverHandler::onMouseClickHandle(Event& event)
{
    Result result = updatePicking(&event);
    ProjectObject* object = ProjectObject::asProjectObject(result.model);
    // A click on nothing, on a model that is no project object or on a refused object leaves the
    // event unaccepted and the last pick unchanged.
    if (object == nullptr || !mQueryFilter.accepts(object))
        return;
    // Stored before the signal, so a listener that asks for lastPickResult() already gets this
    // pick.
    setLastPickResult(result);
    mPickResult(result);
    event.accepted = true;
}

} // namespace tarn::app
