/*
 * Applies a processor to the contours of an area and registers the processor classes with the
 * reflection and value systems. installAreaProcessingTypes() hands over the table of class names
 * and then the tags for values that hold processors or their enums.
 */
#include "slicer/areas/AreaProcessorTypes.h"

#include <mutex>

#include "geometry/Polygon2D.h"
#include "reflection/InheritanceBuilder.h"
#include "reflection/TarnValues.h"
#include "slicer/areas/FunctionAreaProcessor.h"
#include "slicer/areas/LeadInOutAreaProcessor.h"
#include "slicer/areas/SimpleAreaProcessors.h"
#include "slicer/driver/Area.h"
#include "tarnAppCore/bindings/AppValueTypes.h"

namespace tarn::slicer {

// Does nothing for an area without a polygon. Otherwise each polygon flagged as a contour goes to
// the two-argument overload, and the others, such as holes, are skipped.
template <typename T>
void AreaProcessor<T>::processArea(Area<T>& area) const
{
    if (!area.polygon)
        return;
    area.polygon->forAllPoly([&](Polygon2D<T>& polygon) {
        if (polygon.isContour)
            processArea(area, polygon);
    });
}

// The template body is visible only in this source file, so other sources can link just the float
// version instantiated here.
template void AreaProcessor<float>::processArea(Area<float>&) const;

namespace {

const InheritanceTable<AreaProcessor<float>>& areaProcessorTable()
{
    // A function-local static is built on the first call, and its address stays valid until the
    // program ends, which lets the installer pass a pointer to it.
    static const auto table = buildInheritanceTable<AreaProcessor<float>>(std::make_tuple(
        inheritedType<CutAreaProcessor<float>>("CutAreaProcessor"),
        inheritedType<EntryAreaProcessor<float>>("EntryAreaProcessor"),
        inheritedType<LeadInOutAreaProcessor<float>>("LeadInOutAreaProcessor"),
        inheritedType<WipeAreaProcessor<float>>("WipeAreaProcessor"),
        inheritedType<GapAreaProcessor<float>>("GapAreaProcessor"),
        inheritedType<ConditionerAreaProcessor<float>>("ConditionerAreaProcessor"),
        inheritedType<FuzzyFunctionAreaProcessor<float>>("FuzzyFunctionAreaProcessor"),
        inheritedType<WobbleFunctionAreaProcessor<float>>("WobbleFunctionAreaProcessor"),
        inheritedType<PolkaDotFunctionAreaProcessor<float>>("PolkaDotFunctionAreaProcessor"),
        inheritedType<PyramidFunctionAreaProcessor<float>>("PyramidFunctionAreaProcessor"),
        inheritedType<FunctionAreaProcessor<float>>("FunctionAreaProcessor"),
        inheritedType<HelicalAreaProcessor<float>>("HelicalAreaProcessor")));
    return table;
}

// Fixes the base type to TarnValueBase so that the lists below name only the value type and its
// tag.
template <typename V>
InheritanceEntry<TarnValueBase> entry(const char* tag)
{
    return makeInheritanceEntry<TarnValueBase, V>(tag);
}

// The stored value tags over the area processors. The plain function processor and the helical one
// have none: the stored form of bindings knows no value over them, and such a value is not written.
app::AreaProcessorValueTypes valueTypes()
{
    using Function = FunctionAreaProcessor<float>;
    // The tags are part of the stored form, so renaming one would leave values already stored
    // under the old tag unrecognised.
    app::AreaProcessorValueTypes types;
    types.typedValues = {entry<TarnTypedValue<int, Function::Combine>>("Combine_TypedValue"),
                         entry<TarnTypedValue<int, Function::Target>>("Target_TypedValue")};
    types.gapConstants = {
        entry<TarnConstValue<GapAreaProcessor<float>::GapPosition>>("GapPosition_ConstValue")};
    types.functionConstants = {entry<TarnConstValue<Function::Combine>>("Combine_ConstValue"),
                               entry<TarnConstValue<Function::Target>>("Target_ConstValue")};
    types.processorValues = {
        entry<TarnValue<CutAreaProcessor<float>>>("CutAreaProcessor_Value"),
        entry<TarnValue<EntryAreaProcessor<float>>>("EntryAreaProcessor_Value"),
        entry<TarnValue<GapAreaProcessor<float>>>("GapAreaProcessor_Value"),
        entry<TarnValue<LeadInOutAreaProcessor<float>>>("LeadInOutAreaProcessor_Value"),
        entry<TarnValue<WipeAreaProcessor<float>>>("WipeAreaProcessor_Value"),
        entry<TarnValue<ConditionerAreaProcessor<float>>>("ConditionerAreaProcessor_Value"),
        entry<TarnValue<FuzzyFunctionAreaProcessor<float>>>("FuzzyFunctionAreaProcessor_Value"),
        entry<TarnValue<WobbleFunctionAreaProcessor<float>>>("WobbleFunctionAreaProcessor_Value"),
        entry<TarnValue<PolkaDotFunctionAreaProcessor<float>>>("PolkaDotFunctionAreaProcessor_Value"),
        entry<TarnValue<PyramidFunctionAreaProcessor<float>>>("PyramidFunctionAreaProcessor_Value")};
    return types;
}

} // namespace

// May be called repeatedly and from several threads: one call installs, and concurrent callers
// wait until it has finished. If the installation throws, the flag stays unset and the next call
// tries again.
void installAreaProcessingTypes()
{
    static std::once_flag installed;
    std::call_once(installed, [] {
        installAreaProcessorTypes(&areaProcessorTable());
        app::installAreaProcessorValueTypes(valueTypes());
    });
}

} // namespace tarn::slicer
