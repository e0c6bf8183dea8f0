#pragma once

#include "reflection/EnumNames.h"

namespace tarn::slicer {

// How coarse the moment is at which a condition decides; it orders overrides, coarse scopes first,
// and is their precedence (a later override wins). The parameters handler applies overrides of
// MachineComponents and below to the base parameters, the others to the live parameters.
enum class ConditionScope : int {
    Always = 0,
    Head = 1,
    Layer = 2,
    Strategy = 3,
    MachineComponents = 4,
    ObjectIndex = 5,
    Role = 6,
    Area = 7,
    Generation = 8,
    Binding = 9,
    ConditionScopeMax = 10,
};

TARN_ENUM_NAMES(ConditionScope,
    {ConditionScope::Always, "Always"},
    {ConditionScope::Head, "Head"},
    {ConditionScope::Layer, "Layer"},
    {ConditionScope::Strategy, "Strategy"},
    {ConditionScope::MachineComponents, "MachineComponents"},
    {ConditionScope::ObjectIndex, "ObjectIndex"},
    {ConditionScope::Role, "Role"},
    {ConditionScope::Area, "Area"},
    {ConditionScope::Generation, "Generation"},
    {ConditionScope::Binding, "Binding"},
    {ConditionScope::ConditionScopeMax, "ConditionScopeMax"})

} // namespace tarn::slicer
