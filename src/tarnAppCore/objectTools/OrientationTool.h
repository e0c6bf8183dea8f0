#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <QVariant>
#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

#include "core/DynamicArray.h"
#include "render/scene/Transform.h"
#include "tarnAppCore/objectTools/OrientationScoring.h"
#include "tarnAppCore/project/ProjectObjectGuard.h"
#include "tarnAppCore/tools/TarnTool.h"

namespace tarn::_3d {
template <typename T>
class Model;
template <typename T>
struct PickEvent;
class GraphicsLayer;
} // namespace tarn::_3d

namespace tarn::app {

class ProjectObject;

// Turns objects standing on the trays so that they print with little support. "Calculate" scores
// 26 candidate up-directions of every object by overhang area, bed contact and the area around
// local lowest points, turns the object so that the best one points up and drops it on the bed; the
// scoring runs on copies of the meshes as a task with the progress popup, and the turns are made on
// the GUI thread once it has ended, leaving alone an object deleted or changed meanwhile. A click
// on a face turns its object about the clicked point until the face points straight down, and an
// arrow shows the normal of the face under the pointer (in the graphics layer while the tool is
// active, visible only over an object). Each change is one undo step "Object orientation change".
// World y is up, the bed is y = 0. GUI thread.
class OrientationTool : public TarnTool {
public:
    static constexpr const char* UndoName = "Object orientation change";

    static constexpr const char* TaskName = "Orient objects";

    using ResultData = OrientationScoring::ResultData;

    OrientationTool(TarnApplication& application, const std::string& id, QObject* parent);
    ~OrientationTool() override;

    void onActivated() override;
    void onDeactivated(ToolApplyMode mode) override;

    // Starts the automatic run over the selected objects (or all on the trays); a run while one
    // is going is refused with a message.
    void onCalculate(const QVariant& = {});
    // Whether an automatic run is going: from Calculate until its turns are made.
    bool calculating() const { return mCalculating; }
    // The score of one candidate, and the object's lowest world point against the direction, as
    // the automatic run works them out.
    ResultData measureDir(ProjectObject* object, const glm::vec3& direction, float angle) const;
    glm::vec3 minimaPoint(ProjectObject* object, const glm::vec3& direction) const;
    static void calculateResultWeights(DynamicArray<ResultData>& results);
    // What the score needs of the object's measured meshes, copied and prepared.
    static OrientationScoring scoringOf(ProjectObject* object);
    void onMouseClicked(_3d::PickEvent<float>& event);
    void onMouseMove(_3d::PickEvent<float>& event);

    // The rotation that turns the direction into the target (a unit vector); a zero direction
    // gives the identity.
    static glm::mat3 rotationBetween(const glm::vec3& direction, const glm::vec3& target);

    const DynamicArray<glm::vec3>& directions() const { return mDirections; }
    _3d::Model<float>* indicator() const { return mIndicator; }
    // The objects of the last automatic run, in the order they were processed.
    const DynamicArray<ProjectObject*>& lastRunObjects() const { return mRunOrder; }

private:
    struct Work;
    // A model whose mesh an object of the run is measured by, as it was when copied.
    struct MeasuredModel {
        ProjectObjectGuard model;
        const MeshGraph<float>* graph = nullptr;
        // Held while the run goes, so that a change of the mesh meanwhile gives it a graph of its own.
        std::shared_ptr<const MeshGraph<float>> share;
        _3d::Transform<float> absolute;
    };
    // An object of the run and what its result may be applied to.
    struct PendingObject {
        ProjectObjectGuard object;
        _3d::Transform<float> before;
        std::vector<MeasuredModel> models;
    };

    static std::vector<MeasuredModel> measuredModels(ProjectObject* object);
    static bool unchangedSince(const PendingObject& pending);
    void applyResults(const Work& work);
    void refuse(const QString& reason);
    void collectObjects();
    void addObject(ProjectObject* object);
    void recordChange(ProjectObject& object, const _3d::Transform<float>& before) const;
    void connectLayer(bool connect);

    // The worker's way back: it holds a weak share and posts to the application object, so a tool
    // that is gone by then is not reached.
    std::shared_ptr<OrientationTool*> mSelf;
    std::vector<PendingObject> mPending;
    bool mCalculating = false;
    std::unordered_map<ProjectObject*, _3d::Transform<float>> mTransformsBefore;
    DynamicArray<ProjectObject*> mRunOrder;
    DynamicArray<glm::vec3> mDirections;
    _3d::Model<float>* mIndicator = nullptr;
    _3d::GraphicsLayer* mLayer = nullptr;
};

} // namespace tarn::app
