/*
 * Lends quads to the pauses and takes them back, so that rebuilding the pause list reuses planes
 * instead of creating new ones. getLayerModel draws a plane from the pool or creates one, then
 * sizes, places and attaches it; recycleLayerModels reverses this. Since clear and the destructor
 * delete pooled planes only, the owner of the pauses must recycle them first.
 */
#include "tarnAppCore/gcodePreview/GCodeLayerPauseIndicatorHandler.h"

#include <glm/gtc/constants.hpp>

#include "render/scene/images/Image.h"
#include "render/scene/techniques/TechniqueCatalogue.h"
#include "tarnAppCore/gcodePreview/GCodeLayerPauseData.h"
#include "tarnAppCore/gcodePreview/GCodeRangeHandler.h"

namespace tarn::app {

GCodeLayerPauseIndicatorHandler::GCodeLayerPauseIndicatorHandler(GCodeRangeHandler& rangeHandler,
                                                                 _3d::Model<float>& scene)
    : mRangeHandler(rangeHandler), mScene(scene)
{
}

GCodeLayerPauseIndicatorHandler::~GCodeLayerPauseIndicatorHandler()
{
    clear();
}

void GCodeLayerPauseIndicatorHandler::recycleLayerModels(DynamicArray<GCodeLayerPauseData>& pauses)
{
    for (GCodeLayerPauseData& pause : pauses) {
        if (pause.indicator == nullptr)
            continue;
        pause.indicator->model->setParent(nullptr);
        pause.indicator->model->setVisible(false);
        mPool.push_back(pause.indicator);
        // Without this reset a second recycling would pool the same plane twice, and clear would
        // delete it twice.
        pause.indicator = nullptr;
    }
}

QuadIndicator* GCodeLayerPauseIndicatorHandler::getLayerModel(unsigned layer, const AABBox3T<float>& box,
                                                             const glm::vec3& centre)
{
    if (!box.isProper())
        return nullptr;
    QuadIndicator* indicator = nullptr;
    if (!mPool.empty()) {
        indicator = mPool.back();
        mPool.pop_back();
    } else {
        indicator = createLayerModel();
    }
    updateLayerModel(*indicator, layer, box, centre);
    // A plane from the pool is still hidden at this point; it shows only after
    // updateLayerModelsVisibility has run for its pause.
    indicator->model->setParent(&mScene);
    return indicator;
}

QuadIndicator* GCodeLayerPauseIndicatorHandler::createLayerModel() const
{
    auto* indicator = new QuadIndicator();
    auto technique = AssetManager::create<_3d::TransparentModelTechnique>();
    technique->set<_3d::TransparentModelPass>("Color", Any(planeColor));
    indicator->model->setTechnique(technique);
    indicator->model->setTexture(AssetManager::get<_3d::Image>("MatCap"), 0);
    _3d::Transform<float> placement = indicator->model->transform();
    // The quarter turn about x lays the quad's height along z. It is set once here, as
    // updateLayerModel changes just the translation.
    placement.setRotationEuler({glm::half_pi<float>(), 0.0f, 0.0f});
    indicator->model->setTransform(placement);
    indicator->model->setVisible(true);
    return indicator;
}

void GCodeLayerPauseIndicatorHandler::updateLayerModel(QuadIndicator& indicator, unsigned layer,
                                                       const AABBox3T<float>& box, const glm::vec3& centre) const
{
    // The overhang counts on both sides: a box of 100 in x and 50 in z gives a quad of 104 by 54.
    const float width = box.max.x - box.min.x + 2.0f * overhang;
    const float height = box.max.z - box.min.z + 2.0f * overhang;
    if (indicator.mesh->mWidth != width || indicator.mesh->mHeight != height) {
        indicator.mesh->mWidth = width;
        indicator.mesh->mHeight = height;
        indicator.mesh->invalidateBounds();
        indicator.mesh->changed(indicator.mesh.get());
    }
    const glm::vec3 translation(centre.x, mRangeHandler.layerAbsPosition(layer).y, centre.z);
    if (indicator.model->transform().translation() != translation) {
        _3d::Transform<float> placement = indicator.model->transform();
        placement.setTranslation(translation);
        indicator.model->setTransform(placement);
    }
}

void GCodeLayerPauseIndicatorHandler::updateLayerModelsVisibility(unsigned currentLayer, bool visible,
                                                                  const DynamicArray<GCodeLayerPauseData>& pauses)
{
    // With pauses in layers 3 and 8 and layer 5 as the current one, the plane of layer 3 shows and
    // that of layer 8 is hidden.
    for (const GCodeLayerPauseData& pause : pauses)
        if (pause.indicator != nullptr)
            pause.indicator->model->setVisible(visible && pause.layerIndex <= currentLayer);
}

void GCodeLayerPauseIndicatorHandler::clear()
{
    for (QuadIndicator* indicator : mPool)
        delete indicator;
    mPool.clear();
}

} // namespace tarn::app
