/*
 * Hands the engine function pointers and named operator classes through which it reaches the float
 * contour rules. One helper makes an empty rule set, the other reads single rules back out of such
 * a set, and the registration at the end passes both on together with the contour stage.
 */
#include "slicer/rules/ContourRulesRegistration.h"

#include <cstddef>
#include <memory>
#include <optional>

#include "reflection/Reflection.h"
#include "slicer/contours/ContourOperatorRegistration.h"
#include "slicer/contours/IterativeContourOperator.h"
#include "slicer/contours/ProgramHolderReflection.h"
#include "slicer/driver/ExplicitLayerRules.h"
#include "slicer/rules/ContourAddressers.h"
#include "slicer/rules/ContourRuleSet.h"
#include "slicer/rules/ContourStage.h"

namespace tarn::slicer {

namespace {

std::unique_ptr<ContourCreationRulesBody> makeRuleSet()
{
    return std::make_unique<ContourRuleSet<float>>();
}

// The explicit layers' view of a rule, straight from the rule classes; a set made before they were
// installed still keeps its rules stored.
std::optional<ExplicitLayerRule> readExplicitLayerRule(const ContourCreationRules<float>& rules, std::size_t i)
{
    const auto* set = dynamic_cast<const ContourRuleSet<float>*>(&rules.body());
    // The pointer cast gives null for a body of another class instead of throwing, which selects
    // the stored path.
    if (set == nullptr)
        return storedExplicitLayerRule(rules, i);
    // An index past the end throws std::out_of_range rather than giving an empty optional: with
    // three rules, 0 to 2 are valid.
    const ContourCreationRule<float>& rule = set->rules().at(i);
    return ExplicitLayerRule{rule.enabled, rule.targetId, rule.targetThickness, rule.contourHeightCalc,
                             rule.targetSequece};
}

} // namespace

void registerContourRules()
{
    // Concurrent first callers wait until the lambda has finished. If a step throws, the static
    // stays uninitialised and the next call repeats every step from the first.
    static const bool registered = [] {
        registerContourOperator<IterativeContourOperator<float>>("IterativeContourOperator");
        registerContourAddresser<NextLayerContourAddresser<float>>("NextLayerContourAddresser");
        registerContourAddresser<PrevLayerContourAddresser<float>>("PrevLayerContourAddresser");
        registerContourAddresser<RangeValueContourAddresser<float>>("RangeValueContourAddresser");
        registerContourAddresser<SingleValueContourAddresser<float>>("SingleValueContourAddresser");
        // The registered name lacks the class's Layer prefix, unlike the four above.
        registerContourAddresser<LayerContourAddresser<float>>("ContourAddresser");
        installContourRuleSetMaker(&makeRuleSet);
        installExplicitLayerRuleReader(&readExplicitLayerRule);
        // The stage template is explicitly instantiated in ContourStage.cpp for this printer type;
        // another type needs its own instantiation there to link.
        SlicerImpl<FdmPrinter<float>>::installContourStage(&runContourStage<FdmPrinter<float>>);
        return true;
    }();
    (void)registered;
}

} // namespace tarn::slicer
