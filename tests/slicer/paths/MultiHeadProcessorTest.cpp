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

// Like multi-head areas of one layer (the shields of two objects) become one; each stays on its
// layer at the layer's height, however thin the layers (two of them fit in the largest thickness,
// and with one head recorded or none): a marker per printed height, the area's lines inside it.
TEST(MultiHeadProcessor, SimilarMultiHeadAreasOfALayerMergeAndEveryLayerKeepsItsHeight)
{
    for (const bool headRecorded : {false, true}) {
        SCOPED_TRACE(headRecorded ? "a head recorded at the lower layer" : "no head recorded");
        LayerFixture low(0.0f, 0.2f);
        LayerFixture lowOther(0.0f, 0.2f, "S", 1);
        LayerFixture high(0.2f, 0.4f);
        LayerFixture highOther(0.2f, 0.4f, "S", 1);
        AreaF* first = low.addArea("Shared", squares({{0, 0, 5}}), 0.0f);
        AreaF* own = low.addArea("Shared2", squares({{0, 0, 5}}), 0.0f);
        AreaF* second = lowOther.addArea("Shared", squares({{0, 0, 5}}), 0.0f);
        AreaF* above = high.addArea("Shared", squares({{0, 0, 5}}), 0.0f);
        AreaF* aboveOther = highOther.addArea("Shared", squares({{0, 0, 5}}), 0.0f);
        std::map<float, slicer::OptimizationLayer> layers;
        layers[0.2f].thickness = {0.0f, 0.2f};
        layers[0.2f].areas = {first, own, second};
        layers[0.4f].thickness = {0.2f, 0.4f};
        layers[0.4f].areas = {above, aboveOther};

        Processor processor;
        if (headRecorded)
            processor.insertHeadChange({0.0f, 0.2f}, 0);
        std::vector<int> indices;
        processor.processLayers(layers, [&](slicer::OptimizationLayer&, int index, AreaF& area) {
            indices.push_back(index);
            return &area == own ? 0 : slicer::HeadId::MultiHead;
        });
        ASSERT_EQ(layers.size(), 2u);
        EXPECT_EQ(layers[0.2f].areas, (DynamicArray<AreaF*>{first, own}));
        EXPECT_EQ(layers[0.4f].areas, (DynamicArray<AreaF*>{above}));
        for (const auto& [top, layer] : layers) {
            EXPECT_EQ(layer.thickness.top, top);
            for (const AreaF* area : layer.areas) {
                EXPECT_EQ(area->thickness.bottom, layer.thickness.bottom);
                EXPECT_EQ(area->thickness.top, layer.thickness.top);
                EXPECT_EQ(area->parent()->thickness.top, layer.thickness.top);
            }
        }
        // Each area is asked once, counted from the lowest layer.
        EXPECT_EQ(indices, (std::vector<int>{0, 0, 1}));
    }
}

} // namespace
} // namespace tarn::test
