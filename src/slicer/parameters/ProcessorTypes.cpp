/*
 * Connects the reflection's inheritance lookup for the two processor bases to
 * InstalledInheritance, which keeps one shared slot per base: the install functions store a table
 * there and the inheritanceOf specialisations read it on each call.
 */
#include "slicer/parameters/AreaProcessor.h"
#include "slicer/parameters/InstalledInheritance.h"
#include "slicer/parameters/PrinterCommandProcessor.h"

namespace tarn {

template <>
const InheritanceTable<slicer::AreaProcessor<float>>& inheritanceOf<slicer::AreaProcessor<float>>()
{
    return slicer::InstalledInheritance<slicer::AreaProcessor<float>>::table();
}

template <>
const InheritanceTable<slicer::PrinterCommandProcessor>& inheritanceOf<slicer::PrinterCommandProcessor>()
{
    return slicer::InstalledInheritance<slicer::PrinterCommandProcessor>::table();
}

} // namespace tarn

namespace tarn::slicer {

// Only the pointer is stored; passing null makes later lookups return the empty table.
void installAreaProcessorTypes(const InheritanceTable<AreaProcessor<float>>* table)
{
    InstalledInheritance<AreaProcessor<float>>::install(table);
}

void installPrinterCommandProcessorTypes(const InheritanceTable<PrinterCommandProcessor>* table)
{
    InstalledInheritance<PrinterCommandProcessor>::install(table);
}

} // namespace tarn::slicer
