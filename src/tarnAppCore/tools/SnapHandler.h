#pragma once

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "core/DynamicArray.h"
#include "geometry/AABBox2.h"
#include "mesh/AABBox3.h"
#include "tarnAppCore/tools/SnapData.h"

namespace tarn::_3d {
template <typename T>
class Camera;
}

namespace tarn::app {

class ApplicationServices;
class GizmoScene;
class ProjectObject;
class SnapIndicatorHandler;

// Makes a translation drag of the transform gizmo stick to useful positions: per axis, the
// minimum, maximum or centre of a dragged box meets the minimum, maximum or centre of a target
// (the other visible objects' boxes, the trays' printable volumes) when they are closer than a
// threshold that grows with the camera distance; every other axis steps on a lattice of the
// movement snap distance counted from the centre of the tray area under the selection. World
// coordinates, y up, millimetres. Boxes that are empty or not finite take no part, so that no NaN
// reaches a position. Targets are built at drag start; a move only searches. GUI thread.
class SnapHandler {
public:
    static constexpr float MinTransformSnap = 0.001f;
    static constexpr float ThresholdFactor = 0.02f;

    SnapHandler(ApplicationServices& services, GizmoScene* scene);
    ~SnapHandler();
    SnapHandler(const SnapHandler&) = delete;
    SnapHandler& operator=(const SnapHandler&) = delete;

    // The lattice step: the larger of the step and 0.001 (a NaN step counts as 0.001).
    void setTransformSnap(float step);
    float transformSnap() const { return mTransformSnap; }

    // Lets go of every target and the grids; the dragged records stay until the next drag start.
    void clearObjectsToSnapTo();
    // The targets of a drag from the active project (see the class comment); the tools pass the
    // dragged objects as both lists.
    void collectObjectsToSnapTo(snap::SnappableType type, const DynamicArray<ProjectObject*>& excludedRoots,
                                const DynamicArray<ProjectObject*>& gridSources);
    // One grid per pair of equal index; a box that is not proper is left out.
    void addGrids(const DynamicArray<AABBox3T<float>>& boxes, const DynamicArray<ProjectObject*>& printers);
    void addObjects(const DynamicArray<ProjectObject*>& objects);

    // The dragged side: the threshold from the camera's distance to the pivot, the dragged objects'
    // boxes relative to the centre of the box (the union of the objects' boxes when the box given
    // is not proper); the indicators are shown.
    void onDragStarted(const _3d::Camera<float>* camera, const DynamicArray<ProjectObject*>& objects,
                       const glm::vec3& pivot, const glm::vec3& pivotOffset, const AABBox3T<float>& box);
    // The snapped position of a raw gizmo position; a position that is not finite is returned as
    // it is.
    glm::vec3 snapTranslation(const glm::vec3& position);
    void onDragEnded();
    void deactivate();

    // One pass of the candidate search over the target segments, updating best and result.
    void getSnapResult(const glm::vec3& position, const std::vector<std::unique_ptr<snap::EdgeData>>& targets,
                       glm::vec3& best, snap::SnapResult& result) const;
    // Grids first, then objects, from an empty start.
    snap::SnapResult getSnapResult(const glm::vec3& position) const;

    AABBox3T<float> toWorldBB(const AABBox3T<float>& box, const glm::vec3& position) const;
    static AABBox2T<float> volumeToArea(const AABBox3T<float>& box);
    static glm::vec3 gridOrigin(const AABBox2T<float>& area);
    AABBox2T<float> snappedGrid(const AABBox3T<float>& box) const;
    glm::vec3 snappedTranslation(const glm::vec3& position, const glm::vec3& origin) const;
    void updateSnapThresholdFromCamera(const glm::vec3& point);

    SnapIndicatorHandler& indicators() const { return *mIndicators; }
    float snapThreshold() const { return mSnapThreshold; }
    const glm::vec3& currentGridOrigin() const { return mGridOrigin; }
    const AABBox2T<float>& gridArea() const { return mGridArea; }
    const std::vector<std::unique_ptr<snap::Grid>>& grids() const { return mGrids; }
    const std::vector<std::unique_ptr<snap::EdgeData>>& gridEdges() const { return mGridEdges; }
    const std::vector<std::unique_ptr<snap::EdgeData>>& objectEdges() const { return mObjectEdges; }
    const std::vector<std::unique_ptr<snap::EdgeData>>& draggedEdges() const { return mDraggedEdges; }
    const DynamicArray<ProjectObject*>& excluded() const { return mExcluded; }

private:
    // An ObjectData owned by the handler and its two segments (centre first) appended to the list.
    void addEdges(ProjectObject* object, const AABBox3T<float>& box,
                  std::vector<std::unique_ptr<snap::EdgeData>>& edges);
    bool isExcluded(const ProjectObject* object) const;

    ApplicationServices& mServices;
    std::unique_ptr<SnapIndicatorHandler> mIndicators;
    const _3d::Camera<float>* mCamera = nullptr;
    float mTransformSnap = MinTransformSnap;
    float mSnapThreshold = 0.0f;
    glm::vec3 mGridOrigin{0.0f};
    glm::vec3 mLastSnapped{0.0f};
    glm::vec3 mPivotOffset{0.0f};
    AABBox2T<float> mGridArea;
    AABBox3T<float> mDraggedBox;
    std::vector<std::unique_ptr<snap::Grid>> mGrids;
    std::vector<std::unique_ptr<snap::EdgeData>> mGridEdges;
    std::vector<std::unique_ptr<snap::EdgeData>> mObjectEdges;
    std::vector<std::unique_ptr<snap::EdgeData>> mDraggedEdges;
    // Targets and dragged objects alike; the dragged ones live until the next drag start.
    std::vector<std::unique_ptr<snap::ObjectData>> mObjectData;
    std::vector<std::unique_ptr<snap::ObjectData>> mDraggedData;
    DynamicArray<ProjectObject*> mExcluded;
};

} // namespace tarn::app
