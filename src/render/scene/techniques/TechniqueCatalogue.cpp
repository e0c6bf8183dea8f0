#include "render/scene/techniques/TechniqueCatalogue.h"

#include <mutex>

namespace tarn::_3d {

const std::shared_ptr<ProjectionTechnique>& projectionTechnique()
{
    static std::once_flag switchedOff;
    const std::shared_ptr<ProjectionTechnique>& technique = AssetManager::get<ProjectionTechnique>();
    std::call_once(switchedOff, [&technique] { technique->setPassEnabled<ShadowVolumeColorPass>(false); });
    return technique;
}

std::shared_ptr<GCodeTechnique> createGCodeTechnique()
{
    std::shared_ptr<GCodeTechnique> technique = AssetManager::create<GCodeTechnique>();
    technique->passes()[GCodeTechnique::passIndex<GCodeSimplePass>()].second = false;
    return technique;
}

void setHighQualityRender(GCodeTechnique& technique, bool highQuality)
{
    technique.setPassEnabled<GCodePass>(highQuality);
    technique.setPassEnabled<GCodeSimplePass>(!highQuality);
}

} // namespace tarn::_3d
