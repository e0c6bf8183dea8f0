/*
 * Supplies the expected tags of the stored value classes as one shared, fixed sequence. The order
 * is part of the data: a value can also match the entry of a class it derives from, so a base
 * placed first would claim objects of its derived classes. For example,
 * SlicerParameters_LinearValue has to stay ahead of SlicerParameters_Value, or a scaled value
 * would be stored as a plain one and lose its factor and offset.
 */
#pragma once

#include <string>
#include <vector>

namespace tarn::test {

// The 77 stored value tags, in the order in which writers and readers try them: the application's
// and the slicer's classes (each before the classes it derives from), the placeholder, then the
// core classes with the linear values before the path values they derive from.
inline const std::vector<std::string>& storedValueTags()
{
    // Built on the first call and kept until the program ends. The spellings are stored keys and
    // must match letter for letter, including AddressType_TypedValue beside
    // AddresserType_ConstValue.
    static const std::vector<std::string> tags = {
        "BedForm_TypedValue", "DrawingOrder_TypedValue", "CollisionEvaderStrategy_TypedValue", "FillType_TypedValue",
        "AddressType_TypedValue", "ThicknessCalculationMode_TypedValue", "AddressReference_TypedValue",
        "ContainmentType_TypedValue", "ProcessorTiming_TypedValue", "ContourFlags_TypedValue",
        "ContourSummaryOperation_TypedValue", "SlicerParameterType_TypedValue", "Combine_TypedValue", "Target_TypedValue",
        "ComputedMaxSpeedValue", "ComputedDrawSpeedValue", "ComputedLoopCount", "SlicerParameters_LinearValue",
        "SlicerState_LinearValue", "BedForm_ConstValue", "DrawingOrder_ConstValue", "CollisionEvaderStrategy_ConstValue",
        "FillType_ConstValue", "AddresserType_ConstValue", "ThicknessCalculationMode_ConstValue",
        "AddressReference_ConstValue", "ContainmentType_ConstValue", "DrawingGroups_ConstValue",
        "ProcessorTiming_ConstValue", "GapPosition_ConstValue", "ContourFlags_ConstValue",
        "ContourSummaryOperation_ConstValue", "AreaProcessors_ConstValue", "PrinterCommandProcessors_ConstValue",
        "TravelConditionType_ConstValue", "AvoidanceConditionType_ConstValue", "ExtrusionModulationType_ConstValue",
        "Combine_ConstValue", "Target_ConstValue", "SlicerParameters_ConstValue", "SlicerState_Value",
        "SlicerParameters_Value", "SlicerParamsHandler_Value", "FdmPrinter_Value", "Extruder_Value", "Bed_Value",
        "Filament_Value", "CutAreaProcessor_Value", "EntryAreaProcessor_Value", "GapAreaProcessor_Value",
        "LeadInOutAreaProcessor_Value", "WipeAreaProcessor_Value", "ConditionerAreaProcessor_Value",
        "FuzzyFunctionAreaProcessor_Value", "WobbleFunctionAreaProcessor_Value", "PolkaDotFunctionAreaProcessor_Value",
        "PyramidFunctionAreaProcessor_Value", "tarnConcreteValue", "int_int_LinearValue", "float_float_LinearValue",
        "double_double_LinearValue", "bool_Value", "int_Value", "float_Value", "double_Value", "vector2_Value",
        "vector3_Value", "scalarRange_Value", "string_Value", "bool_ConstValue", "int_ConstValue", "float_ConstValue",
        "double_ConstValue", "vector2_ConstValue", "vector3_ConstValue", "scalarRange_ConstValue", "string_ConstValue",
    };
    // Every caller gets a reference to the same const vector, so it may be held on to and is not
    // copied.
    return tags;
}

} // namespace tarn::test
