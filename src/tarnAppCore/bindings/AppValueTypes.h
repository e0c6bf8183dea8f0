#pragma once

#include <vector>

#include "reflection/Inheritance.h"
#include "reflection/TarnValueBase.h"

namespace tarn::app {

// Installs the application's value types (the values over the slicer's and the machine's types,
// the computed values) into the list of bindable value types, so that stored bindings, binding
// conditions and dictionary values holding them are read, written, addressed and listed. Call it
// at start-up, before any stored setting is read; calling it again changes nothing.
void installApplicationValueTypes();

// The value types over the area processors and their enumerations. The area processing defines
// those classes on top of this library, so it hands their entries in at start-up (each made with
// makeInheritanceEntry of reflection/InheritanceBuilder.h, in the stored order given below) and
// they take their places among the application's value types.
struct AreaProcessorValueTypes {
    // "Combine_TypedValue", "Target_TypedValue": after "SlicerParameterType_TypedValue".
    std::vector<InheritanceEntry<TarnValueBase>> typedValues;
    // "GapPosition_ConstValue": after "ProcessorTiming_ConstValue".
    std::vector<InheritanceEntry<TarnValueBase>> gapConstants;
    // "Combine_ConstValue", "Target_ConstValue": after "ExtrusionModulationType_ConstValue".
    std::vector<InheritanceEntry<TarnValueBase>> functionConstants;
    // "CutAreaProcessor_Value" to "PyramidFunctionAreaProcessor_Value": after "Filament_Value".
    std::vector<InheritanceEntry<TarnValueBase>> processorValues;
};

// Installs the application's value types with the area processors' ones in their places,
// replacing those given before. For start-up, like installApplicationValueTypes, which it
// includes; the lists installed before stay valid for a reader still walking one.
void installAreaProcessorValueTypes(AreaProcessorValueTypes types);

} // namespace tarn::app
