#pragma once

// The slicer parameter paths that the factory overrides of component templates bind.
namespace tarn::app::paths {

inline constexpr const char* temperature = "segmentParams.temperature";
inline constexpr const char* bedTemperature = "segmentParams.bedTemperature";
inline constexpr const char* fan = "segmentParams.fan";
inline constexpr const char* speed = "segmentParams.speed";
// The retraction and prime lengths of the three travel kinds, in the order the overrides bind them.
inline constexpr const char* retractAndPrime[] = {
    "travelParameters.travel.retract.extrusion",
    "travelParameters.travel.prime.extrusion",
    "travelParameters.nonCrossingFarTravel.travel.retract.extrusion",
    "travelParameters.nonCrossingFarTravel.travel.prime.extrusion",
    "travelParameters.crossingFarTravel.travel.retract.extrusion",
    "travelParameters.crossingFarTravel.travel.prime.extrusion",
};
// The printer-start script that each printing mode sets.
inline constexpr const char* printerStartScript = "scripts.printerStart.script";

} // namespace tarn::app::paths
