#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include <QVariant>
#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

#include "core/DynamicArray.h"
#include "render/scene/Transform.h"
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
// local lowest points, turns the object so that the best one points up and drops it on the bed; a
// click on a face turns its object about the clicked point until the face points straight down,
// and an arrow shows the normal of the face under the pointer (in the graphics layer while the
// tool is active, visible only over an object). Each change is one undo step
// "Object orientation change". World y is up, the bed is y = 0. GUI thread.
class OrientationTool : public TarnTool {
public:
    static constexpr const char* UndoName = "Object orientation change";

    // The score of one candidate for one object; lower weights are better.
    struct ResultData {
        float area = 0.0f;
        float bedArea = 0.0f;
        float minimaArea = 0.0f;
        float areaWeight = 0.0f;
        float bedAreaWeight = 0.0f;
        float minimaAreaWeight = 0.0f;
        float weight = 0.0f;
        std::uint64_t directionIndex = 0;
    };

    OrientationTool(TarnApplication& application, const std::string& id, QObject* parent);
    ~OrientationTool() override;

    void onActivated() override;
    void onDeactivated(ToolApplyMode mode) override;

    void onCalculate(const QVariant& = {});
    ResultData measureDir(ProjectObject* object, const glm::vec3& direction, float angle) const;
    glm::vec3 minimaPoint(ProjectObject* object, const glm::vec3& direction) const;
    static void calculateResultWeights(DynamicArray<ResultData>& results);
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
    void collectObjects();
    void addObject(ProjectObject* object);
    void recordChange(ProjectObject& object, const _3d::Transform<float>& before) const;
    void connectLayer(bool connect);

    std::unordered_map<ProjectObject*, _3d::Transform<float>> mTransformsBefore;
    DynamicArray<ProjectObject*> mRunOrder;
    DynamicArray<glm::vec3> mDirections;
    _3d::Model<float>* mIndicator = nullptr;
    _3d::GraphicsLayer* mLayer = nullptr;
};

} // namespace tarn::app
