#pragma once

#include "reflection/EnumNames.h"
#include "reflection/Property.h"

namespace tarn::slicer {

// Picks one contour generation of a polygon id in a layer: the lowest, the highest, or the one
// whose value is generationValue. It has no equality: the generation value is a float key that
// only the layer model compares. Header-only so that the overrides can use it below the contour
// rules.
template <typename T>
struct GenerationAddress {
    enum AddressType : int {
        None = 0,
        Min = 1,
        Value = 2,
        Max = 3,
    };

    TARN_ENUM_NAMES_IN_CLASS(AddressType,
        {None, "None"},
        {Min, "Min"},
        {Value, "Value"},
        {Max, "Max"})

    GenerationAddress() = default;
    GenerationAddress(T value, AddressType type) : generationValue(value), addressType(type) {}

    T generationValue = T(0);
    AddressType addressType = Value;

    TARN_PROPERTIES(GenerationAddress,
        TARN_PROP(generationValue),
        TARN_PROP(addressType))
};

} // namespace tarn::slicer
