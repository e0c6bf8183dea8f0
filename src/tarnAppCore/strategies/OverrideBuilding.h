#pragma once

#include <initializer_list>
#include <string>

#include "slicer/overrides/SlicerEventConditions.h"
#include "slicer/parameters/SlicerParameters.h"
#include "tarnAppCore/bindings/TarnBinding.h"
#include "tarnAppCore/bindings/TarnValueHelpers.h"

// The conditions and bindings from which the easy and smart strategies are written. Every
// function returns a temporary; the override copies what it is given.
namespace tarn::app::overrideBuilding {

// Every object of the strategy, whatever its role.
inline slicer::ObjectEventCondition objectsOf(const std::string& strategy)
{
    return slicer::ObjectEventCondition::anyRoleStrategyEventCondition(strategy);
}
// The model objects (role "Contour") of the strategy.
inline slicer::ObjectEventCondition contoursOf(const std::string& strategy)
{
    return slicer::ObjectEventCondition::strategyEventCondition(strategy);
}
inline slicer::ObjectEventCondition roleOf(const std::string& role, const std::string& strategy)
{
    return slicer::ObjectEventCondition::roleStrategyEventCondition(role, strategy);
}
// Height 0 with the layer's bottom counted inside: the first layer.
inline slicer::LayerEventCondition<float> firstLayer()
{
    return slicer::LayerEventCondition<float>(0.0f, slicer::HeightRange<float>::BottomIncluded);
}
// The layers that reach into 0 .. 3 × the base layer thickness (the bounds ordered).
slicer::LayerEventRangeCondition<float> lowestLayers(const slicer::SlicerParameters<float>& base);
// The And of clones of the parts, in the given order.
slicer::CompositeEventCondition allOf(std::initializer_list<const slicer::EventCondition*> parts);

// A constant written into the parameter at the path.
template <typename T>
TarnBinding constant(const std::string& path, const T& value)
{
    return TarnBinding::createValued<slicer::SlicerParameters<float>, T>(value, path);
}
// A constant written into the rule property ("Loop.loopCount").
template <typename T>
TarnBinding ruleConstant(const std::string& property, const T& value)
{
    return constant("contourCreationRules." + property, value);
}
// Any source written into the rule property.
TarnBinding ruleBinding(const std::string& property, const TarnValueBase& source);
// The active head's value at the path × factor.
TarnBinding headValue(const std::string& target, const std::string& path, float factor);
// The base parameter at the path × factor.
TarnBinding baseValue(const std::string& target, const std::string& path, float factor);
// The slicer state's value at the path × factor.
TarnBinding stateValue(const std::string& target, const std::string& path, float factor);

} // namespace tarn::app::overrideBuilding
