#include "render/scene/techniques/ModelTechnique.h"

namespace tarn::_3d {

std::shared_ptr<ModelTechnique> createModelTechnique()
{
    std::shared_ptr<ModelTechnique> technique = AssetManager::create<ModelTechnique>();
    // Nobody listens yet: the switches are written without the changed signal.
    auto& passes = technique->passes();
    for (std::size_t index = 0; index < passes.size(); ++index)
        passes[index].second = index == ModelTechnique::passIndex<ModelPass>() ||
                                index == ModelTechnique::passIndex<PickPass>();
    // What a model's look switches on soon: its shadow, and the outlined passes of a selection.
    technique->prepareAhead<ModelShadowPass>();
    technique->prepareAhead<OutlinedModelPass>();
    technique->prepareAhead<OutlinePass>();
    return technique;
}

} // namespace tarn::_3d
