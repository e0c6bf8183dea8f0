#pragma once

#include <string>

#include "slicer/overrides/SlicerEventConditions.h"
#include "slicer/parameters/SlicerParameters.h"
#include "tarnAppCore/defaults/StrategyBindings.h"

// The conditions and bindings from which the easy and smart strategies are written: the binding
// makers of the factory strategies, and the conditions that name a strategy. Every function returns
// a temporary; the override copies what it is given.
namespace tarn::app::overrideBuilding {

using strategyBindings::allOf;
using strategyBindings::constant;
using strategyBindings::firstLayer;
using strategyBindings::fromBase;
using strategyBindings::fromHead;
using strategyBindings::fromState;
using strategyBindings::ruleConstant;
using strategyBindings::ruleFrom;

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
// The layers that reach into 0 .. 3 × the base layer thickness (the bounds ordered).
slicer::LayerEventRangeCondition<float> lowestLayers(const slicer::SlicerParameters<float>& base);

} // namespace tarn::app::overrideBuilding
