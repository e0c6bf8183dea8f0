#pragma once

#include <cstdint>
#include <memory>

#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

#include "core/DynamicArray.h"
#include "core/Signal.h"
#include "mesh/AABBox3.h"
#include "mesh/Line3.h"
#include "render/scene/PickResult.h"
#include "tarnAppCore/handlers/ObjectQueryFilter.h"
#include "tarnAppCore/tools/Indicators.h"

namespace tarn::_3d {
class GraphicsLayer;
}

namespace tarn::app {

struct PickingContext;

// What the hover handler and the object pickers pick and mark on a model.
enum class PickingMode : std::uint32_t { WholeObject = 0, BoundingBox = 1, Face = 2 };

// One pickable object with its world box (descendants included), as taken when picking starts.
struct ObjectBoxData {
    _3d::Model<float>* model = nullptr;
    AABBox3T<float> box;
};

// Lets the user point at a whole object, a side of an object's bounding box or one triangle of its
// surface. While it runs it listens to the graphics layer's scene-level pick handler, turns every
// hover and click into a pick result of its picking mode, shows indicators on what is under the
// pointer and passes the results on through its signals; a click on an object that the query
// filter accepts is the pick. It never changes an object's colour. Owned by an object picker.
// GUI thread.
class ModelHoverHandler {
public:
    using Result = _3d::PickResult<float>;
    using Event = _3d::PickEvent<float>;

    // The program's installed picking context.
    ModelHoverHandler();
    // This context (kept by reference; it must outlive the handler).
    explicit ModelHoverHandler(const PickingContext& context);
    ~ModelHoverHandler();
    ModelHoverHandler(const ModelHoverHandler&) = delete;
    ModelHoverHandler& operator=(const ModelHoverHandler&) = delete;

    Signal<void()> mMouseEnter;
    Signal<void()> mMouseLeave;
    Signal<void(Event&)> mMouseHoverEnter;
    Signal<void(Event&)> mMouseHoverLeave;
    Signal<void(Result&)> mMouseHoverMove;
    Signal<void(Result&)> mPickResult;

    // Starts picking: the mode's indicators and boxes, the selection handler paused (other modes
    // than whole objects), the layer's pick signals connected. Once.
    void start();
    // Ends picking; the indicators stay when they are not hidden after a pick.
    void stop();
    bool running() const { return mRunning; }
    // Only while stopped: the indicators of the old mode go and the last pick is forgotten.
    void setPickingMode(PickingMode mode);
    PickingMode pickingMode() const { return mPickingMode; }
    void setHideIndicatorsAfterPick(bool hide) { mHideIndicatorsAfterPick = hide; }
    bool hideIndicatorsAfterPick() const { return mHideIndicatorsAfterPick; }
    // Every indicator gone, no boxes, no excluded objects, no last pick.
    void reset();
    void destroyIndicators();

    ObjectQueryFilter& queryFilter() { return mQueryFilter; }
    const ObjectQueryFilter& queryFilter() const { return mQueryFilter; }
    const Result& lastPickResult() const { return mLastPickResult; }
    const DynamicArray<ObjectBoxData>& objectBoxes() const { return mObjectBoxes; }

    BoxIndicator* boxIndicator() const { return mBoxIndicator.get(); }
    GraphIndicator* arrowIndicator() const { return mArrowIndicator.get(); }
    TriangleIndicator* surfaceIndicator() const { return mSurfaceIndicator.get(); }

    void onMouseClickHandle(Event& event);
    void onMouseHoverEnter(Event& event);
    void onMouseHoverLeave(Event& event);
    void onMouseHoverMove(Event& event);
    void onMouseEnter();
    void onMouseLeave();

    // The pick result of the event in the current mode (all zero without an event); moves the
    // indicators.
    Result updatePicking(const Event* event);
    // The nearest box that the ray meets (the far side when it starts inside), or null.
    const ObjectBoxData* pickAABB(const Line3T<float, false>& ray, float& distance) const;

    // The outward axis normal of the box side nearest to the point.
    static glm::vec3 boxSideNormal(const AABBox3T<float>& box, const glm::vec3& point);
    static glm::vec3 sideCenterFromAANormal(const AABBox3T<float>& box, const glm::vec3& normal);
    // The rotation whose third column is the normal (unit length): the arrow's +Z along it.
    static glm::mat3 arrowRotation(const glm::vec3& normal);

private:
    void preparePickingMode(PickingMode mode);
    void stopPickingMode(bool removeIndicators);
    void collectObjectsBoundingBoxes();
    void connectLayer(bool connect);
    void createBoxIndicator();
    void createArrowIndicator();
    void createSurfaceIndicator();
    void removeIndicator(_3d::Model<float>* model);
    void destroyBoxIndicator();
    void destroyArrowIndicator();
    void destroySurfaceIndicator();
    void updatePickingModeIndicators(const Result& result);
    void updateFaceIndicators(const Result& result);
    void updateBoxIndicators(const Result& result);
    void placeArrow(const glm::vec3& position, const glm::vec3& normal);
    // The boxes and the last pick hold models that may go while they are held: a deleted model
    // leaves both.
    void watch(_3d::Model<float>* model);
    void unwatch(_3d::Model<float>* model);
    void setLastPickResult(const Result& result);
    void clearObjectsBoundingBoxes();
    void onModelDeleted(_3d::Model<float>* model);

    const PickingContext& mContext;
    std::unique_ptr<BoxIndicator> mBoxIndicator;
    std::unique_ptr<GraphIndicator> mArrowIndicator;
    std::unique_ptr<TriangleIndicator> mSurfaceIndicator;
    bool mRunning = false;
    bool mHideIndicatorsAfterPick = true;
    PickingMode mPickingMode = PickingMode::WholeObject;
    ObjectQueryFilter mQueryFilter{AllKinds};
    Result mLastPickResult;
    DynamicArray<ObjectBoxData> mObjectBoxes;
    // The layer the pick signals were connected to.
    _3d::GraphicsLayer* mConnectedLayer = nullptr;
};

} // namespace tarn::app
