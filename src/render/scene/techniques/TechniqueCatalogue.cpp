/*
 * Creates the techniques with the pass switches they start with, which for two of them differ from
 * the all-enabled state the technique constructor gives. The projection technique is fetched as
 * one shared object, so its switch is set only once; the G-code technique is made anew on each
 * call.
 */
#include "render/scene/techniques/TechniqueCatalogue.h"

#include <mutex>

namespace tarn::_3d {

const std::shared_ptr<ProjectionTechnique>& projectionTechnique()
{
    static std::once_flag switchedOff;
    const std::shared_ptr<ProjectionTechnique>& technique = AssetManager::get<ProjectionTechnique>();
    // The object is shared, so a later call must not switch the pass off again after someone has
    // turned it on.
    std::call_once(switchedOff, [&technique] { technique->setPassEnabled<ShadowVolumeColorPass>(false); });
    return technique;
}

std::shared_ptr<GCodeTechnique> createGCodeTechnique()
{
    std::shared_ptr<GCodeTechnique> technique = AssetManager::create<GCodeTechnique>();
    technique->passes()[GCodeTechnique::passIndex<GCodeSimplePass>()].second = false;
    return technique;
}

// The switches are made one after the other, so a listener told of the first sees both passes on
// when prisms give way to capsules, and both off in the other direction.
void setHighQualityRender(GCodeTechnique& technique, bool highQuality)
{
    technique.setPassEnabled<GCodePass>(highQuality);
    technique.setPassEnabled<GCodeSimplePass>(!highQuality);
}

std::vector<std::shared_ptr<RenderTechnique>> everyCatalogueTechnique()
{
    return {createModelTechnique(),
            AssetManager::create<PlaneTechnique>(),
            AssetManager::create<EnvironmentTechnique>(),
            projectionTechnique(),
            AssetManager::create<ViewCubeTechnique>(),
            AssetManager::create<TransparentModelTechnique>(),
            AssetManager::create<PivotTechnique>(),
            AssetManager::create<CageTechnique>(),
            AssetManager::create<CutPlaneTechnique>(),
            AssetManager::create<HUDWideLineTechnique>(),
            AssetManager::create<GizmoTechnique>(),
            AssetManager::create<DialerTechnique>(),
            AssetManager::create<ContourTechnique>(),
            createGCodeTechnique(),
            AssetManager::create<GCodeCoverTechnique>(),
            AssetManager::create<BiasedTransparentTechnique>(),
            AssetManager::create<BuildVolumeTechnique>(),
            AssetManager::create<LineTechnique>(),
            AssetManager::create<TransparentImageTechnique>(),
            AssetManager::create<BedTechnique>(),
            AssetManager::create<SurfaceCutTechnique>()};
}

} // namespace tarn::_3d
