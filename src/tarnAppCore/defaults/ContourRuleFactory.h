#pragma once

#include <string>

#include "slicer/contours/ContourAddresser.h"
#include "slicer/contours/ContourEnums.h"
#include "slicer/contours/GenerationAddress.h"
#include "slicer/parameters/ContourCreationRules.h"
#include "slicer/parameters/HeightRange.h"
#include "slicer/rules/ContourCreationRule.h"

namespace tarn::app {

// Builds the contour creation rules of the factory strategy. Stateless: every function returns a
// new, complete rule (or the list of rules of a contour kind that needs several) by value; the
// caller copies it into a rule list. Widths and offsets are in millimetres and follow the sign of
// the offset operator: negative grows an outline, positive shrinks it.
class ContourRuleFactory {
public:
    using Rule = slicer::ContourCreationRule<float>;
    using Rules = slicer::ContourCreationRules<float>;
    using AddressType = slicer::GenerationAddress<float>::AddressType;

    ContourRuleFactory() = delete;

    // Shared rules.
    static Rule finalContour(slicer::ContourSummaryOperation operation);
    static Rule outerContour(const std::string& name, const std::string& source, AddressType type);
    // Takes ownership of the addresser.
    static Rule outerContour(const std::string& name, slicer::ContourAddresser<float>* addresser);
    static Rule innerContour(const std::string& name, const std::string& source, AddressType type);
    // Takes ownership of the addresser.
    static Rule innerContour(const std::string& name, slicer::ContourAddresser<float>* addresser);
    static Rules area(const std::string& name, const std::string& outerSource, AddressType outerType,
                      const std::string& innerSource, AddressType innerType);

    // Walls, loops, shells and infill.
    static Rule perimeterContour(float offset, float ew, float minEw, int ewSteps, int loopCount);
    // The inside of the walls of a layer's whole section where the layer keeps its parts apart.
    static Rule wholeSectionInterior(float offset, float ew, int loopCount);
    static Rules avoidContour(float outerOffset, float innerOffset);
    static Rule loopContour(float offset, float ew, float minEw, int ewSteps, int loopCount);
    // The five rules of the solid skin: material above, material below, the skin's outline, its
    // outer and its inner contour. Thicknesses in mm from the layer's middle (bottom negative).
    static Rules shellContour(float topThickness, float bottomThickness, const std::string& sourceName);
    // The three rules of the infill area: its outline, outer and inner contour.
    static Rules infillContour();

    // The other contour kinds.
    static Rules bridgeContour(float platformWidth);
    static Rules contractionContour(float maxThickness);
    static Rules modifierContour(const std::string& areaName, const slicer::GenerationAddress<float>& generation);
    static Rules ironingContours();
    static Rules pillarContours(float ew, int loopCount);
    static Rules oozeContours(float loopEw, int loopCount, const std::string& sourceArea, float distance, float expanse,
                              float shrink);
    static Rules simpleSupportContour(float loopEw, int loopCount, float topGap, float bottomGap, float interfaceTop,
                                      float interfaceBottom, const std::string& guardArea);
    // The fuller support set (overhang growth, erosion from the layer above); no setup step uses it.
    static Rules supportContour(float overhang, float erosion, float loopEw, int loopCount, float topInterfaceThickness,
                                float interfaceBottom, const std::string& guardArea);
    static Rules skirtContour(float distance, float loopEw, int loopCount);
    static Rules brimContour(float distance, float gap, float guard);
    // One raft layer; the index only names its properties ("Raft.distance[2]"; none for 0).
    static Rules raftContour(float distance, slicer::HeightRange<float> range, float guard, int index);
};

} // namespace tarn::app
