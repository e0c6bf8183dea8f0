// Version 1.2.0: the easy and smart strategy values move from the application settings into the
// strategies, and the computed speeds, which the document step named after the parameter they
// used to feed, get their own names back.

#include "slicer/overrides/SlicerParamsOverride.h"
#include "tarnAppCore/bindings/AppTarnValues.h"
#include "tarnAppCore/settings/SetEntry.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"
#include "tarnAppCore/settings/versioning/SettingInstanceConverter.h"
#include "tarnAppCore/settings/versioning/StoredStrategyValues.h"

namespace tarn::app {

namespace {

const char* const easyName = "Easy";
const char* const smartName = "Smart";

void takeOver(EasySettingParams& easy, const EasySettingParams& stored)
{
    easy.layerThickness = stored.layerThickness;
    easy.infillDensity = stored.infillDensity;
    easy.wallThickness = stored.wallThickness;
    easy.speed = stored.speed;
    easy.adhesion = stored.adhesion;
    easy.ironing = stored.ironing;
    easy.vase = stored.vase;
}

void takeOver(SmartSettingParams& smart, const SmartSettingParams& stored)
{
    smart.quality = stored.quality;
    smart.strength = stored.strength;
}

// The path of a computed value only names it; the document step of 1.2.0 rewrote the names of
// both speeds to "segmentParams.speed" along with the parameters that were renamed.
template <typename Computed>
void restoreName(TarnValueBase* value)
{
    auto* computed = dynamic_cast<Computed*>(value);
    if (computed == nullptr)
        return;
    const std::string own = Computed().path();
    // The computed values refuse a new path through their own setPath; the name is the path the
    // value class stores.
    if (computed->path() != own)
        computed->TarnValue<FdmHandler>::setPath(own);
}

class DataConverter_v1_2_0 final : public SettingInstanceConverter::DataConverter {
public:
    using DataConverter::convert;

    explicit DataConverter_v1_2_0(StoredStrategyValues& stored) : mStored(stored) {}

    std::string targetVersion() const override { return "1.2.0"; }

    bool convert(const SetEntryBase& /*entry*/, SlicerSettingParams& strategy) const override
    {
        takeOver(strategy.easyParamsMap[easyName], mStored.easy());
        takeOver(strategy.smartParamsMap[smartName], mStored.smart());
        for (slicer::SlicerParamsOverride& override : strategy.paramsHandler.overrides()) {
            for (TarnBinding& binding : override.bindings().items) {
                restoreName<ComputedMaxSpeedValue>(binding.source());
                restoreName<ComputedDrawSpeedValue>(binding.source());
            }
        }
        return true;
    }

private:
    StoredStrategyValues& mStored;
};

} // namespace

std::unique_ptr<SettingInstanceConverter::DataConverter>
SettingInstanceConverter::converter_v1_2_0_0(StoredStrategyValues& strategyValues)
{
    return std::make_unique<DataConverter_v1_2_0>(strategyValues);
}

} // namespace tarn::app
