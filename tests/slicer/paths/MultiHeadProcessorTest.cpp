#include <gtest/gtest.h>

#include "PathsTestSupport.h"
#include "slicer/paths/MultiHeadProcessor.h"

namespace tarn::test {
namespace {

using Processor = slicer::MultiHeadProcessor<float>;
using Range = slicer::HeightRange<float>;

std::vector<std::pair<float, int>> record(const Processor& processor)
{
    std::vector<std::pair<float, int>> result;
    for (const auto& [range, head] : processor.headChanges())
        result.emplace_back(range.top, head);
    return result;
}

TEST(MultiHeadProcessor, RealHeadChanges)
{
    Processor processor;
    processor.insertHeadChange({0.0f, 0.2f}, 0);
    processor.insertHeadChange({0.2f, 0.4f}, 0);
    processor.insertHeadChange({0.4f, 0.6f}, 1);
    processor.insertHeadChange({0.4f, 0.6f}, 0);
    processor.insertHeadChange({0.4f, 0.6f}, 1);
    processor.insertHeadChange({0.6f, 0.8f}, 0);
    processor.insertHeadChange({0.8f, 1.0f}, slicer::HeadId::MultiHead);
    // An automatic area's range counts for the next concrete head.
    processor.insertHeadChange({1.0f, 1.2f}, slicer::HeadId::None);
    processor.insertHeadChange({1.2f, 1.4f}, 1);
    EXPECT_EQ(processor.getHeadsAt({0.4f, 0.6f}), (DynamicArray<int>{0, 1}));
    processor.filterOutRealHeadChanges();
    EXPECT_EQ(record(processor), (std::vector<std::pair<float, int>>{{0.2f, 0}, {0.6f, 0}, {0.6f, 1}, {0.8f, 0}, {1.2f, 1}}));
}

TEST(MultiHeadProcessor, SimilarMultiHeadAreasMergeAndJoinTheLayerAbove)
{
    LayerFixture low(0.0f, 0.2f);
    LayerFixture high(0.2f, 0.4f);
    AreaF* first = low.addArea("Shared", squares({{0, 0, 5}}), 0.0f);
    AreaF* second = low.addArea("Shared2", squares({{0, 0, 5}}), 0.0f);
    AreaF* above = high.addArea("Shared", squares({{0, 0, 5}}), 0.0f);
    std::map<float, slicer::OptimizationLayer> layers;
    layers[0.2f].thickness = {0.0f, 0.2f};
    layers[0.2f].areas = {first, second};
    layers[0.4f].thickness = {0.2f, 0.4f};
    layers[0.4f].areas = {above};

    Processor processor;
    processor.processLayers(layers, [&](slicer::OptimizationLayer&, int, AreaF& area, float& min, float& max) {
        min = 0.1f;
        max = 0.5f;
        return &area == second ? 0 : slicer::HeadId::MultiHead;
    });
    // No head prints there and 0.4 mm is within the largest thickness: one thick area above.
    ASSERT_EQ(layers.size(), 1u);
    const auto& merged = layers.begin()->second;
    EXPECT_EQ(merged.thickness.bottom, 0.0f);
    EXPECT_EQ(merged.thickness.top, 0.4f);
    EXPECT_EQ(first->thickness.bottom, 0.0f);
    EXPECT_EQ(first->thickness.top, 0.4f);
    EXPECT_EQ(std::count(merged.areas.begin(), merged.areas.end(), above), 0);
}

} // namespace
} // namespace tarn::test
