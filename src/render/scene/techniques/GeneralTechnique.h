#pragma once

#include <cstddef>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

#include "render/scene/AssetManager.h"
#include "render/scene/techniques/RenderTechnique.h"

namespace tarn::_3d {

// The parameter set of a general technique: one block of each class, in order, at its defaults.
// Every model has such a set, so the fresh blocks are made in one allocation that lives as long as
// any of them is held (the block pointers share its ownership).
template <typename... Params>
class GeneralTechniqueParams : public TechniqueParams {
public:
    GeneralTechniqueParams()
        : GeneralTechniqueParams(std::make_shared<std::tuple<Params...>>(), std::index_sequence_for<Params...>{})
    {
    }
    GeneralTechniqueParams(const GeneralTechniqueParams&) = default;
    TechniqueParams* clone() const override { return new GeneralTechniqueParams(*this); }
    ~GeneralTechniqueParams() override = default;

private:
    template <std::size_t... Index>
    GeneralTechniqueParams(const std::shared_ptr<std::tuple<Params...>>& blocks, std::index_sequence<Index...>)
        : TechniqueParams({std::shared_ptr<PassParams>(blocks, &std::get<Index>(*blocks))...})
    {
    }
};

// A technique of the given pass classes in this order: entry i is the program-wide object of the
// i-th class, with a block of that class's Params.
template <typename... Passes>
class GeneralTechnique : public RenderTechnique {
public:
    using Params = GeneralTechniqueParams<typename Passes::Params...>;

    GeneralTechnique()
        : RenderTechnique({std::static_pointer_cast<RenderPass>(AssetManager::get<Passes>())...}, new Params())
    {
    }
    GeneralTechnique(const GeneralTechnique&) = default;
    ~GeneralTechnique() override = default;

    RenderTechnique* clone() const override { return new GeneralTechnique(*this); }
    std::shared_ptr<TechniqueParams> createParams() const override { return std::make_shared<Params>(); }

    // The position of the pass class in the technique.
    template <typename P>
    static constexpr std::size_t passIndex()
    {
        static_assert((std::is_same_v<P, Passes> || ...), "the pass is not one of the technique");
        std::size_t index = 0;
        bool found = false;
        ((found = found || std::is_same_v<P, Passes>, index += found ? 0 : 1), ...);
        return index;
    }

    // Switches the pass on or off and emits changed once, also when the switch had that value.
    template <typename P>
    void setPassEnabled(bool enabled)
    {
        mPasses[passIndex<P>()].second = enabled;
        changed(this);
    }

    template <typename P>
    void prepareAhead()
    {
        RenderTechnique::prepareAhead(passIndex<P>());
    }

    template <typename P>
    bool passEnabled() const
    {
        return mPasses[passIndex<P>()].second;
    }
};

} // namespace tarn::_3d
