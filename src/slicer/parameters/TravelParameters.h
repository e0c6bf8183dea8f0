#pragma once

#include <string>

#include "reflection/Property.h"
#include "slicer/parameters/CollisionEvaderStrategy.h"
#include "slicer/parameters/ExtruderParameters.h"

namespace tarn::slicer {

// How travel routes avoid the obstacles of a layer.
template <typename T>
struct AvoidanceStrategy {
    // The polygon type whose areas are the obstacles.
    std::string areaToAvoid = "Avoid";
    CollisionEvaderStrategy avoidHoles = CollisionEvaderStrategy::Straight;
    CollisionEvaderStrategy avoidPerimeters = CollisionEvaderStrategy::Straight;
    // Also re-plan the travel runs inside a path.
    bool onlyAvoidanceTravel = false;
    // Largest accepted ratio of route length to straight distance.
    T threshold = T(2);

    TARN_PROPERTIES(AvoidanceStrategy,
        TARN_PROP(areaToAvoid),
        TARN_PROP(avoidHoles),
        TARN_PROP(avoidPerimeters),
        TARN_PROP(onlyAvoidanceTravel),
        TARN_PROP(threshold))
};

// How one travel move is carried out: retraction, lift, the move, lowering and priming.
template <typename T>
struct TravelParameter {
    // Lift above the travel height during the travel.
    T zHop = T(0);
    ExtrusionParameters<T> retract;
    // Only the speed of the lift is read.
    SegmentParameters<T> zHopUpParams;
    // The travel moves extrude unless ew is 0.
    SegmentParameters<T> travelDrawParam;
    ExtrusionParameters<T> prime;
    // Only the speed of the lowering is read.
    SegmentParameters<T> zHopBackParams;

    TARN_PROPERTIES(TravelParameter,
        TARN_PROP(zHop),
        TARN_PROP(retract),
        TARN_PROP(zHopUpParams),
        TARN_PROP(travelDrawParam),
        TARN_PROP(prime),
        TARN_PROP(zHopBackParams))
};

// A travel longer than the threshold is carried out with its own travel parameters.
template <typename T>
struct FarTravelDefinition {
    T threshold = T(3);
    TravelParameter<T> travel;

    TARN_PROPERTIES(FarTravelDefinition,
        TARN_PROP(threshold),
        TARN_PROP(travel))
};

// How the head gets from the end of one printed path to the start of the next.
template <typename T>
struct TravelParameters {
    AvoidanceStrategy<T> avoidance;
    TravelParameter<T> travel;
    // Far travels that stay clear of the perimeters.
    FarTravelDefinition<T> nonCrossingFarTravel;
    // Far travels that cross the perimeters; also the retraction, lift and priming at the end of
    // the print.
    FarTravelDefinition<T> crossingFarTravel;

    TARN_PROPERTIES(TravelParameters,
        TARN_PROP(avoidance),
        TARN_PROP(travel),
        TARN_PROP(nonCrossingFarTravel),
        TARN_PROP(crossingFarTravel))
};

} // namespace tarn::slicer
