#pragma once

#include "reflection/EnumNames.h"

// The enumerations with which contour creation rules and addressers choose their inputs and
// targets. ContourFlags, also a slicer parameter, lives with the parameters. Written by name where
// a value has one, as an integer otherwise (the bit sets combine freely).
namespace tarn::slicer {

// How far an addresser looks for contours at the height it addresses; single bits.
enum class AddressScope : int {
    Layer = 1,
    Sequence = 2,
    Object = 4,
    Group = 8,
    All = 16,
};

TARN_ENUM_NAMES(AddressScope,
    {AddressScope::Layer, "Layer"},
    {AddressScope::Sequence, "Sequence"},
    {AddressScope::Object, "Object"},
    {AddressScope::Group, "Group"},
    {AddressScope::All, "All"})

// The height within the current layer from which an addresser counts its address. The contour
// addresser takes it over as ContourAddresser<T>::AddressReference.
enum class AddressReference : int {
    Top = 0,
    Middle = 1,
    Bottom = 2,
    Layer = 3,
    Absolute = 4,
};

TARN_ENUM_NAMES(AddressReference,
    {AddressReference::Top, "Top"},
    {AddressReference::Middle, "Middle"},
    {AddressReference::Bottom, "Bottom"},
    {AddressReference::Layer, "Layer"},
    {AddressReference::Absolute, "Absolute"})

// How an evaluator computes the thickness bound of a rule's contours, as bits; Min and Bottom are
// the clear bits 0 and 1, Target acts only as the whole value 64.
enum class ThicknessCalculationMode : int {
    Min = 0,
    Max = 1,
    Top = 2,
    Bottom = 0,
    Thickness = 4,
    First = 8,
    All = 16,
    Layer = 32,
    Target = 64,
    ExplicitSequence = 96,
    MaxBottomFirstLayer = 41,
    MinTopFirstLayer = 42,
    FirstLayer = 40,
};

TARN_ENUM_NAMES(ThicknessCalculationMode,
    {ThicknessCalculationMode::Min, "Min"},
    {ThicknessCalculationMode::Max, "Max"},
    {ThicknessCalculationMode::Top, "Top"},
    {ThicknessCalculationMode::Bottom, "Bottom"},
    {ThicknessCalculationMode::Thickness, "Thickness"},
    {ThicknessCalculationMode::First, "First"},
    {ThicknessCalculationMode::All, "All"},
    {ThicknessCalculationMode::Layer, "Layer"},
    {ThicknessCalculationMode::Target, "Target"},
    {ThicknessCalculationMode::ExplicitSequence, "ExplicitSequence"},
    {ThicknessCalculationMode::MaxBottomFirstLayer, "MaxBottomFirstLayer"},
    {ThicknessCalculationMode::MinTopFirstLayer, "MinTopFirstLayer"},
    {ThicknessCalculationMode::FirstLayer, "FirstLayer"})

// How the summary contour operator combines its operands.
enum class ContourSummaryOperation : int {
    Union = 0,
    Intersection = 1,
};

TARN_ENUM_NAMES(ContourSummaryOperation,
    {ContourSummaryOperation::Intersection, "Intersection"},
    {ContourSummaryOperation::Union, "Union"})

} // namespace tarn::slicer
