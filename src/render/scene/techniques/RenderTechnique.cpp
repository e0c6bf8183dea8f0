#include "render/scene/techniques/RenderTechnique.h"

namespace tarn::_3d {

RenderTechnique::RenderTechnique(std::initializer_list<std::shared_ptr<RenderPass>> passes, TechniqueParams* params)
    : mParams(params)
{
    mPasses.reserve(passes.size());
    for (const auto& pass : passes)
        mPasses.emplace_back(pass, true);
    mParams->changed.connect<&RenderTechnique::onParamsChanged>(this);
}

RenderTechnique::RenderTechnique(const RenderTechnique& other)
    : std::enable_shared_from_this<RenderTechnique>(), mPasses(other.mPasses), mParams(other.mParams->clone())
{
    mParams->changed.connect<&RenderTechnique::onParamsChanged>(this);
}

RenderTechnique::~RenderTechnique()
{
    mParams->changed.disconnect<&RenderTechnique::onParamsChanged>(this);
    delete mParams;
}

void RenderTechnique::onParamsChanged(TechniqueParams*)
{
    changed(this);
}

} // namespace tarn::_3d
