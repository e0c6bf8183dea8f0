// The application's list of value types: the values over the slicer's and the application's own
// types, walked before the core value classes. Each class stands before the classes it derives
// from; the tags are the stored names, letter for letter. The values over the area processors
// join where their tags stand once those classes exist: "Combine_TypedValue" and
// "Target_TypedValue" after "SlicerParameterType_TypedValue", "GapPosition_ConstValue" after
// "ProcessorTiming_ConstValue", "Combine_ConstValue" and "Target_ConstValue" after
// "ExtrusionModulationType_ConstValue", and the path values over the processors after
// "Filament_Value".
#include "tarnAppCore/bindings/AppValueTypes.h"

#include "reflection/InheritanceBuilder.h"
#include "reflection/Reflection.h"
#include "reflection/TarnValueInheritance.h"
#include "reflection/TarnValues.h"
#include "reflection/TypeKeyedList.h"
#include "slicer/contours/ContourEnums.h"
#include "slicer/contours/GenerationAddress.h"
#include "slicer/machine/MachineValues.h"
#include "slicer/overrides/SlicerState.h"
#include "slicer/parameters/AreaProcessor.h"
#include "slicer/parameters/ContourFlags.h"
#include "slicer/parameters/PrinterCommandProcessor.h"
#include "slicer/parameters/SlicerValues.h"
#include "tarnAppCore/bindings/AppTarnValues.h"

namespace tarn::app {

namespace {

using slicer::FdmPrinter;
using Bed = slicer::Bed<float>;
using AddressType = slicer::GenerationAddress<float>::AddressType;
using Containment = slicer::HeightRange<float>::ContainmentType;
using ProcessorTiming = slicer::AreaProcessor<float>::ProcessorTiming;
using State = slicer::SlicerState<FdmPrinter<float>>;
using Parameters = slicer::SlicerParameters<float>;

const InheritanceTable<TarnValueBase>& applicationValueTypes()
{
    static const InheritanceTable<TarnValueBase> table = buildInheritanceTable<TarnValueBase>(std::make_tuple(
        inheritedType<TarnTypedValue<int, Bed::BedForm>>("BedForm_TypedValue"),
        inheritedType<TarnTypedValue<int, slicer::DrawingOrder>>("DrawingOrder_TypedValue"),
        inheritedType<TarnTypedValue<int, slicer::CollisionEvaderStrategy>>("CollisionEvaderStrategy_TypedValue"),
        inheritedType<TarnTypedValue<int, slicer::FillType>>("FillType_TypedValue"),
        inheritedType<TarnTypedValue<int, AddressType>>("AddressType_TypedValue"),
        inheritedType<TarnTypedValue<int, slicer::ThicknessCalculationMode>>("ThicknessCalculationMode_TypedValue"),
        inheritedType<TarnTypedValue<int, slicer::AddressReference>>("AddressReference_TypedValue"),
        inheritedType<TarnTypedValue<int, Containment>>("ContainmentType_TypedValue"),
        inheritedType<TarnTypedValue<int, ProcessorTiming>>("ProcessorTiming_TypedValue"),
        inheritedType<TarnTypedValue<int, slicer::ContourFlags>>("ContourFlags_TypedValue"),
        inheritedType<TarnTypedValue<int, slicer::ContourSummaryOperation>>("ContourSummaryOperation_TypedValue"),
        inheritedType<TarnTypedValue<int, slicer::SlicerParameterType>>("SlicerParameterType_TypedValue"),
        inheritedType<ComputedMaxSpeedValue>("ComputedMaxSpeedValue"),
        inheritedType<ComputedDrawSpeedValue>("ComputedDrawSpeedValue"),
        inheritedType<ComputedLoopCount>("ComputedLoopCount"),
        inheritedType<TarnLinearValue<Parameters, float>>("SlicerParameters_LinearValue"),
        inheritedType<TarnLinearValue<State, float>>("SlicerState_LinearValue"),
        inheritedType<TarnConstValue<Bed::BedForm>>("BedForm_ConstValue"),
        inheritedType<TarnConstValue<slicer::DrawingOrder>>("DrawingOrder_ConstValue"),
        inheritedType<TarnConstValue<slicer::CollisionEvaderStrategy>>("CollisionEvaderStrategy_ConstValue"),
        inheritedType<TarnConstValue<slicer::FillType>>("FillType_ConstValue"),
        inheritedType<TarnConstValue<AddressType>>("AddresserType_ConstValue"),
        inheritedType<TarnConstValue<slicer::ThicknessCalculationMode>>("ThicknessCalculationMode_ConstValue"),
        inheritedType<TarnConstValue<slicer::AddressReference>>("AddressReference_ConstValue"),
        inheritedType<TarnConstValue<Containment>>("ContainmentType_ConstValue"),
        inheritedType<TarnConstValue<DynamicArray<slicer::DrawingGroup>>>("DrawingGroups_ConstValue"),
        inheritedType<TarnConstValue<ProcessorTiming>>("ProcessorTiming_ConstValue"),
        inheritedType<TarnConstValue<slicer::ContourFlags>>("ContourFlags_ConstValue"),
        inheritedType<TarnConstValue<slicer::ContourSummaryOperation>>("ContourSummaryOperation_ConstValue"),
        inheritedType<TarnConstValue<TypeKeyedList<slicer::AreaProcessor<float>>>>("AreaProcessors_ConstValue"),
        inheritedType<TarnConstValue<TypeKeyedList<slicer::PrinterCommandProcessor>>>(
            "PrinterCommandProcessors_ConstValue"),
        inheritedType<TarnConstValue<slicer::TravelConditionType>>("TravelConditionType_ConstValue"),
        inheritedType<TarnConstValue<slicer::AvoidanceConditionType>>("AvoidanceConditionType_ConstValue"),
        inheritedType<TarnConstValue<slicer::ExtrusionModulationType>>("ExtrusionModulationType_ConstValue"),
        inheritedType<TarnConstValue<Parameters>>("SlicerParameters_ConstValue"),
        inheritedType<TarnValue<State>>("SlicerState_Value"),
        inheritedType<TarnValue<Parameters>>("SlicerParameters_Value"),
        inheritedType<TarnValue<FdmHandler>>("SlicerParamsHandler_Value"),
        inheritedType<TarnValue<FdmPrinter<float>>>("FdmPrinter_Value"),
        inheritedType<TarnValue<slicer::Extruder<float>>>("Extruder_Value"),
        inheritedType<TarnValue<Bed>>("Bed_Value"),
        inheritedType<TarnValue<slicer::Filament<float>>>("Filament_Value")));
    return table;
}

} // namespace

void installApplicationValueTypes()
{
    TarnValueInheritance::setApplicationTypes(&applicationValueTypes());
}

} // namespace tarn::app
