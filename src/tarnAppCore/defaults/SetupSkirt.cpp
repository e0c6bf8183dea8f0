/*
 * Builds the contour rules for a skirt around printed objects and registers them together with the
 * override that switches them on and sets how they print. One rule derives a closed line around
 * the outlines sharing its strategy and object index; a second reads that line back, makes a ring
 * of it and takes the obstacles out. The link between rules and override is by property name, so
 * renaming a property means changing both sides. The properties in turn reach an operator by its
 * position in the rule, which ties their indices to the order of the push_back calls.
 */
#include <memory>

#include "reflection/TypeKeyedList.h"
#include "slicer/areas/SimpleAreaProcessors.h"
#include "slicer/contours/ArrangingOperators.h"
#include "slicer/contours/BreakContourOperator.h"
#include "slicer/contours/OffsetContourOperator.h"
#include "slicer/contours/SetOperators.h"
#include "slicer/contours/ShapeOperators.h"
#include "slicer/overrides/SlicerEventConditions.h"
#include "slicer/rules/ContourAddressers.h"
#include "tarnAppCore/defaults/ContourKindBuilding.h"
#include "tarnAppCore/defaults/RuleBuilding.h"
#include "tarnAppCore/defaults/SetupBindings.h"
#include "tarnAppCore/defaults/SlicerDefaultSetup.h"

namespace tarn::app {

namespace {

using Single = slicer::SingleValueContourAddresser<float>;
using LayerAddresser = slicer::LayerContourAddresser<float>;


// The outline of one kind printed with the skirt object's own strategy and object index.
Single* skirtOwnOutline(const std::string& kind, const std::string& role, slicer::AddressScope scope)
{
    using namespace kinds;
    // All three parts of the id must match exactly, so an outline of another strategy or object
    // index on the same layer does not widen this skirt.
    return new Single(PolyId(kind, PolyId::Contour),
                      idFor(AddresserId::Exactly, AddresserId::Exactly, AddresserId::Exactly, role), lowest, scope);
}

// An obstacle of the skirt band, as found at the bottom of the layer in every sequence.
Single* skirtObstacle(const slicer::PolyId& kind, const slicer::AddresserId& id)
{
    using namespace kinds;
    auto* addresser = new Single(kind, id, lowest, slicer::AddressScope::All);
    addresser->addressReference = slicer::AddressReference::Bottom;
    // Settles which layer counts where two meet: for a layer from 0.3 to 0.6 mm the height looked
    // up is 0.3, which is also the top of the layer below. With the bottom included, the range
    // starting at 0.3 matches and the one ending there does not.
    addresser->containment = slicer::HeightRange<float>::BottomIncluded;
    return addresser;
}

} // namespace

// The skirt line (everything printed with the skirt's strategy and object index on the layer,
// holes filled, offset by distance) and the band of loopCount loops inside it, less what other
// things occupy. Both rules are off until an override sets "Skirt.enabled".
ContourRuleFactory::Rules ContourRuleFactory::skirtContour(float distance, float loopEw, int loopCount)
{
    using namespace kinds;
    const AddresserId skirtId = roleId("Skirt");
    const slicer::AddressScope group = slicer::AddressScope::Group;

    Rule line = ruleBuilding::ruleFor(PolyId("Skirt", PolyId::Contour), Address());
    line.contourHeightCalc = slicer::ThicknessCalculationMode::ExplicitSequence;
    line.needsFirstArea = false;
    line.targetSequece = skirtId;
    line.push_back(skirtOwnOutline("Perimeter", "Contour", slicer::AddressScope::Object));
    line.push_back(skirtOwnOutline("SupportPerimeter", "Support", group));
    line.push_back(skirtOwnOutline("Pillar", "Pillar", group));
    line.push_back(skirtOwnOutline("Ooze", "Ooze", group));
    line.push_back(skirtOwnOutline("Brim", "Brim", group));
    // Ends the rule when none of the five outlines above was found, so the steps below never run
    // on nothing and no skirt line results.
    line.push_back(new slicer::BreakContourOperator<float>(slicer::BreakContourOperator<float>::Empty));
    line.push_back(new slicer::UnionContourOperator<float>(0));
    // Must come before the offset: a hole left in the merged outline would be offset too and leave
    // a second skirt line inside the object.
    line.push_back(new slicer::FillHolesContourOperator<float>());
    line.push_back(offsetBy(distance));
    // The index counts the pushed entries from zero: five outlines are 0 to 4, break 5, union 6,
    // fill 7, offset 8. An entry inserted before the offset shifts it, and this number has to
    // follow.
    line.addProperty("Skirt.distance", 8, "ew");
    line.addEnableProperty("Skirt");

    // Writes the outer contour kind, while the line rule writes the plain one, so reading "Skirt"
    // below yields the finished line and not this rule's own result.
    Rule band = ruleBuilding::ruleFor(PolyId("Skirt", PolyId::OuterContour), Address());
    band.targetSequece = skirtId;
    band.push_back(new LayerAddresser("Skirt", skirtId, Address()));
    band.push_back(new slicer::DropContourOperator<float>(0));
    // Limited to skirts that come before this one, so where two overlap the earlier keeps the
    // ground. Its own line must not match: the band lies inside that line, and subtracting it
    // would leave nothing.
    band.push_back(skirtObstacle(PolyId("Skirt", PolyId::Contour),
                            idFor(AddresserId::BeforeOrSame, AddresserId::GlobalBefore, AddresserId::Exactly, "Skirt")));
    band.push_back(skirtObstacle(PolyId("Avoid", PolyId::Contour), AddresserId()));
    band.push_back(skirtObstacle(PolyId("Ooze", PolyId::Contour),
                            idFor(AddresserId::Any, AddresserId::Any, AddresserId::Any, "Ooze")));
    band.push_back(skirtObstacle(PolyId("Brim", PolyId::OuterContour), roleId("Brim")));
    band.push_back(skirtObstacle(PolyId("Pillar", PolyId::Contour), roleId("Pillar")));
    band.push_back(skirtObstacle(PolyId("SupportPerimeter", PolyId::Contour), roleId("Support")));
    band.push_back(new slicer::UnionContourOperator<float>(0));
    // Sets the merged obstacles aside, so that the two copies of the skirt line read next are the
    // only operands of the ring's offset and subtraction.
    band.push_back(new slicer::PushContourOperator<float>(1));
    band.push_back(new LayerAddresser("Skirt", skirtId, Address()));
    band.push_back(new LayerAddresser("Skirt", skirtId, Address()));
    // Shrinks the upper copy by the width of all loops; subtracting it from the lower copy leaves
    // the ring. With loopEw 0.6 and loopCount 3 the ring is 1.8 mm wide, its outer edge on the
    // skirt line.
    band.push_back(new slicer::OffsetContourOperator<float>(loopEw, false, "", loopCount, 0, 0.0f, 1.0f));
    band.push_back(new slicer::SubtractContourOperator<float>());
    // Brings the obstacles back on top of the ring, the order the last subtraction needs: ring
    // less obstacles.
    band.push_back(new slicer::PopContourOperator<float>(1));
    band.push_back(new slicer::SubtractContourOperator<float>());
    // Entry 12, counted from zero, is the offset that forms the ring; all three properties address
    // it and must move with it.
    band.addProperty("Skirt.ew", 12, "ew");
    band.addProperty("Skirt.density", 12, "density");
    band.addProperty("Skirt.loopCount", 12, "loopCount");
    band.addEnableProperty("Skirt");

    line.enabled = false;
    band.enabled = false;
    std::vector<Rule> rules;
    rules.push_back(std::move(line));
    rules.push_back(std::move(band));
    return ruleList(std::move(rules));
}

void SlicerDefaultSetup::setupSkirt() const
{
    using namespace kinds;
    const SkirtSettings& s = mSkirt;
    const float ew0 = mParameters->segmentParams.ew;
    // The band needs an absolute width, the override below takes the bare factor: with ew0 0.4 and
    // a factor of 1.5 the rule gets 0.6 mm. Both use the same setting, so that the ring's width
    // fits the loops printed in it.
    appendRules(mHandler->baseParameters().contourCreationRules,
                ContourRuleFactory::skirtContour(s.distance, s.extrusionWidthFactor * ew0, s.loopCount));

    // The skirt's paths are cut after cutPosition mm, counted over all its areas of the layer.
    auto cut = std::make_unique<slicer::CutAreaProcessor<float>>();
    cut->frontCutPosition = 0.0f;
    cut->backCutPosition = s.cutPosition;
    cut->areaTypeScope = true;
    cut->actFrontCutPosition = 0.0f;
    cut->actBackCutPosition = s.cutPosition;
    TypeKeyedList<slicer::AreaProcessor<float>> processors;
    // The pointer is appended while the unique_ptr still holds it, so a throwing push_back does
    // not leak the processor; releasing first would.
    processors.items.push_back(cut.get());
    cut.release(); // the list owns it now

    const std::string cutPath = "areaGenerationParams.processors[CutAreaProcessor].";
    // Matches skirt areas on the layer whose range starts at height 0, so "Skirt.enabled" is set
    // there and not on higher layers. The act cut positions are bound to the configured ones
    // instead of to constants, so a changed backCutPosition carries over to actBackCutPosition.
    mHandler->addOverride(slicer::SlicerParamsOverride(
        slicer::CompositeEventCondition(
            {new slicer::AreaEventCondition("Skirt"),
             new slicer::LayerEventCondition<float>(0.0f, slicer::HeightRange<float>::BottomIncluded)},
            slicer::CompositeEventCondition::And),
        {
            setupBindings::ruleConstant("Skirt.enabled", mSwitches.skirt),
            setupBindings::constant("areaGenerationParams.processors", processors),
            setupBindings::constant(cutPath + "backCutPosition", s.cutPosition),
            tarnValueHelpers::createTargeted(cutPath + "actBackCutPosition",
                                             tarnValueHelpers::getActValue(cutPath + "backCutPosition")),
            tarnValueHelpers::createTargeted(cutPath + "actFrontCutPosition",
                                             tarnValueHelpers::getActValue(cutPath + "frontCutPosition")),
            tarnValueHelpers::createBased("segmentParams.ew", s.extrusionWidthFactor, 0.0f),
            setupBindings::constant("areaGenerationParams.fill.density", 1.0f),
            setupBindings::constant("segmentParams.head", -1),
            setupBindings::constant("areaGenerationParams.fill.fill", slicer::FillType::OuterConcentric),
            setupBindings::ruleConstant("Skirt.distance", s.distance),
            setupBindings::ruleConstant("Skirt.loopCount", s.loopCount),
        }));
}

} // namespace tarn::app
