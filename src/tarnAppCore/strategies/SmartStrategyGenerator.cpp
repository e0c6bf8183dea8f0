/*
 * Turns two slider positions into numbers by linear interpolation in five-entry tables, then
 * writes these numbers as overrides under one strategy name. applySmartStrategy limits the
 * sliders, takes one Values record from values() and builds its overrides from that record, so
 * related areas get matching numbers. values() places each slider once as a Position, which the
 * table lookups then share. It does not limit the sliders itself, so a caller has to pass
 * positions between 0 and 1.
 */
#include "tarnAppCore/strategies/SmartStrategyGenerator.h"

#include <cmath>

#include "tarnAppCore/bindings/AppTarnValues.h"
#include "tarnAppCore/strategies/OverrideBuilding.h"
#include "tarnAppCore/strategies/StrategyValueLimits.h"

namespace tarn::app {

using slicer::AreaEventCondition;
using slicer::FillType;
using slicer::SlicerParamsOverride;
using tarnValueHelpers::createTargeted;

// The five entries stand for the slider positions 0, 0.25, 0.5, 0.75 and 1. Quality 0.6 falls
// between the third and the fourth: 1.0 * 0.6 + 0.9 * 0.4 = 0.96.
const SmartStrategyGenerator::Row SmartStrategyGenerator::speeds{2.0f, 1.5f, 1.0f, 0.9f, 0.8f};
const SmartStrategyGenerator::Row SmartStrategyGenerator::ews{1.25f, 1.125f, 1.0f, 1.0f, 0.8f};
const SmartStrategyGenerator::Row SmartStrategyGenerator::minThickness{0.8f, 0.6f, 0.5f, 0.25f, 0.25f};
const SmartStrategyGenerator::Row SmartStrategyGenerator::maxThickness{0.8f, 0.8f, 0.75f, 0.5f, 0.25f};
const SmartStrategyGenerator::Row SmartStrategyGenerator::maxExpansion{0.8f, 0.75f, 0.7f, 0.65f, 0.65f};
// Interpolation stays linear across the steep first step too: quality 0.125 gives 100 * 0.5 + 5 *
// 0.5 = 52.5.
const SmartStrategyGenerator::Row SmartStrategyGenerator::maxShrinking{100.0f, 5.0f, 2.5f, 2.0f, 1.5f};
const SmartStrategyGenerator::Row SmartStrategyGenerator::loops{0.0f, 1.0f, 2.0f, 3.0f, 4.0f};
const SmartStrategyGenerator::Row SmartStrategyGenerator::fillDensity{0.05f, 0.15f, 0.3f, 0.6f, 0.9f};
const SmartStrategyGenerator::Row SmartStrategyGenerator::contourFollowing{0.0f, 1.0f, 1.0f, 1.0f, 1.0f};
// Codes for fillTypeOf rather than quantities, yet interpolated like the other rows before
// rounding: strength 0.375 gives 0.5, which rounds to 1, and strength 0.875 gives 2 * 0.5 + 0 *
// 0.5 = 1, so both yield Grid.
const SmartStrategyGenerator::Row SmartStrategyGenerator::fillType{0.0f, 0.0f, 1.0f, 2.0f, 0.0f};
const SmartStrategyGenerator::Table SmartStrategyGenerator::fillEw{{{0.8f, 1.0f, 1.2f, 1.4f, 1.5f},
                                                                    {0.8f, 1.0f, 1.15f, 1.36f, 1.5f},
                                                                    {0.8f, 1.0f, 1.1f, 1.32f, 1.5f},
                                                                    {0.775f, 0.9f, 1.05f, 1.28f, 1.5f},
                                                                    {0.75f, 0.8f, 1.0f, 1.25f, 1.5f}}};
const SmartStrategyGenerator::Table SmartStrategyGenerator::subdivision{{{2.0f, 2.0f, 1.0f, 1.0f, 0.0f},
                                                                         {2.0f, 2.0f, 1.0f, 1.0f, 0.0f},
                                                                         {1.0f, 1.0f, 1.0f, 0.0f, 0.0f},
                                                                         {1.0f, 1.0f, 0.0f, 0.0f, 0.0f},
                                                                         {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}}};
// The last column holds 6.0 in each row, so at strength 1 quality no longer changes the shell.
const SmartStrategyGenerator::Table SmartStrategyGenerator::shell{{{3.2f, 3.2f, 4.0f, 5.0f, 6.0f},
                                                                   {2.9f, 2.9f, 3.6f, 4.75f, 6.0f},
                                                                   {2.6f, 2.6f, 3.2f, 4.5f, 6.0f},
                                                                   {2.3f, 2.3f, 2.8f, 4.25f, 6.0f},
                                                                   {2.0f, 2.0f, 2.4f, 4.0f, 6.0f}}};

namespace {

// A slider position (0 to 1) as a table index 0 to 4 and the fraction towards the next entry. The
// last index has no next entry: its fraction is 0 and the entry is taken as it is.
struct Position {
    std::size_t index = 0;
    float fraction = 0.0f;

    explicit Position(float slider)
    {
        const float scaled = slider * 4.0f;
        // The cast cuts towards zero: 0.6 scales to 2.4 and becomes index 2 with fraction 0.4.
        // NaN, or a scaled value of -1 or below, has no defined conversion to an unsigned index,
        // hence the need for limited input.
        index = static_cast<std::size_t>(scaled);
        fraction = scaled - std::floor(scaled);
        // Position 1 scales to exactly 4 and lands here; so does 1.5, which scales to 6 and is cut
        // back to 4.
        if (index >= 4) {
            index = 4;
            fraction = 0.0f;
        }
    }
};

float at(const SmartStrategyGenerator::Row& row, const Position& p)
{
    // For the last index, row[p.index + 1] would lie past the end of the array.
    if (p.index >= 4)
        return row[4];
    return row[p.index] * (1.0f - p.fraction) + row[p.index + 1] * p.fraction;
}

// Along quality (the rows) in the two neighbouring strength columns, then along strength.
float at(const SmartStrategyGenerator::Table& table, const Position& quality, const Position& strength)
{
    // Interpolates a single strength column along quality; s has to stay within 0 to 4.
    const auto column = [&](std::size_t s) {
        if (quality.index >= 4)
            return table[4][s];
        return table[quality.index][s] * (1.0f - quality.fraction) + table[quality.index + 1][s] * quality.fraction;
    };
    // With both sliders at 0.625 (index 2, fraction 0.5) the shell table gives (3.2 + 2.8) / 2 =
    // 3.0 here and (4.5 + 4.25) / 2 = 4.375 for the next column, so the result is 3.6875. The
    // check below returns before a sixth column would be read.
    const float a = column(strength.index);
    if (strength.index >= 4)
        return a;
    return a * (1.0f - strength.fraction) + column(strength.index + 1) * strength.fraction;
}

FillType fillTypeOf(float value)
{
    // lround takes halves away from zero, so 1.5 becomes 2. Code 0 and codes without a case end as
    // Lines.
    switch (static_cast<unsigned>(std::lround(value))) {
    case 2:
        return FillType::TruncatedOctahedron;
    case 1:
        return FillType::Grid;
    default:
        return FillType::Lines;
    }
}

} // namespace

SmartStrategyGenerator::Values SmartStrategyGenerator::values(const SmartSettingParams& params)
{
    const Position q(params.quality);
    const Position s(params.strength);
    Values v;
    v.speedFactor = at(speeds, q);
    v.widthFactor = at(ews, q);
    v.minLayerFactor = at(minThickness, q);
    v.maxLayerFactor = at(maxThickness, q);
    v.expansionFactor = at(maxExpansion, q);
    v.shrinkingFactor = at(maxShrinking, q);
    // A loop count must be whole: strength 0.6 gives 2.4 and so 2 loops, strength 0.625 gives 2.5
    // and so 3.
    v.loopCount = static_cast<int>(std::lround(at(loops, s)));
    // The row climbs from 0 to 1 over the first quarter of the slider, so this is true only for
    // strength below 0.125.
    v.contourConnect = at(contourFollowing, s) < 0.5f;
    v.infillDensity = at(fillDensity, s);
    v.fillType = fillTypeOf(at(fillType, s));
    v.subdivisionLevel = static_cast<int>(std::lround(at(subdivision, q, s)));
    v.shellFactor = at(shell, q, s);
    v.infillWidthFactor = at(fillEw, q, s);
    // A threshold on the slider itself, without a table: exactly 0.75 already turns ironing on.
    v.ironing = params.quality >= 0.75f;
    return v;
}

void SmartStrategyGenerator::applySmartStrategy(Handler& handler, const SmartSettingParams& params,
                                                const std::string& name)
{
    using namespace overrideBuilding;
    const Values v = values(limitedSmartValues(params, name));
    const std::string nozzle = "extruder.nozzleDiameter";
    const auto objects = objectsOf(name);
    const auto contours = contoursOf(name);
    const auto first = firstLayer();

    // Width and layer limits refer to the nozzle diameter by path and carry only a factor, while
    // expansion and shrinking refer to segmentParams.ew in the same way.
    handler.addOverride(SlicerParamsOverride(
        objects, {createTargeted("segmentParams.speed", ComputedDrawSpeedValue(v.speedFactor, 0.0f)),
                  fromHead("segmentParams.ew", nozzle, v.widthFactor),
                  fromHead("faceSlicerParams.minLayerThickness", nozzle, v.minLayerFactor),
                  fromHead("faceSlicerParams.maxLayerThickness", nozzle, v.maxLayerFactor),
                  fromBase("faceSlicerParams.maxExpansionPerLayer", "segmentParams.ew", v.expansionFactor),
                  fromBase("faceSlicerParams.maxShrinkingPerLayer", "segmentParams.ew", v.shrinkingFactor)}));

    // allOf takes addresses, so the partial conditions are named locals that live through the
    // call.
    const AreaEventCondition loop("Loop");
    handler.addOverride(
        SlicerParamsOverride(allOf({&contours, &loop}), {ruleConstant("Loop.loopCount", v.loopCount)}));

    const AreaEventCondition shellArea("Shell");
    // Top and bottom get the same factor with opposite signs: 3.2 and -3.2 when both sliders are
    // at 0.5.
    handler.addOverride(SlicerParamsOverride(
        allOf({&contours, &shellArea}),
        {ruleFrom("Shell.topThickness", tarnValueHelpers::getActHeadValue(nozzle, v.shellFactor, 0.0f)),
         ruleFrom("Shell.bottomThickness", tarnValueHelpers::getActHeadValue(nozzle, -v.shellFactor, 0.0f))}));

    const AreaEventCondition infill("Infill");
    handler.addOverride(SlicerParamsOverride(
        allOf({&contours, &infill}), {fromHead("segmentParams.ew", nozzle, v.infillWidthFactor),
                                      constant("areaGenerationParams.fill.fill", v.fillType),
                                      constant("areaGenerationParams.fill.contourConnect", v.contourConnect),
                                      constant("areaGenerationParams.fill.density", v.infillDensity),
                                      constant("areaGenerationParams.fill.subdivisionLevel", v.subdivisionLevel)}));

    // Repeats the width factor and the four fill values of the infill override, so a change to one
    // belongs in the other as well. The factor -0.8 is fixed and follows neither slider.
    const AreaEventCondition contraction("Contraction");
    handler.addOverride(SlicerParamsOverride(
        allOf({&contours, &contraction}),
        {ruleConstant("Contraction.enabled", true), fromHead("segmentParams.ew", nozzle, v.infillWidthFactor),
         constant("areaGenerationParams.fill.fill", v.fillType),
         constant("areaGenerationParams.fill.contourConnect", v.contourConnect),
         constant("areaGenerationParams.fill.density", v.infillDensity),
         constant("areaGenerationParams.fill.subdivisionLevel", v.subdivisionLevel),
         ruleFrom("Contraction.maxThickness", tarnValueHelpers::getActHeadValue(nozzle, -0.8f, 0.0f))}));

    // Written for false too, so the strategy states explicitly that ironing is off.
    const AreaEventCondition ironingArea("Ironing");
    handler.addOverride(
        SlicerParamsOverride(allOf({&contours, &ironingArea}), {ruleConstant("Ironing.enabled", v.ironing)}));

    // The condition is built from the handler's base parameters, so these have to be in place
    // before this method is called.
    const auto lowest = lowestLayers(handler.baseParameters());
    handler.addOverride(
        SlicerParamsOverride(allOf({&objects, &lowest}), {fromBase("segmentParams.fan", "segmentParams.fan", 0.0f)}));

    handler.addOverride(SlicerParamsOverride(allOf({&objects, &first}),
                                             {fromBase("segmentParams.speed", "segmentParams.speed", 0.5f)}));

    const auto skirtRole = roleOf("Skirt", name);
    const AreaEventCondition skirt("Skirt");
    handler.addOverride(
        SlicerParamsOverride(allOf({&skirtRole, &skirt, &first}), {ruleConstant("Skirt.enabled", true)}));
}

} // namespace tarn::app
