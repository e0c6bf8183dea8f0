/*
 * Builds a shield around the printed objects and their support in two passes of dependency between
 * layers. The reach of each layer takes in the reach of the layer above, so it builds up
 * downwards; the shield takes in that reach and the shield of the layer below, so it builds up
 * upwards. An override for the role "Ooze" switches both rules and feeds their distances per
 * layer. setupOoze must run after setupParams, which would otherwise discard its rules and
 * override.
 */
#include "slicer/contours/BreakContourOperator.h"
#include "slicer/contours/SetOperators.h"
#include "slicer/overrides/SlicerEventConditions.h"
#include "slicer/rules/ContourAddressers.h"
#include "tarnAppCore/defaults/ContourKindBuilding.h"
#include "tarnAppCore/defaults/RuleBuilding.h"
#include "tarnAppCore/defaults/SetupBindings.h"
#include "tarnAppCore/defaults/SlicerDefaultSetup.h"

namespace tarn::app {

// "OozeExpanse": the reach of the shield on a layer (support perimeters and source-area outlines
// of every object, grown by distance), joined with the reach of the layer above grown by expanse;
// "Ooze": that reach joined with the shield of the layer below offset by shrink, laid as loopCount
// loops of width loopEw ("Ooze" areas). Both are off until an override sets "Ooze.enabled".
ContourRuleFactory::Rules ContourRuleFactory::oozeContours(float loopEw, int loopCount, const std::string& sourceArea,
                                                           float distance, float expanse, float shrink)
{
    using namespace kinds;
    using Single = slicer::SingleValueContourAddresser<float>;
    // Both rules target this id, and the shield looks up the reach and its own previous layer
    // under it, so the three uses must stay the same.
    const AddresserId oozeId = roleId("Ooze");

    Rule reach = ruleBuilding::ruleFor(PolyId("OozeExpanse", PolyId::Contour), Address());
    reach.contourHeightCalc = slicer::ThicknessCalculationMode::ExplicitSequence;
    // A layer without support perimeters has an empty first operand; the rule must still go on to
    // the source area and the layer above.
    reach.needsFirstArea = false;
    reach.targetSequece = oozeId;
    reach.push_back(new Single(PolyId("SupportPerimeter", PolyId::Contour), roleId("Support"), lowest,
                               slicer::AddressScope::All));
    reach.push_back(new Single(PolyId(sourceArea, PolyId::Contour), AddresserId(), lowest, slicer::AddressScope::All));
    reach.push_back(new slicer::BreakContourOperator<float>(slicer::BreakContourOperator<float>::Empty));
    reach.push_back(new slicer::UnionContourOperator<float>(0));
    reach.push_back(offsetBy(distance));
    // Pushed after the distance offset, so only expanse is applied to it here. With a distance of
    // 2 and an expanse of 0.2, an outline on layer 10 reaches 2 there, 2.2 on layer 9 and 2.6 on
    // layer 7.
    reach.push_back(new slicer::NextLayerContourAddresser<float>("OozeExpanse", AddresserId(), Address()));
    reach.push_back(offsetBy(expanse));
    reach.push_back(new slicer::UnionContourOperator<float>(0));
    // The numbers are positions in the rule's operator list, counted from 0 with addressers and
    // unions included: 1 is the source addresser, 4 the distance offset, 6 the expanse offset.
    // Inserting or removing an operator means renumbering those behind it.
    reach.addProperty("Ooze.sourceArea", 1, "polyId.type_idx");
    reach.addProperty("Ooze.distance", 4, "ew");
    reach.addProperty("Ooze.expanse", 6, "ew");
    reach.addEnableProperty("Ooze");

    Rule shield = ruleBuilding::ruleFor(PolyId("Ooze", PolyId::Contour), Address());
    shield.targetSequece = oozeId;
    shield.push_back(new slicer::LayerContourAddresser<float>("OozeExpanse", oozeId, Address()));
    shield.push_back(new slicer::PrevLayerContourAddresser<float>("Ooze", oozeId, Address()));
    shield.push_back(offsetBy(shrink));
    // The operand count 0 takes in whatever is on the stack, so the lowest layer, with no shield
    // below, can still use its reach alone.
    shield.push_back(new slicer::UnionContourOperator<float>(0));
    shield.push_back(new slicer::OffsetContourOperator<float>(loopEw, true, "Ooze", loopCount, 0, 0.0f, 1.0f));
    shield.addProperty("Ooze.ew", 4, "ew");
    shield.addProperty("Ooze.density", 4, "density");
    shield.addProperty("Ooze.shrink", 2, "ew");
    shield.addProperty("Ooze.loopCount", 4, "loopCount");
    shield.addEnableProperty("Ooze");

    reach.enabled = false;
    shield.enabled = false;
    std::vector<Rule> rules;
    rules.push_back(std::move(reach));
    rules.push_back(std::move(shield));
    return ruleList(std::move(rules));
}

void SlicerDefaultSetup::setupOoze() const
{
    using namespace kinds;
    const OozeSettings& o = mOoze;
    const float ew0 = mParameters->segmentParams.ew;
    // Expanse and shrink start as multiples of the base width, while distance is passed unscaled.
    // With a width of 0.4 and an expanse factor of 0.5 the rule starts at 0.2; on an area 0.1
    // thick the override below makes it 0.05.
    appendRules(mHandler->baseParameters().contourCreationRules,
                ContourRuleFactory::oozeContours(o.extrusionWidthFactor * ew0, o.loopCount, o.sourceArea, o.distance,
                                                 o.expanseFactor * ew0, ew0 * o.shrinkFactor));

    const std::string thickness = "printerState.areaThickness";
    // Both conditions must hold: the role "Ooze" and one of the two areas. "OozeExpanse" is listed
    // because its rule takes its enable switch, distance, expanse and source from here too.
    mHandler->addOverride(slicer::SlicerParamsOverride(
        slicer::CompositeEventCondition({slicer::ObjectEventCondition::roleEventCondition("Ooze").clone(),
                                         new slicer::AreaEventCondition({"Ooze", "OozeExpanse"})},
                                        slicer::CompositeEventCondition::And),
        {
            setupBindings::ruleConstant("Ooze.enabled", mSwitches.ooze),
            tarnValueHelpers::createBased("segmentParams.speed", o.speedFactor, 0.0f),
            tarnValueHelpers::createBased("segmentParams.ew", o.extrusionWidthFactor, 0.0f),
            setupBindings::constant("areaGenerationParams.fill.density", 1.0f),
            setupBindings::constant("segmentParams.head", -2),
            setupBindings::constant("pathParams.drawOrder", slicer::DrawingOrder::Fixed),
            setupBindings::ruleConstant("Ooze.distance", o.distance),
            // Per layer the shield follows the layer thickness rather than the setup's width.
            setupBindings::ruleComputed("Ooze.expanse", tarnValueHelpers::getStateValue(thickness, o.expanseFactor, 0.0f)),
            setupBindings::ruleComputed("Ooze.shrink", tarnValueHelpers::getStateValue(thickness, o.shrinkFactor, 0.0f)),
            // The index the source's name has in the polygon type table when the strategy is built.
            setupBindings::ruleConstant("Ooze.sourceArea", PolyId::typeIdx(o.sourceArea)),
            setupBindings::ruleConstant("Ooze.loopCount", o.loopCount),
        }));
}

} // namespace tarn::app
