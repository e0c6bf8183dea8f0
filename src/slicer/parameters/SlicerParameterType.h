#pragma once

#include "reflection/EnumNames.h"

namespace tarn::slicer {

// The kind of value a slicer parameter holds, as the parameter dictionary describes it. The values
// 9 and 10 have no name; "Price" stands twice in the name table (after "Factor" and at the end).
enum class SlicerParameterType : int {
    None = 0,
    Length = 1,
    Height = 2,
    Width = 3,
    Depth = 4,
    Thickness = 5,
    Distance = 6,
    Diameter = 7,
    Radius = 8,
    Time = 11,
    Angle = 12,
    Speed = 13,
    Acceleration = 14,
    Rpm = 15,
    Mass = 16,
    Density = 17,
    Count = 18,
    Percentage = 19,
    Temperature = 20,
    TemperatureSpeed = 21,
    Factor = 22,
    Flag = 23,
    Enumerable = 24,
    AreaType = 25,
    Head = 26,
    Text = 27,
    Price = 28,
};

TARN_ENUM_NAMES(SlicerParameterType,
    {SlicerParameterType::None, "None"},
    {SlicerParameterType::Length, "Length"},
    {SlicerParameterType::Height, "Height"},
    {SlicerParameterType::Width, "Width"},
    {SlicerParameterType::Depth, "Depth"},
    {SlicerParameterType::Thickness, "Thickness"},
    {SlicerParameterType::Distance, "Distance"},
    {SlicerParameterType::Diameter, "Diameter"},
    {SlicerParameterType::Radius, "Radius"},
    {SlicerParameterType::Time, "Time"},
    {SlicerParameterType::Angle, "Angle"},
    {SlicerParameterType::Speed, "Speed"},
    {SlicerParameterType::Acceleration, "Acceleration"},
    {SlicerParameterType::Rpm, "Rpm"},
    {SlicerParameterType::Mass, "Mass"},
    {SlicerParameterType::Density, "Density"},
    {SlicerParameterType::Count, "Count"},
    {SlicerParameterType::Percentage, "Percentage"},
    {SlicerParameterType::Temperature, "Temperature"},
    {SlicerParameterType::TemperatureSpeed, "TemperatureSpeed"},
    {SlicerParameterType::Factor, "Factor"},
    {SlicerParameterType::Price, "Price"},
    {SlicerParameterType::Flag, "Flag"},
    {SlicerParameterType::Enumerable, "Enumerable"},
    {SlicerParameterType::AreaType, "AreaType"},
    {SlicerParameterType::Head, "Head"},
    {SlicerParameterType::Text, "Text"},
    // "Price" is listed a second time at the end; choice lists built from the names show it twice.
    {SlicerParameterType::Price, "Price"})

} // namespace tarn::slicer
