// The application's list of value types: the values over the slicer's and the application's own
// types, walked before the core value classes. Each class stands before the classes it derives
// from; the tags are the stored names, letter for letter. The values over the area processors are
// handed in by the area processing (installAreaProcessorValueTypes) and take their places between
// the groups below.
#include "tarnAppCore/bindings/AppValueTypes.h"

#include <list>
#include <mutex>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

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
using Entries = std::vector<InheritanceEntry<TarnValueBase>>;

// Each tuple element carries its class in its type and its stored name in tag, so elements of
// different types can share one call. The template turns them into uniform entries.
template <typename Tuple>
void append(Entries& out, const Tuple& types)
{
    // The fold over the comma operator runs from left to right, so the entries land in out in the
    // order in which the tuple was written. That order matters, because a class has to precede its
    // bases.
    std::apply(
        [&](const auto&... type) {
            (out.push_back(makeInheritanceEntry<TarnValueBase, typename std::remove_cvref_t<decltype(type)>::type>(type.tag)),
             ...);
        },
        types);
}

// For groups that are already entries. As a non-template it wins over the template above for an
// Entries argument, which std::apply could not unpack.
void append(Entries& out, const Entries& entries)
{
    // Copies the entries, so the stored groups remain available for the next rebuild. An empty
    // group adds nothing and leaves its neighbours adjacent.
    out.insert(out.end(), entries.begin(), entries.end());
}

// The list in its stored order, with the area processors' values where they belong.
InheritanceTable<TarnValueBase> buildTable(const AreaProcessorValueTypes& area)
{
    // Position in this vector is position in the finished list, so the sequence of append calls
    // below is part of the result and must not be regrouped for tidiness.
    Entries entries;
    append(entries, std::make_tuple(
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
        inheritedType<TarnTypedValue<int, slicer::SlicerParameterType>>("SlicerParameterType_TypedValue")));
    append(entries, area.typedValues);
    // The computed values come first here because of their bases: ComputedLoopCount derives
    // through ComputedValue from TarnValue<FdmHandler>, which follows further down as
    // "SlicerParamsHandler_Value". In the opposite order a walk would reach the base first and
    // could take a loop count for a plain handler value. The tags "AddressType_TypedValue" and
    // "AddresserType_ConstValue" name the same enumeration with different spellings; both are
    // stored names, so aligning them would break the match with stored data.
    append(entries, std::make_tuple(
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
        inheritedType<TarnConstValue<ProcessorTiming>>("ProcessorTiming_ConstValue")));
    append(entries, area.gapConstants);
    append(entries, std::make_tuple(
        inheritedType<TarnConstValue<slicer::ContourFlags>>("ContourFlags_ConstValue"),
        inheritedType<TarnConstValue<slicer::ContourSummaryOperation>>("ContourSummaryOperation_ConstValue"),
        inheritedType<TarnConstValue<TypeKeyedList<slicer::AreaProcessor<float>>>>("AreaProcessors_ConstValue"),
        inheritedType<TarnConstValue<TypeKeyedList<slicer::PrinterCommandProcessor>>>(
            "PrinterCommandProcessors_ConstValue"),
        inheritedType<TarnConstValue<slicer::TravelConditionType>>("TravelConditionType_ConstValue"),
        inheritedType<TarnConstValue<slicer::AvoidanceConditionType>>("AvoidanceConditionType_ConstValue"),
        inheritedType<TarnConstValue<slicer::ExtrusionModulationType>>("ExtrusionModulationType_ConstValue")));
    append(entries, area.functionConstants);
    // The plain path values stand near the end because they serve as bases of more specific
    // values. A new class derived from one of them belongs in an earlier group.
    append(entries, std::make_tuple(
        inheritedType<TarnConstValue<Parameters>>("SlicerParameters_ConstValue"),
        inheritedType<TarnValue<State>>("SlicerState_Value"),
        inheritedType<TarnValue<Parameters>>("SlicerParameters_Value"),
        inheritedType<TarnValue<FdmHandler>>("SlicerParamsHandler_Value"),
        inheritedType<TarnValue<FdmPrinter<float>>>("FdmPrinter_Value"),
        inheritedType<TarnValue<slicer::Extruder<float>>>("Extruder_Value"),
        inheritedType<TarnValue<Bed>>("Bed_Value"),
        inheritedType<TarnValue<slicer::Filament<float>>>("Filament_Value")));
    append(entries, area.processorValues);
    return InheritanceTable<TarnValueBase>(std::move(entries));
}

// Every list ever installed stays alive until the end of the program: the placeholder keeps a
// plain pointer to the current one, and a reader may still be walking an earlier one.
struct Installed {
    // Held by both install functions while they change area and tables. Readers of a published
    // list do not take it, so a table must not be modified once it has been installed.
    std::mutex lock;
    // The groups handed in last. They are empty until the area processing installs its own, and a
    // list built before then simply lacks those entries.
    AreaProcessorValueTypes area;
    // A std::list because push_back leaves existing elements where they are. A vector could
    // relocate its tables while growing, and the pointer given to TarnValueInheritance would
    // dangle.
    std::list<InheritanceTable<TarnValueBase>> tables;
};

Installed& installed()
{
    // A function-local static is constructed on the first call, under the language's own
    // synchronisation, so the state exists even if an install function runs during the
    // initialisation of another source file's globals.
    static Installed state;
    return state;
}

// Builds a list from the current groups and makes it the current one. The caller must already hold
// state.lock; std::mutex is not recursive, so locking again here would be an error.
void installLocked(Installed& state)
{
    // The table is complete and stored before its address is published. If building throws,
    // nothing is published and the previous list stays current.
    state.tables.push_back(buildTable(state.area));
    TarnValueInheritance::setApplicationTypes(&state.tables.back());
}

} // namespace

// Builds a list only when none exists. After installAreaProcessorValueTypes it therefore does
// nothing, and the area processors' entries are kept, whichever of the two functions start-up
// calls first.
void installApplicationValueTypes()
{
    Installed& state = installed();
    const std::lock_guard guard(state.lock);
    if (state.tables.empty())
        installLocked(state);
}

// Builds a new list on every call. With installApplicationValueTypes called first and this once
// afterwards, two tables exist and the second is current.
void installAreaProcessorValueTypes(AreaProcessorValueTypes types)
{
    Installed& state = installed();
    const std::lock_guard guard(state.lock);
    // Must precede installLocked, which reads the groups from state. All four groups are replaced
    // together, so a group left empty in types drops the entries given for it earlier.
    state.area = std::move(types);
    installLocked(state);
}

} // namespace tarn::app
