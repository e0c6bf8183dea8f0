/*
 * Builds one table of tagged test classes per processor base on first use and passes the tables'
 * addresses to the install functions, during static initialisation and again on request.
 */
#include "TestProcessors.h"

#include "reflection/InheritanceBuilder.h"

namespace tarn::slicer::test {

namespace {

const InheritanceTable<AreaProcessor<float>>& testAreaProcessorTable()
{
    // Derived classes stand before their bases: LeadInOutProcessor, WipeProcessor, GapProcessor.
    // The table is static because its address is handed out and must outlive the call.
    static const auto table = buildInheritanceTable<AreaProcessor<float>>(std::make_tuple(
        inheritedType<CutProcessor>("CutAreaProcessor"),
        inheritedType<LeadInOutProcessor>("LeadInOutAreaProcessor"),
        inheritedType<WipeProcessor>("WipeAreaProcessor"),
        inheritedType<GapProcessor>("GapAreaProcessor")));
    return table;
}

const InheritanceTable<PrinterCommandProcessor>& testPrinterCommandProcessorTable()
{
    static const auto table = buildInheritanceTable<PrinterCommandProcessor>(std::make_tuple(
        inheritedType<CleanUpProcessor>("CleanUpCommandProcessor"),
        inheritedType<CoolingProfileProcessor>("CoolingProfileCommandProcessor"),
        inheritedType<StatisticsProcessor>("StatisticsCommandProcessor")));
    return table;
}

// The comma expression turns the void call into an initialiser, so installing needs no call from a
// test.
[[maybe_unused]] const bool testProcessorTypesInstalled = (installTestProcessorTypes(), true);

} // namespace

void installTestProcessorTypes()
{
    installAreaProcessorTypes(&testAreaProcessorTable());
    installPrinterCommandProcessorTypes(&testPrinterCommandProcessorTable());
}

} // namespace tarn::slicer::test
