#pragma once

#include <string>
#include <vector>

#include "../driver/DriverTestSupport.h"
#include "slicer/contours/SetOperators.h"
#include "slicer/rules/ContourAddressers.h"
#include "slicer/rules/ContourCreationRule.h"
#include "slicer/rules/ContourRuleSet.h"

namespace tarn::test {

using Rule = slicer::ContourCreationRule<float>;
using RuleSet = slicer::ContourRuleSet<float>;
using slicer::AddresserId;
using slicer::AddressScope;
using slicer::PolyId;
using Address = slicer::GenerationAddress<float>;

// A sequence ("Rules-A", 0, "Contour") of `count` layers of 0.25 starting at 0, each holding a
// "Outline" square (side 10 + layer index, so that layers are told apart by area).
inline SequenceF& outlineSequence(LayersF& layers, int count, const std::string& strategy = "Rules-A", int object = 0,
                                  const std::string& type = "Outline")
{
    SequenceF& sequence = singleSequence(layers, strategy, object, "Contour");
    for (int i = 0; i < count; ++i) {
        const Range range(0.25f * static_cast<float>(i), 0.25f * static_cast<float>(i + 1));
        sequence.addLayer(LayerF(range));
    }
    int i = 0;
    for (LayerF* layer : sequence.children()) {
        layer->addContour(squareContour(0.0f, 0.0f, 10.0f + static_cast<float>(i), layer->thickness()),
                          PolyId(type, PolyId::Contour), 0.0f);
        ++i;
    }
    return sequence;
}

// The layer at position i of the sequence.
inline LayerF& layerAt(SequenceF& sequence, std::size_t i)
{
    return *sequence.children()[i];
}

// The outline area of each contour, in order (0 for a contour without polygon).
inline std::vector<double> areas(const DynamicArray<ContourF>& contours)
{
    std::vector<double> result;
    for (const ContourF& contour : contours)
        result.push_back(contour.polygon ? treeArea(*contour.polygon) : 0.0);
    return result;
}

// The ranges of the contours, in order.
inline std::vector<std::pair<float, float>> ranges(const DynamicArray<ContourF>& contours)
{
    std::vector<std::pair<float, float>> result;
    for (const ContourF& contour : contours)
        result.emplace_back(contour.thickness.bottom, contour.thickness.top);
    return result;
}

} // namespace tarn::test
