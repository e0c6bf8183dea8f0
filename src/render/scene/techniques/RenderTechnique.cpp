/*
 * Ties a list of passes, which other techniques may share, to one parameter set that this
 * technique owns and deletes. The set's changed signal is forwarded as the technique's own, so a
 * listener needs to watch the technique only, and each constructor must make that connection for
 * its own set.
 */
#include "render/scene/techniques/RenderTechnique.h"

#include <algorithm>
#include <exception>

namespace tarn::_3d {

RenderTechnique::RenderTechnique(std::initializer_list<std::shared_ptr<RenderPass>> passes, TechniqueParams* params)
    : mParams(params)
{
    mPasses.reserve(passes.size());
    for (const auto& pass : passes)
        mPasses.emplace_back(pass, true);
    mParams->changed.connect<&RenderTechnique::onParamsChanged>(this);
}

// The pass objects are shared with the source, while the parameter set is cloned. Listeners of the
// source's changed signal aren't carried over.
RenderTechnique::RenderTechnique(const RenderTechnique& other)
    : std::enable_shared_from_this<RenderTechnique>(), mPasses(other.mPasses), mParams(other.mParams->clone()),
      mPreparedAhead(other.mPreparedAhead)
{
    mParams->changed.connect<&RenderTechnique::onParamsChanged>(this);
}

RenderTechnique::~RenderTechnique()
{
    mParams->changed.disconnect<&RenderTechnique::onParamsChanged>(this);
    delete mParams;
}

void RenderTechnique::init(RenderDevice* device)
{
    std::exception_ptr firstFailure;
    for (const auto& [pass, enabled] : mPasses) {
        if (!pass)
            continue;
        try {
            pass->init(device);
        } catch (...) {
            if (!firstFailure)
                firstFailure = std::current_exception();
        }
    }
    if (firstFailure)
        std::rethrow_exception(firstFailure);
}

void RenderTechnique::prepareAhead(std::size_t k)
{
    if (k >= mPasses.size())
        return;
    mPreparedAhead.resize(mPasses.size(), 0);
    mPreparedAhead[k] = 1;
}

// Enabled layers 3 and 7 followed by an enabled pick pass give 7; passes listed after that pick
// pass are not looked at.
std::uint8_t highestLayer(const RenderTechnique& technique)
{
    std::uint8_t result = 0;
    bool seen = false;
    for (const auto& [pass, enabled] : technique.passes()) {
        if (!enabled || !pass)
            continue;
        // seen tells an earlier layer of 0 from no earlier pass at all, as both leave result at 0.
        if (pass->hasType(PassType::Pick))
            return seen ? result : pass->layer();
        result = std::max(result, pass->layer());
        seen = true;
    }
    return result;
}

void RenderTechnique::onParamsChanged(TechniqueParams*)
{
    changed(this);
}

} // namespace tarn::_3d
