// The steps of versions 1.1.2.0 to 1.2.0.0.

#include "tarnAppCore/settings/versioning/SettingsVersionConverter.h"
#include "tarnAppCore/settings/versioning/StepConditions.h"

namespace tarn::app {

using nlohmann::json;

namespace {

// The setting of a strategy entry once the easy and smart strategies joined the parameter handler;
// the former setting becomes its "paramsHandler".
const char* const strategySettingSkeleton = R"({
    "paramsHandler": {},
    "easyParamsMap": [{"key": "Easy", "value": {"adhesion": "Brim", "infillDensity": {"max": 30.0, "min": 15.0},
                                                  "ironing": false, "layerThickness": {"max": 60.0, "min": 40.0},
                                                  "speed": 100.0, "support": false, "vase": false,
                                                  "wallThickness": 1.0}}],
    "smartParamsMap": [{"key": "Smart", "value": {"quality": 0.5, "strength": 0.25, "support": false}}]
})";

} // namespace

VersionConverterBase* SettingsVersionConverter::v1_1_2_0() const
{
    using namespace stepConditions;
    // Machine components stop inheriting from one another; every entry keeps the values it had
    // inherited (the conversion works on the entry completed with its bases).
    auto* step = new VersionConverterBase();
    for (AppSettingType type : {AppSettingType::Printer, AppSettingType::Bed, AppSettingType::Extruder,
                                AppSettingType::Filament})
        step->addModifyOp(type, "", json{{"basePath", ""}}, none());
    return step;
}

VersionConverterBase* SettingsVersionConverter::v1_1_3_0() const
{
    // The changes of 1.1.3 are made on the objects read from the entries.
    return new VersionConverterBase();
}

VersionConverterBase* SettingsVersionConverter::v1_1_4_0() const
{
    using namespace stepConditions;
    auto* step = new VersionConverterBase();
    step->addModifyOp(AppSettingType::Extruder, "setting",
                      json::parse(R"({"variants": [{"diameter": 0.25}, {"diameter": 0.4}, {"diameter": 0.6},
                                                   {"diameter": 0.8}]})"),
                      onEntry(json{{"setting.variants", nullptr}}));
    return step;
}

VersionConverterBase* SettingsVersionConverter::v1_2_0_0() const
{
    using namespace stepConditions;
    auto* step = new VersionConverterBase();
    constexpr auto slicer = AppSettingType::Slicer;

    // Feed rates become speeds.
    step->addRenameOp(slicer,
                      "setting.Overrides.Bindings.source.AreaProcessors_ConstValue.value.items[LeadInOutAreaProcessor].*",
                      "feedRate", "speed", none());
    step->addRenameOp(slicer, "setting.BaseParameters.segmentParams", "feedRate", "speed", none());
    step->addRenameOp(slicer, "setting.BaseParameters.travelParameters.*.*", "feedRate", "speed", none());
    step->addRenameOp(slicer, "setting.BaseParameters.travelParameters.*.*.*", "feedRate", "speed", none());
    step->addRenameOp(slicer, "setting.BaseParameters.layerParams", "minimumFeedrate", "minimumSpeed", none());
    step->addRenameOp(slicer, "setting.Overrides.Bindings.*", "ComputedDrawFeedRateValue", "ComputedDrawSpeedValue",
                      none());
    step->addRenameOp(slicer, "setting.Overrides.Bindings.*", "ComputedMaxFeedRateValue", "ComputedMaxSpeedValue",
                      none());
    for (const char* former : {"segmentParams.feedRate", "computed.drawFeedRate", "computed.maxFeedRate"})
        step->addModifyOp(slicer, "setting.Overrides.Bindings.*.*.path", json("segmentParams.speed"),
                          onTarget(json{{"", former}}));

    // The former setting becomes the parameter handler of the new one. Only an entry of the former
    // shape is restructured, so a converted strategy is never nested again.
    step->addRenameOp(slicer, "", "setting", "to_paramsHandler", onEntry(json{{"setting.BaseParameters", nullptr}}));
    step->addAddOp(slicer, "", json{{"setting", json::parse(strategySettingSkeleton)}},
                   onEntry(json{{"to_paramsHandler", nullptr}}), true);
    step->addMoveOp(slicer, "to_paramsHandler", "setting", "paramsHandler", none());

    for (AppSettingType type : {AppSettingType::Printer, AppSettingType::Bed, AppSettingType::Extruder,
                                AppSettingType::Filament})
        step->addModifyOp(type, "setting.overrides.Bindings.*.*.path", json("segmentParams.speed"),
                          onTarget(json{{"", "segmentParams.feedRate"}}));

    step->addModifyOp(AppSettingType::General, "appSettings.keyboardSettings.settings.type", json("SelectDesignPage"),
                      onTarget(json{{"", "SelectCadPage"}}));
    step->addModifyOp(AppSettingType::General, "appSettings.keyboardSettings.settings.type", json("SelectPreparePage"),
                      onTarget(json{{"", "SelectManufacturingPage"}}));
    return step;
}

} // namespace tarn::app
