// Version 1.1.3: printers lose the old "unlimited" speed, and the factory strategy gets its vase
// strategy.

#include <limits>

#include "slicer/machine/FdmPrinter.h"
#include "tarnAppCore/defaults/SlicerDefaultSetup.h"
#include "tarnAppCore/settings/SetEntry.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"
#include "tarnAppCore/settings/versioning/SettingInstanceConverter.h"

namespace tarn::app {

namespace {

// Earlier versions stood for "no limit" with the speed of light in millimetres per second, as the
// nearest single-precision float.
constexpr float oldUnlimitedSpeed = static_cast<float>(2.99792458e11);

const char* const factoryStrategyName = "FDM Default";
const char* const vaseStrategyName = "Vase";

class DataConverter_v1_1_3 final : public SettingInstanceConverter::DataConverter {
public:
    using DataConverter::convert;

    std::string targetVersion() const override { return "1.1.3"; }

    // Reports a change whether or not a speed was replaced.
    bool convert(const SetEntryBase& /*entry*/, slicer::FdmPrinter<float>& printer) const override
    {
        for (float* speed : {&printer.eMaxSpeed, &printer.xyMaxSpeed, &printer.zMaxSpeed}) {
            if (*speed == oldUnlimitedSpeed)
                *speed = std::numeric_limits<float>::max();
        }
        return true;
    }

    // The factory strategy without overrides of the vase strategy gets them, made with the values
    // of the factory's own vase strategy.
    bool convert(const SetEntryBase& entry, SlicerSettingParams& strategy) const override
    {
        if (entry.name != factoryStrategyName)
            return false;
        if (strategy.paramsHandler.overrides().strategies().count(vaseStrategyName) != 0)
            return false;
        SlicerDefaultSetup setup;
        setup.applyVase(strategy.paramsHandler, 1.0f, 1.0f, {0.4f, 0.8f}, 4.0f, 0.75f, 1.5f, vaseStrategyName);
        return true;
    }
};

} // namespace

std::unique_ptr<SettingInstanceConverter::DataConverter> SettingInstanceConverter::converter_v1_1_3_0()
{
    return std::make_unique<DataConverter_v1_1_3>();
}

} // namespace tarn::app
