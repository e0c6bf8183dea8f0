#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Any.h"
#include "core/Signal.h"
#include "render/scene/techniques/RenderPass.h"
#include "render/scene/techniques/TechniqueParams.h"

namespace tarn::_3d {

class RenderDevice;

// How a model is drawn: the passes in technique order, each switched on or off, and one parameter
// block per pass. Techniques are shared through std::shared_ptr by the models that draw with them.
// changed is emitted when a parameter changed and, by whoever switched it, after a pass switch.
class RenderTechnique : public std::enable_shared_from_this<RenderTechnique> {
public:
    using TechniqueSignal = Signal<void(RenderTechnique*)>;
    using PassEntry = std::pair<std::shared_ptr<RenderPass>, bool>;

    // One enabled entry per pass; takes the parameter set, which must hold one block per pass.
    RenderTechnique(std::initializer_list<std::shared_ptr<RenderPass>> passes, TechniqueParams* params);
    // The same passes with the same switches, and a clone of the parameter set.
    RenderTechnique(const RenderTechnique& other);
    RenderTechnique& operator=(const RenderTechnique&) = delete;
    virtual RenderTechnique* clone() const = 0;
    // A new parameter set at the blocks' defaults, in the technique's pass order.
    virtual std::shared_ptr<TechniqueParams> createParams() const = 0;
    virtual ~RenderTechnique();
    // Initialises every pass on the device in list order, switched on or not. A pass that fails
    // does not stop the others; the first failure is thrown again once all were tried.
    virtual void init(RenderDevice* device);

    template <typename Pass>
    void set(const std::string& name, const Any& value)
    {
        mParams->set<Pass>(name, value);
    }

    TechniqueParams& params() const { return *mParams; }
    const std::vector<PassEntry>& passes() const { return mPasses; }
    // The switches are open to the technique's users: whoever writes one emits changed once.
    std::vector<PassEntry>& passes() { return mPasses; }

    // Marks pass k as one that its users switch on soon after the technique is shown (a selected
    // model's outline): the renderer prepares it ahead, as it does the passes that are on, so that
    // its first frame does not wait for the driver's shader work. Set once, before the technique
    // is shown.
    void prepareAhead(std::size_t k);
    bool preparedAhead(std::size_t k) const { return k < mPreparedAhead.size() && mPreparedAhead[k] != 0; }

    void onParamsChanged(TechniqueParams* params);

    TechniqueSignal changed;

protected:
    std::vector<PassEntry> mPasses;
    TechniqueParams* mParams;

private:
    std::vector<std::uint8_t> mPreparedAhead;
};

// The layer a technique's pick pass is batched under: the highest layer of the enabled passes
// before the first enabled pick pass, or that pass's own layer when it comes first; 0 when no pass
// is enabled.
std::uint8_t highestLayer(const RenderTechnique& technique);

} // namespace tarn::_3d
