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
    static Rules avoidContour(float outerOffset, float innerOffset);
    static Rule loopContour(float offset, float ew, float minEw, int ewSteps, int loopCount);
    static Rule shellContour(float a, float b, const std::string& source);
    static Rule infillContour();

    // The other contour kinds.
    static Rule bridgeContour(float a);
    static Rule contractionContour(float a);
    static Rule modifierContour(const std::string& source, const slicer::GenerationAddress<float>& generation);
    static Rules ironingContours();
    static Rules pillarContours(float a, int b);
    static Rules oozeContours(float a, int b, const std::string& avoid, float c, float d, float e);
    static Rule simpleSupportContour(float a, int b, float c, float d, float e, float f, const std::string& avoid);
    static Rules supportContour(float a, float b, float c, int d, float e, float f, const std::string& avoid);
    static Rules skirtContour(float a, float b, int c);
    static Rules brimContour(float a, float b, float c);
    static Rules raftContour(float a, slicer::HeightRange<float> range, float b, int c);
};

} // namespace tarn::app
