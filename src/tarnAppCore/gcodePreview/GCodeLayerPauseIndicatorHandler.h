#pragma once

#include <glm/vec3.hpp>

#include "core/DynamicArray.h"
#include "mesh/AABBox3.h"
#include "tarnAppCore/tools/Indicators.h"

namespace tarn::app {

class GCodeRangeHandler;
struct GCodeLayerPauseData;

// The translucent planes of the layer pauses: one quad per pause at its layer's height, 2 mm wider
// than the print on every side. Planes no pause uses wait in a pool; a plane is taken out of the
// scene before it goes to the pool and is deleted only from the pool. GUI thread only.
class GCodeLayerPauseIndicatorHandler {
public:
    static constexpr glm::vec4 planeColor{0.43529412f, 0.0f, 0.27843138f, 0.3f};
    static constexpr float overhang = 2.0f;

    // The planes hang below the scene model (the G-code project) while they are in use.
    GCodeLayerPauseIndicatorHandler(GCodeRangeHandler& rangeHandler, _3d::Model<float>& scene);
    ~GCodeLayerPauseIndicatorHandler();
    GCodeLayerPauseIndicatorHandler(const GCodeLayerPauseIndicatorHandler&) = delete;
    GCodeLayerPauseIndicatorHandler& operator=(const GCodeLayerPauseIndicatorHandler&) = delete;

    // Every pause's plane leaves the scene for the pool (the pauses then hold none).
    void recycleLayerModels(DynamicArray<GCodeLayerPauseData>& pauses);
    // A plane for the layer in the scene, or null for an empty or not finite box.
    QuadIndicator* getLayerModel(unsigned layer, const AABBox3T<float>& box, const glm::vec3& centre);
    QuadIndicator* createLayerModel() const;
    void updateLayerModel(QuadIndicator& indicator, unsigned layer, const AABBox3T<float>& box,
                          const glm::vec3& centre) const;
    // A plane shows while visible is true and its pause's layer is at most the current one.
    static void updateLayerModelsVisibility(unsigned currentLayer, bool visible,
                                            const DynamicArray<GCodeLayerPauseData>& pauses);
    // Deletes the pooled planes.
    void clear();

    std::size_t pooledCount() const { return mPool.size(); }

private:
    GCodeRangeHandler& mRangeHandler;
    _3d::Model<float>& mScene;
    DynamicArray<QuadIndicator*> mPool;
};

} // namespace tarn::app
