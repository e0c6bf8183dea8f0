/*
 * Builds the expected JSON text of a default parameter set from small string constants that are
 * spliced into larger ones, ending in slicerParametersDefault. The constants are initialised at
 * run time by concatenation, so each one must be defined after those it uses. The text has no
 * spaces and a fixed key order, so a changed default or a new key has to be edited at its exact
 * place.
 */
#pragma once

#include <string>

// The stored form of a default parameter set, written out by hand: keys in byte order, floats as
// the doubles of their exact values, enumerations by name.
namespace tarn::slicer::test {

// Shared by six members of the full set: area, drawing group, object, role, strategy and tool
// head. A change here changes all six.
inline const std::string midTraveledDefault = R"({"avoidanceEnabled":true,"drawOrder":"Fixed","farTravelsEnabled":true})";

inline const std::string segmentDefault = R"({"ew":0.4000000059604645,"speed":60.0})";
inline const std::string extrusionDefault = R"({"extrusion":0.0,"speed":60.0})";

// The two extrusion blocks and three segment blocks are separate copies in the output. "zHop"
// stands before "zHopBackParams" because a prefix sorts first.
inline const std::string travelParameterDefault = R"({"prime":)" + extrusionDefault + R"(,"retract":)" + extrusionDefault
                                                  + R"(,"travelDrawParam":)" + segmentDefault + R"(,"zHop":0.0,"zHopBackParams":)"
                                                  + segmentDefault + R"(,"zHopUpParams":)" + segmentDefault + "}";

// The travel block appears three times, twice inside a threshold object and once directly.
// Neighbouring literals such as "}," and the next raw string join before any + is applied, so no +
// belongs between them.
inline const std::string travelParametersDefault =
    R"({"avoidance":{"areaToAvoid":"Avoid","avoidHoles":"Straight","avoidPerimeters":"Straight","onlyAvoidanceTravel":false,"threshold":2.0},)"
    R"("crossingFarTravel":{"threshold":3.0,"travel":)" + travelParameterDefault + "},"
    R"("nonCrossingFarTravel":{"threshold":3.0,"travel":)" + travelParameterDefault + "},"
    R"("travel":)" + travelParameterDefault + "}";

// Float defaults show their rounding: 0.02f is written 0.019999999552965164 and 0.24f is written
// 0.23999999463558197. Short decimals here would not match.
inline const std::string faceSlicerDefault =
    R"({"autoCloseThreshold":1.0,"baseLayerThickness":0.20000000298023224,"bladeWallSamplingHeight":"Middle",)"
    R"("maxExpansionPerLayer":0.20000000298023224,"maxIterationCount":1,"maxLayerThickness":0.23999999463558197,)"
    R"("maxLayerThicknessStep":0.019999999552965164,"maxShrinkingPerLayer":1.0,"minLayerThickness":0.10000000149011612,)"
    R"("outmostContoursOnly":false,"overrideLayerHeight":[],"perMeshSlice":true,"samplingHeights":"Middle",)"
    R"("zStep":0.019999999552965164})";

// The three keys of midTraveledDefault are spelled out again because this set's own keys sort
// around them: "areaDrawingGroups" comes before "avoidanceEnabled".
inline const std::string layerDefault =
    R"({"areaDrawingGroups":[],"avoidanceEnabled":true,"drawOrder":"Fixed","farTravelsEnabled":true,"heightAdjust":0.0,)"
    R"("islandContourTypes":["Perimeter"],"minimumSpeed":20.0,"minimumTime":5.0,"roleDrawingGroups":[],)"
    R"("strategyDrawingGroups":[]})";

// Close to the layer defaults, but minimumTime is 2 here and 5 there.
inline const std::string islandDefault =
    R"({"avoidanceEnabled":true,"drawOrder":"Fixed","farTravelsEnabled":true,"minimumSpeed":20.0,"minimumTime":2.0,)"
    R"("warmupLength":0.0,"warmupProvider":true})";

inline const std::string fillDefault =
    R"({"baseOffset":{"x":0.0,"y":0.0},"baseRotation":0.0,"contourConnect":true,"density":1.0,"fill":"None",)"
    R"("innerOffset":0.0,"outerOffset":0.0,"subdivisionLevel":0})";

inline const std::string areaGenerationDefault =
    R"({"avoidanceEnabled":true,"drawOrder":"Fixed","farTravelsEnabled":true,"fill":)" + fillDefault + R"(,"processors":[]})";

inline const std::string pathDefault = R"({"drawOrder":"Fixed","extrusionModulation":"ExtrusionRate"})";

// Holds the ew and speed of segmentDefault, written out because the additional keys fall before,
// between and after them.
inline const std::string extruderSegmentDefault =
    R"({"bedTemperature":60.0,"chamberTemperature":60.0,"ew":0.4000000059604645,"fan":0.0,"head":0,"speed":60.0,)"
    R"("temperature":200.0})";

inline const std::string scriptsDefault =
    R"({"areaTypeEnd":{"script":""},"areaTypeStart":{"script":""},"gcodeEnd":{"script":""},"gcodeStart":{"script":""},)"
    R"("headChangeFrom":{"script":""},"headChangeTo":{"script":""},"layerEnd":{"script":""},"layerStart":{"script":""},)"
    R"("printerEnd":{"script":""},"printerStart":{"script":""}})";

// Upper case sorts before lower case and decides some places: "areaGenerationParams" precedes
// "areaParameters" since G is below P. Each spliced part is a complete object, so the literals
// around it supply only keys, commas and the outer braces.
inline const std::string slicerParametersDefault =
    R"({"areaGenerationParams":)" + areaGenerationDefault + R"(,"areaParameters":)" + midTraveledDefault
    + R"(,"contourCreationRules":[],"drawingGroupParams":)" + midTraveledDefault + R"(,"faceSlicerParams":)"
    + faceSlicerDefault + R"(,"islandParameters":)" + islandDefault + R"(,"layerParams":)" + layerDefault
    + R"(,"objectParams":)" + midTraveledDefault + R"(,"pathParams":)" + pathDefault
    + R"(,"printerCommandProcessors":[],"roleParams":)" + midTraveledDefault + R"(,"scripts":)" + scriptsDefault
    + R"(,"segmentParams":)" + extruderSegmentDefault + R"(,"strategyParams":)" + midTraveledDefault
    + R"(,"toolHeadParams":)" + midTraveledDefault + R"(,"travelParameters":)" + travelParametersDefault + "}";

} // namespace tarn::slicer::test
