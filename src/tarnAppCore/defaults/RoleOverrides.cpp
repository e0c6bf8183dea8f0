// The named strategies' overrides of the objects with an auxiliary role: whether each kind's rule
// is on, its distances and loop counts, and the speed, width and fill of its areas. Skirt, brim and
// the pillars' first-layer loops hold on the first layer only.
#include "tarnAppCore/defaults/RoleOverrides.h"

#include "tarnAppCore/defaults/StrategyBindings.h"

namespace tarn::app {

namespace {

using slicer::AreaEventCondition;
using slicer::ObjectEventCondition;
using slicer::SlicerParamsOverride;
using tarnValueHelpers::getActValue;
using tarnValueHelpers::getStateValue;

// Read from the slicer state, not from the parameters, so it goes with getStateValue only.
const std::string oozeThicknessPath = "printerState.areaThickness";
// Ends in a dot because a field name is appended to it; the bracketed part picks the cut processor
// out of the processor list.
const std::string skirtCutPrefix = "areaGenerationParams.processors[CutAreaProcessor].";

} // namespace

// Builds the override and returns it without registering it, so the caller chooses the scope
// through the condition and can still append bindings.
slicer::SlicerParamsOverride skirtOverride(
    const slicer::EventCondition& condition, bool enabled, const SkirtSettings& skirt)
{
    using namespace strategyBindings;
    // This one object supplies both the processor list and the two cut positions bound below,
    // which keeps them in agreement.
    const slicer::CutAreaProcessor<float> cut = skirtCut(skirt.cutPosition);
    Processors processors;
    appendProcessor(processors, cut);
    // Keep the processor list ahead of the two cut positions, because their paths lead to a
    // processor inside that list.
    return SlicerParamsOverride(condition,
        {
            ruleConstant("Skirt.enabled", enabled),
            baseScaled(speedPath, skirt.speedFactor),
            ruleConstant("Skirt.distance", skirt.distance),
            ruleConstant("Skirt.loopCount", skirt.loopCount),
            constant(processorsPath, processors),
            constant(skirtCutPrefix + "backCutPosition", cut.backCutPosition),
            constant(skirtCutPrefix + "frontCutPosition", cut.frontCutPosition),
        });
}

// Like skirtOverride, leaves scope and registration to the caller; it needs no processors and sets
// no loop count.
slicer::SlicerParamsOverride brimOverride(
    const slicer::EventCondition& condition, bool enabled, const BrimSettings& brim)
{
    using namespace strategyBindings;
    return SlicerParamsOverride(condition,
        {
            ruleConstant("Brim.enabled", enabled),
            baseScaled(speedPath, brim.speedFactor),
            ruleConstant("Brim.distance", brim.distance),
            ruleConstant("Brim.gap", brim.gap),
        });
}

// Each kind takes the same path: a role condition tied to the strategy, narrowed by area or layer
// where needed, then an override added to the handler. The order of the calls matters where scopes
// are equal, since the later override wins.
void addDefaultRoleOverrides(
    SlicerDefaultSetup::Handler& handler, const std::string& strategy, const RoleOverrideSettings& settings)
{
    using namespace strategyBindings;
    // Ties the role to the strategy's name, so that overrides of several strategies can share one
    // handler. The captured reference is used only during this call.
    const auto role = [&strategy](const std::string& name) {
        return ObjectEventCondition::roleStrategyEventCondition(name, strategy);
    };
    const slicer::LayerEventCondition<float> first = firstLayer();
    const RuleSwitches& switches = settings.switches;

    const ObjectEventCondition support = role("Support");
    const SupportSettings& supportSettings = settings.support;
    // Has no area condition, so width and speed hold for the support object's areas in general.
    // The loop width is linked to the live extrusion width: with a live width of 0.4 mm and a
    // factor of 1.5 it would be 0.6 mm. The perMeshSlice value is a constant taken from the
    // settings when the override is built.
    handler.addOverride(SlicerParamsOverride(support,
        {
            ruleConstant("Support.enabled", switches.support),
            constant("faceSlicerParams.perMeshSlice", settings.parameters.faceSlicerParams.perMeshSlice),
            baseScaled(ewPath, 0.8f),
            ruleFrom("Support.loopEw", getActValue(ewPath, supportSettings.loopWidthFactor, 0.0f)),
            baseScaled(speedPath, 1.2f),
            ruleConstant("Support.loopCount", supportSettings.loopCount),
            ruleConstant("Support.interFaceTop", supportSettings.interfaceTop),
            ruleConstant("Support.interfaceBottom", supportSettings.interfaceBottom),
            ruleConstant("Support.topGap", supportSettings.topGap),
            ruleConstant("Support.bottomGap", supportSettings.bottomGap),
        }));
    const AreaEventCondition supportArea("Support");
    // Both conditions must hold, so this fill stays off the interface areas, which get their own
    // override next.
    handler.addOverride(SlicerParamsOverride(allOf({&support, &supportArea}),
        {
            constant(fillPath, slicer::FillType::SmartParallel),
            constant(densityPath, supportSettings.fillDensity),
            constant(subdivisionPath, supportSettings.fillSubdivisionLevel),
        }));
    const AreaEventCondition interfaceArea("SupportInterface");
    // The half density is fixed here and does not come from the support settings; the subdivision
    // level is not set for the interface.
    handler.addOverride(SlicerParamsOverride(allOf({&support, &interfaceArea}),
        {
            constant(fillPath, slicer::FillType::Lines),
            constant(densityPath, 0.5f),
        }));

    // The first-layer loop count comes later among equal scopes, so it wins on the first layer.
    const ObjectEventCondition pillar = role("Pillar");
    const AreaEventCondition pillarArea("Pillar");
    // Holds on every layer. The first-layer override below replaces only the loop count, so the
    // speed factor set here still applies there.
    handler.addOverride(SlicerParamsOverride(allOf({&pillar, &pillarArea}),
        {
            ruleConstant("Pillar.enabled", switches.pillar),
            baseScaled(speedPath, settings.pillar.speedFactor),
            ruleConstant("Pillar.loopCount", settings.pillar.loopCount),
        }));
    // With the factory settings the count goes from 3 loops to 15 on the first layer.
    handler.addOverride(SlicerParamsOverride(allOf({&pillar, &pillarArea, &first}),
        {
            ruleConstant("Pillar.loopCount", settings.pillar.firstLayerLoopCount),
        }));

    const ObjectEventCondition ooze = role("Ooze");
    // Matches either area. "OozeExpanse" is not an AreaType name, so it has no fixed index and is
    // referred to by name.
    const AreaEventCondition oozeAreas {std::string("Ooze"), std::string("OozeExpanse")};
    // Expanse and shrink follow the area thickness in the slicer state: a thickness of 0.2 mm and
    // a factor of 2 would give 0.4 mm. Distance and loop count are constants.
    handler.addOverride(SlicerParamsOverride(allOf({&ooze, &oozeAreas}),
        {
            ruleConstant("Ooze.enabled", switches.ooze),
            baseScaled(speedPath, settings.ooze.speedFactor),
            ruleConstant("Ooze.distance", settings.ooze.distance),
            ruleFrom("Ooze.expanse", getStateValue(oozeThicknessPath, settings.ooze.expanseFactor, 0.0f)),
            ruleFrom("Ooze.shrink", getStateValue(oozeThicknessPath, settings.ooze.shrinkFactor, 0.0f)),
            ruleConstant("Ooze.loopCount", settings.ooze.loopCount),
        }));

    // The skirt's cut processor takes its actual positions from the configured ones.
    const ObjectEventCondition skirt = role("Skirt");
    const AreaEventCondition skirtArea("Skirt");
    // Held in a variable because two more bindings are added before the handler receives it.
    SlicerParamsOverride skirtFirst
        = skirtOverride(allOf({&skirt, &skirtArea, &first}), switches.skirt, settings.skirt);
    skirtFirst.bindings().items.push_back(
        fromActual(skirtCutPrefix + "actBackCutPosition", skirtCutPrefix + "backCutPosition"));
    skirtFirst.bindings().items.push_back(
        fromActual(skirtCutPrefix + "actFrontCutPosition", skirtCutPrefix + "frontCutPosition"));
    // Added only once both position bindings are in its list; keep any further binding above this
    // call.
    handler.addOverride(skirtFirst);

    const ObjectEventCondition brim = role("Brim");
    const AreaEventCondition brimAreas {std::string("Brim"), std::string("BrimAvoid")};
    // Covers the brim and its avoid area with one override, limited to the first layer by the same
    // condition the pillars and the skirt use.
    handler.addOverride(brimOverride(allOf({&brim, &brimAreas, &first}), switches.brim, settings.brim));
}

} // namespace tarn::app
