/*
 * Searches, for a raw drag position, the closest match between the dragged boxes and the target
 * boxes on each axis, and falls back to a step lattice where no match is near enough.
 * collectObjectsToSnapTo builds the targets, onDragStarted the dragged side and the threshold;
 * both must have run before snapTranslation can find a match, and onDragEnded drops the targets
 * again. The segments point into box records the handler owns, so both are filled and cleared
 * together. The current tray area and the lattice origin belong together, and snapTranslation
 * replaces them as a pair.
 */
#include "tarnAppCore/tools/SnapHandler.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "render/scene/cameras/Camera.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/ProjectBase.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/tools/SnapIndicatorHandler.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::app {

namespace {

// Serves twice: a candidate must beat the best one by more than this, and an offset must exceed it
// to count as a snap.
constexpr float Epsilon = 0.001f;
constexpr unsigned WithDescendants = _3d::Model<float>::UseMeshBox | _3d::Model<float>::IncludeChildren;
constexpr ProjectObjectType SnapKinds = ProjectObjectType::Reference | ProjectObjectType::Object
                                        | ProjectObjectType::PhantomObject;

// A kind within Reference, Object and PhantomObject.
bool snapKind(const ProjectObject& object)
{
    // Kinds are bits: the test fails when no bit is set and also when a bit outside the three is
    // set next to an accepted one.
    const auto kind = std::uint64_t(object.objectType());
    return kind != 0 && (kind & ~std::uint64_t(SnapKinds)) == 0;
}

bool finite(const glm::vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool sameArea(const AABBox2T<float>& a, const AABBox2T<float>& b)
{
    return a.min == b.min && a.max == b.max;
}

} // namespace

SnapHandler::SnapHandler(ApplicationServices& services, GizmoScene* scene)
    : mServices(services), mIndicators(std::make_unique<SnapIndicatorHandler>(scene))
{
}

SnapHandler::~SnapHandler() = default;

void SnapHandler::setTransformSnap(float step)
{
    // The step is a divisor in the lattice formulas, so zero, negative, NaN and infinite values
    // all end up as MinTransformSnap.
    mTransformSnap = std::isfinite(step) ? std::max(step, MinTransformSnap) : MinTransformSnap;
}

void SnapHandler::clearObjectsToSnapTo()
{
    // The segments hold raw pointers into mObjectData, so they must not survive it; the edges in a
    // SnapResult taken earlier dangle after this.
    mGridEdges.clear();
    mObjectEdges.clear();
    mGrids.clear();
    mObjectData.clear();
    mExcluded.clear();
}

bool SnapHandler::isExcluded(const ProjectObject* object) const
{
    return std::find(mExcluded.begin(), mExcluded.end(), object) != mExcluded.end();
}

void SnapHandler::addEdges(ProjectObject* object, const AABBox3T<float>& box,
                           std::vector<std::unique_ptr<snap::EdgeData>>& edges)
{
    // The record lives on the heap, so the segments' raw pointers stay valid when the unique_ptr
    // moves into mObjectData and when that vector grows. A box from (0, 0, 0) to (10, 20, 30)
    // gives a centre segment with both points at (5, 10, 15) and a volume segment from (0, 0, 0)
    // to (10, 20, 30).
    auto data = std::make_unique<snap::ObjectData>();
    data->object = object;
    data->box = box;
    auto centre = std::make_unique<snap::EdgeData>();
    centre->data = data.get();
    centre->isCenter = true;
    centre->segment.first = centre->segment.second = box.center();
    auto volume = std::make_unique<snap::EdgeData>();
    volume->data = data.get();
    volume->isCenter = false;
    volume->segment.first = box.min;
    volume->segment.second = box.max;
    edges.push_back(std::move(centre));
    edges.push_back(std::move(volume));
    mObjectData.push_back(std::move(data));
}

void SnapHandler::collectObjectsToSnapTo(snap::SnappableType type, const DynamicArray<ProjectObject*>& excludedRoots,
                                         const DynamicArray<ProjectObject*>& gridSources)
{
    // Exclusions add up over calls until clearObjectsToSnapTo. Descendants are excluded too, or a
    // dragged group would snap to its own parts.
    for (ProjectObject* root : excludedRoots) {
        if (root == nullptr)
            continue;
        root->for_self_and_each([this](ProjectObject* object) {
            if (snapKind(*object) && !isExcluded(object))
                mExcluded.push_back(object);
        });
    }

    ProjectBase* project = mServices.project();
    if (project == nullptr)
        return;
    const DynamicArray<PrinterObject*> trays = project->objectsOfType<PrinterObject*>(ProjectObjectType::Printer, false);

    DynamicArray<AABBox3T<float>> gridBoxes;
    DynamicArray<ProjectObject*> gridTrays;
    // Objects on one tray that yield the same volume must give one grid, while a tray can still
    // appear twice when its heads have different printable volumes.
    const auto listed = [&](const AABBox3T<float>& box, const ProjectObject* tray) {
        for (std::size_t i = 0; i < gridBoxes.size(); ++i)
            if (gridTrays[i] == tray && gridBoxes[i] == box)
                return true;
        return false;
    };
    if (snap::has(type, snap::SnappableType::Printers)) {
        for (ProjectObject* source : gridSources) {
            if (source == nullptr)
                continue;
            source->for_self_and_each([&](ProjectObject* object) {
                if (!object->absoluteVisible() || !snapKind(*object))
                    return;
                auto* tray = dynamic_cast<PrinterObject*>(object->firstParentOfType(ProjectObjectType::Printer));
                if (tray == nullptr)
                    return;
                const AABBox3T<float> volume = tray->absolutePrintableVolume(object->head());
                if (!listed(volume, tray)) {
                    gridBoxes.push_back(volume);
                    gridTrays.push_back(tray);
                }
            });
        }
        // When no visible source object stands on a tray, all trays of the project become grids,
        // with the volume taken without naming a head.
        if (gridBoxes.empty())
            for (PrinterObject* tray : trays) {
                gridBoxes.push_back(tray->absolutePrintableVolume());
                gridTrays.push_back(tray);
            }
        addGrids(gridBoxes, gridTrays);
    }

    // The printable volumes of the other trays are targets all the same.
    for (PrinterObject* tray : trays) {
        const AABBox3T<float> volume = tray->absolutePrintableVolume();
        // Runs whatever the type says: without the Printers flag nothing is listed, so the proper
        // volume of each tray becomes a target here.
        if (!listed(volume, tray) && volume.isProper())
            addEdges(tray, volume, mObjectEdges);
    }

    if (snap::has(type, snap::SnappableType::Models)) {
        DynamicArray<ProjectObject*> others;
        for (ProjectObject* object : project->flatten())
            if (snapKind(*object) && object->absoluteVisible() && !isExcluded(object))
                others.push_back(object);
        addObjects(others);
    }
}

void SnapHandler::addGrids(const DynamicArray<AABBox3T<float>>& boxes, const DynamicArray<ProjectObject*>& printers)
{
    const std::size_t count = std::min(boxes.size(), printers.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (!boxes[i].isProper())
            continue;
        auto grid = std::make_unique<snap::Grid>();
        grid->origin = boxes[i].min;
        grid->box = boxes[i];
        mGrids.push_back(std::move(grid));
        addEdges(printers[i], boxes[i], mGridEdges);
    }
}

void SnapHandler::addObjects(const DynamicArray<ProjectObject*>& objects)
{
    for (ProjectObject* object : objects) {
        if (object == nullptr)
            continue;
        const AABBox3T<float> box = object->absoluteBoundingBox(WithDescendants);
        if (box.isProper())
            addEdges(object, box, mObjectEdges);
    }
}

void SnapHandler::updateSnapThresholdFromCamera(const glm::vec3& point)
{
    // With no camera the distance is 0, which makes the threshold 0 and turns box snapping off,
    // leaving only the lattice. A camera 500 away gives 0.02 * 500 = 10.
    const float distance = mCamera != nullptr ? glm::length(mCamera->position() - point) : 0.0f;
    const float safe = std::isfinite(distance) ? distance : 0.0f;
    mSnapThreshold = ThresholdFactor * safe;
    mIndicators->setIndicatorSizeMult(safe);
}

void SnapHandler::onDragStarted(const _3d::Camera<float>* camera, const DynamicArray<ProjectObject*>& objects,
                                const glm::vec3& pivot, const glm::vec3& pivotOffset, const AABBox3T<float>& box)
{
    mCamera = camera;
    mPivotOffset = finite(pivotOffset) ? pivotOffset : glm::vec3(0.0f);
    updateSnapThresholdFromCamera(pivot);

    AABBox3T<float> dragged = box;
    if (!dragged.isProper()) {
        dragged = AABBox3T<float>();
        for (ProjectObject* object : objects) {
            if (object == nullptr)
                continue;
            const AABBox3T<float> own = object->absoluteBoundingBox(WithDescendants);
            if (own.isProper()) {
                dragged.extend(own.min);
                dragged.extend(own.max);
            }
        }
    }
    mDraggedEdges.clear();
    mDraggedData.clear();
    if (dragged.isProper()) {
        const glm::vec3 c = dragged.center();
        for (ProjectObject* root : objects) {
            if (root == nullptr)
                continue;
            root->for_self_and_each([&](ProjectObject* object) {
                // A root takes part whatever its kind; only its descendants are filtered.
                if (object != root && !snapKind(*object))
                    return;
                AABBox3T<float> own = object->absoluteBoundingBox(WithDescendants);
                if (!own.isProper())
                    return;
                // Relative boxes let a move add one shift instead of measuring the objects again.
                // With the centre at (100, 10, 100), a box from (90, 0, 90) to (110, 20, 110) is
                // stored as (-10, -10, -10) to (10, 10, 10).
                own.min -= c;
                own.max -= c;
                auto data = std::make_unique<snap::ObjectData>();
                data->object = object;
                data->box = own;
                for (bool centre : {true, false}) {
                    auto edge = std::make_unique<snap::EdgeData>();
                    edge->data = data.get();
                    edge->isCenter = centre;
                    edge->segment.first = centre ? own.center() : own.min;
                    edge->segment.second = centre ? own.center() : own.max;
                    mDraggedEdges.push_back(std::move(edge));
                }
                mDraggedData.push_back(std::move(data));
            });
        }
    }
    mDraggedBox = dragged;
    mIndicators->show();
}

void SnapHandler::getSnapResult(const glm::vec3& position, const std::vector<std::unique_ptr<snap::EdgeData>>& targets,
                                glm::vec3& best, snap::SnapResult& result) const
{
    // The gizmo position lies mPivotOffset away from the selection's centre; w is that centre, and
    // adding it brings the relative segments into the world.
    const glm::vec3 w = position - mPivotOffset;
    for (const auto& dragged : mDraggedEdges) {
        const glm::vec3 d1 = dragged->segment.first + w;
        const glm::vec3 d2 = dragged->segment.second + w;
        for (const auto& target : targets) {
            const glm::vec3& t1 = target->segment.first;
            const glm::vec3& t2 = target->segment.second;
            for (int axis = 0; axis < 3; ++axis) {
                // Compares both ends of the dragged segment with both ends of the target and keeps
                // the signed difference of smallest size. Dragged 12 to 32 against target 10 to 40
                // gives a = 2, b = -28, c = 22, e = -8, so the candidate is 2 and subtracting it
                // lines up the minima.
                const float a = d1[axis] - t1[axis];
                const float b = d1[axis] - t2[axis];
                const float u = std::abs(a) < std::abs(b) ? a : b;
                const float c = d2[axis] - t1[axis];
                const float e = d2[axis] - t2[axis];
                const float v = std::abs(c) < std::abs(e) ? c : e;
                const float candidate = std::abs(u) < std::abs(v) ? u : v;
                if (best[axis] > std::abs(candidate) && best[axis] - std::abs(candidate) > Epsilon) {
                    best[axis] = std::abs(candidate);
                    result.offset[axis] = candidate;
                    result.targetEdge[std::size_t(axis)] = target.get();
                    result.draggedEdge[std::size_t(axis)] = dragged.get();
                }
            }
        }
    }
}

snap::SnapResult SnapHandler::getSnapResult(const glm::vec3& position) const
{
    snap::SnapResult result;
    glm::vec3 best(std::numeric_limits<float>::max());
    // Both passes share best, so an object wins over a tray grid only when it is closer by more
    // than Epsilon.
    getSnapResult(position, mGridEdges, best, result);
    getSnapResult(position, mObjectEdges, best, result);
    return result;
}

AABBox3T<float> SnapHandler::toWorldBB(const AABBox3T<float>& box, const glm::vec3& position) const
{
    // The box's own centre cancels out, so the result is the box centred on position -
    // mPivotOffset, wherever it was before.
    const glm::vec3 shift = position - mPivotOffset - box.center();
    AABBox3T<float> moved = box;
    moved.min += shift;
    moved.max += shift;
    return moved;
}

AABBox2T<float> SnapHandler::volumeToArea(const AABBox3T<float>& box)
{
    AABBox2T<float> area;
    area.min = glm::vec2(std::min(box.min.x, box.max.x), std::min(box.min.z, box.max.z));
    area.max = glm::vec2(std::max(box.min.x, box.max.x), std::max(box.min.z, box.max.z));
    return area;
}

glm::vec3 SnapHandler::gridOrigin(const AABBox2T<float>& area)
{
    if (!area.isProper())
        return glm::vec3(0.0f);
    const glm::vec2 centre = area.center();
    return {centre.x, 0.0f, centre.y};
}

AABBox2T<float> SnapHandler::snappedGrid(const AABBox3T<float>& box) const
{
    if (!box.isProper())
        return {};
    // The box is judged by the middle of its bottom face, borders included, and the first matching
    // grid in list order wins. A box that sinks below the volume's floor is therefore over no
    // tray.
    const glm::vec3 test(box.center().x, box.min.y, box.center().z);
    for (const auto& grid : mGrids) {
        const AABBox3T<float>& b = grid->box;
        if (test.x >= b.min.x && test.x <= b.max.x && test.y >= b.min.y && test.y <= b.max.y && test.z >= b.min.z
            && test.z <= b.max.z)
            return volumeToArea(b);
    }
    return {};
}

glm::vec3 SnapHandler::snappedTranslation(const glm::vec3& position, const glm::vec3& origin) const
{
    // With step 5, origin 2 and position 11 the quotient 1.8 rounds to 2, giving 2 + 2 * 5 = 12.
    const float s = mTransformSnap;
    return origin + glm::vec3(std::round((position.x - origin.x) / s), std::round((position.y - origin.y) / s),
                              std::round((position.z - origin.z) / s))
                        * s;
}

glm::vec3 SnapHandler::snapTranslation(const glm::vec3& p)
{
    if (!finite(p))
        return p;
    const snap::SnapResult found = getSnapResult(p);
    const float t = mSnapThreshold;
    bool snapped[3];
    glm::vec3 r = p;
    for (int axis = 0; axis < 3; ++axis) {
        const float offset = std::abs(found.offset[axis]);
        snapped[axis] = offset > Epsilon && offset <= t;
        if (snapped[axis])
            r[axis] = p[axis] - found.offset[axis];
    }
    const bool all = snapped[0] && snapped[1] && snapped[2];
    const float s = mTransformSnap;
    if (!all) {
        const glm::vec3 stepped = snappedTranslation(p, mGridOrigin);
        for (int axis = 0; axis < 3; ++axis)
            if (!snapped[axis])
                r[axis] = stepped[axis];
    }
    mIndicators->updateIndicators(found, r - mPivotOffset, snapped[0], snapped[1], snapped[2]);

    const AABBox2T<float> area = snappedGrid(toWorldBB(mDraggedBox, r));
    if (sameArea(area, mGridArea)) {
        mLastSnapped = r;
        return r;
    }
    // Over another tray, or over none: the lattice of the new area.
    const glm::vec3 origin = gridOrigin(area);
    // Only axes without a box match are stepped again, or the match would be lost. For a tray
    // centred at x = 400 with step 10, r.x = 317 gives -8.3, rounded to -8, so x becomes 320.
    glm::vec3 stepped = r;
    if (!snapped[0])
        stepped.x = origin.x + std::round((r.x - origin.x) / s) * s;
    if (!snapped[1])
        stepped.y = std::round(r.y / s) * s;
    if (!snapped[2])
        stepped.z = origin.z + std::round((r.z - origin.z) / s) * s;
    // Rounding on the new lattice can carry the selection back over the old area. Taking the new
    // origin then could make it jump between two lattices at the border, so the last accepted
    // position is held.
    if (sameArea(snappedGrid(toWorldBB(mDraggedBox, stepped)), mGridArea))
        return mLastSnapped;
    mGridArea = area;
    mGridOrigin = origin;
    mLastSnapped = stepped;
    return stepped;
}

void SnapHandler::onDragEnded()
{
    mIndicators->hide();
    clearObjectsToSnapTo();
}

// May follow onDragEnded or come without a drag: hiding twice does nothing and the target lists
// are then already empty.
void SnapHandler::deactivate()
{
    mIndicators->hide();
    clearObjectsToSnapTo();
}

} // namespace tarn::app
