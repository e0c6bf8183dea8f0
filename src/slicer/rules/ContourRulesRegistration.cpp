#include "slicer/rules/ContourRulesRegistration.h"

#include <memory>

#include "reflection/Reflection.h"
#include "slicer/contours/ContourOperatorRegistration.h"
#include "slicer/contours/IterativeContourOperator.h"
#include "slicer/contours/ProgramHolderReflection.h"
#include "slicer/rules/ContourAddressers.h"
#include "slicer/rules/ContourRuleSet.h"
#include "slicer/rules/ContourStage.h"

namespace tarn::slicer {

namespace {

std::unique_ptr<ContourCreationRulesBody> makeRuleSet()
{
    return std::make_unique<ContourRuleSet<float>>();
}

} // namespace

void registerContourRules()
{
    static const bool registered = [] {
        registerContourOperator<IterativeContourOperator<float>>("IterativeContourOperator");
        registerContourAddresser<NextLayerContourAddresser<float>>("NextLayerContourAddresser");
        registerContourAddresser<PrevLayerContourAddresser<float>>("PrevLayerContourAddresser");
        registerContourAddresser<RangeValueContourAddresser<float>>("RangeValueContourAddresser");
        registerContourAddresser<SingleValueContourAddresser<float>>("SingleValueContourAddresser");
        registerContourAddresser<LayerContourAddresser<float>>("ContourAddresser");
        installContourRuleSetMaker(&makeRuleSet);
        SlicerImpl<FdmPrinter<float>>::installContourStage(&runContourStage<FdmPrinter<float>>);
        return true;
    }();
    (void)registered;
}

} // namespace tarn::slicer
