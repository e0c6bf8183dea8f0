#pragma once

#include "reflection/EnumNames.h"

namespace tarn::slicer {

// The evader that routes a travel move around the obstacles of a layer.
enum class CollisionEvaderStrategy : int {
    Straight = 0,
    Detourer = 1,
    ContourFollower = 2,
    IslandHopper = 3,
    OptimalEvader = 4,
};

TARN_ENUM_NAMES(CollisionEvaderStrategy,
    {CollisionEvaderStrategy::Straight, "Straight"},
    {CollisionEvaderStrategy::Detourer, "Detourer"},
    {CollisionEvaderStrategy::ContourFollower, "ContourFollower"},
    {CollisionEvaderStrategy::IslandHopper, "IslandHopper"},
    {CollisionEvaderStrategy::OptimalEvader, "OptimalEvader"})

} // namespace tarn::slicer
