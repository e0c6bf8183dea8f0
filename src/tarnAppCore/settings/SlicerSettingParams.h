#pragma once

#include <map>
#include <string>

#include "core/DynamicArray.h"
#include "reflection/Property.h"
#include "reflection/ReflectionInstances.h"
#include "reflection/ScalarRange.h"
#include "slicer/machine/FdmPrinter.h"
#include "slicer/overrides/SlicerParamsHandler.h"
#include "slicer/parameters/AdhesionType.h"

namespace tarn::app {

// An easy strategy: a few percentages and switches from which the slicer configuration derives
// real parameters.
class EasySettingParams {
public:
    // The three factors: each bound or value divided by 100; an open bound (the largest finite float
    // or its negative) is returned unscaled.
    ScalarRange<float> layerThicknessFactor() const;
    ScalarRange<float> infillDensityFactor() const;
    float speedFactor() const;

    // Percent of the strategy's layer thickness.
    ScalarRange<float> layerThickness{40.0f, 60.0f};
    // Percent infill density.
    ScalarRange<float> infillDensity{15.0f, 30.0f};
    float wallThickness = 1.0f;
    // Percent of the strategy's speeds.
    float speed = 100.0f;
    slicer::AdhesionType adhesion = slicer::AdhesionType::Skirt;
    bool ironing = false;
    bool vase = false;
    bool support = false;

    TARN_PROPERTIES(EasySettingParams,
        TARN_PROP(layerThickness),
        TARN_PROP(infillDensity),
        TARN_PROP(wallThickness),
        TARN_PROP(speed),
        TARN_PROP(adhesion),
        TARN_PROP(ironing),
        TARN_PROP(vase),
        TARN_PROP(support))
};

// A smart strategy: positions on the speed-to-quality and economy-to-strength scales (0 to 1 in
// the editor) and a support switch.
class SmartSettingParams {
public:
    float quality = 0.5f;
    float strength = 0.25f;
    bool support = false;

    TARN_PROPERTIES(SmartSettingParams,
        TARN_PROP(quality),
        TARN_PROP(strength),
        TARN_PROP(support))
};

// The setting of a strategy entry: the parameter handler (base parameters and overrides) and the
// easy and smart strategies by name. Names are compared byte by byte, case-sensitively.
class SlicerSettingParams {
public:
    using Handler = slicer::SlicerParamsHandler<slicer::FdmPrinter<float>>;

    // The names of the easy, resp. smart strategies in ascending order.
    DynamicArray<std::string> easyStrategies() const;
    DynamicArray<std::string> smartStrategies() const;
    // The strategy of that name, null when there is none (nothing is inserted).
    EasySettingParams* easyParams(const std::string& name);
    const EasySettingParams* easyParams(const std::string& name) const;
    SmartSettingParams* smartParams(const std::string& name);
    const SmartSettingParams* smartParams(const std::string& name) const;

    Handler paramsHandler;
    std::map<std::string, EasySettingParams> easyParamsMap;
    std::map<std::string, SmartSettingParams> smartParamsMap;

    TARN_PROPERTIES(SlicerSettingParams,
        TARN_PROP(paramsHandler),
        TARN_PROP(easyParamsMap),
        TARN_PROP(smartParamsMap))
};

} // namespace tarn::app

TARN_EXTERN_REFLECTION(tarn::app::EasySettingParams)
TARN_EXTERN_REFLECTION(tarn::app::SmartSettingParams)
TARN_EXTERN_REFLECTION(tarn::app::SlicerSettingParams)
