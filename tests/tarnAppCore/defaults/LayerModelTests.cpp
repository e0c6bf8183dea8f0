/*
 * Slices squares stacked in layers through the factory default strategy and compares the resulting
 * contour and area sizes with hand-computed numbers. block fills the pipeline's layer tree, then
 * slice runs the contour stage followed by area generation, and areaOf and contourArea measure
 * what is left on the layers. Parameters go into the pipeline before the layers are built and
 * sliced.
 */
#include "DefaultsTestSupport.h"

#include "../../slicer/rules/RulesTestSupport.h"
#include "slicer/rules/ContourStage.h"

namespace tarn::test {
namespace {

const std::string strategy = "Defaults-Model";

// A stack of `count` layers of 0.25 mm, each holding the face slicer's middle outline: a square.
SequenceF& block(Pipeline& pipeline, int object, int count, float x, float side)
{
    SequenceF& sequence = singleSequence(pipeline.layers(), strategy, object, "Contour");
    for (int i = 0; i < count; ++i)
        sequence.addLayer(LayerF(Range(0.25f * static_cast<float>(i), 0.25f * static_cast<float>(i + 1))));
    for (LayerF* layer : sequence.children())
        layer->addContour(squareContour(x, 0.0f, side, layer->thickness()), PolyId("Middle", PolyId::Contour), 0.0f);
    return sequence;
}

// The summed polygon area of the layer's areas of the type, 0 without any.
double areaOf(const LayerF& layer, const std::string& type)
{
    // A type without areas counts as 0, which lets the tests expect 0.0 for a skin or an infill
    // that must be absent from a layer.
    const auto* areas = layer.findAreas(PolyId(type, PolyId::Contour));
    if (areas == nullptr)
        return 0.0;
    double sum = 0.0;
    // The const_cast is there for the traversal alone; the visitor only reads polygons and sums
    // over the generations.
    const_cast<slicer::AreaGenerations<float>*>(areas)->forEachGeneration([&](float, AreaF& area) {
        sum += area.polygon ? treeArea(*area.polygon) : 0.0;
    });
    return sum;
}

double contourArea(const LayerF& layer, const std::string& type, float generation)
{
    // An absent kind, generation or polygon gives 0 here, so the result does not tell absent from
    // empty.
    const auto* kind = layer.findContours(PolyId(type, PolyId::Contour));
    const ContourF* contour = kind != nullptr ? kind->find(generation) : nullptr;
    return contour != nullptr && contour->polygon ? treeArea(*contour->polygon) : 0.0;
}

void slice(Pipeline& pipeline)
{
    slicer::runContourStage(pipeline);
    pipeline.generateAreas();
}

TEST(FactoryLayerModel, BlockHasWallsLoopsSkinsAndInfill)
{
    // A 10 mm square block, 3 mm high: skins within 1 mm of the bottom and the top, infill between.
    Pipeline pipeline;
    pipeline.setParams(appliedHandler());
    SequenceF& sequence = block(pipeline, 0, 12, 0.0f, 10.0f);
    slice(pipeline);
    // 4 × 0.48 = 1.92 is lost across the square, leaving 8.08 × 8.08, about 65.29 mm².
    const double inside = (10.0 - 4 * 0.48) * (10.0 - 4 * 0.48); // inside one wall and one loop of 0.48
    for (std::size_t k = 0; k < 12; ++k) {
        const LayerF& layer = layerAt(sequence, k);
        EXPECT_NEAR(areaOf(layer, "Perimeter"), 100.0 - (10.0 - 0.96) * (10.0 - 0.96), 1e-3) << k;
        EXPECT_GT(areaOf(layer, "Loop"), 0.0) << k;
        // Layer 3 has its middle at 0.875, so 1 mm down reaches -0.125, below the block, and it is
        // solid; layer 4 reaches 0.125 and is not. At the top, layer 8 reaches 3.125, above the 3
        // mm block, while layer 7 stops at 2.875.
        const bool solid = k < 4 || k >= 8;
        EXPECT_NEAR(areaOf(layer, "Shell"), solid ? inside : 0.0, 1e-3) << k;
        EXPECT_NEAR(areaOf(layer, "Infill"), solid ? 0.0 : inside, 1e-3) << k;
        EXPECT_EQ(areaOf(layer, "Avoid"), contourArea(layer, "Avoid", -0.2f) - contourArea(layer, "Avoid", 0.4f)) << k;
    }
}

TEST(FactoryLayerModel, TheFirstObjectKeepsItsOutlineLaterOnesLoseTheOverlap)
{
    Pipeline pipeline;
    pipeline.setParams(appliedHandler());
    SequenceF& first = block(pipeline, 0, 2, 0.0f, 10.0f);
    // Shifted by 5 mm, the second square shares a 5 × 10 mm strip with the first, so 50 of its 100
    // mm² remain.
    SequenceF& second = block(pipeline, 1, 2, 5.0f, 10.0f);
    slice(pipeline);
    for (std::size_t k = 0; k < 2; ++k) {
        EXPECT_NEAR(contourArea(layerAt(first, k), "Perimeter", 0.0f), 100.0, 1e-3) << k;
        EXPECT_NEAR(contourArea(layerAt(second, k), "Perimeter", 0.0f), 50.0, 1e-3) << k;
        EXPECT_GT(areaOf(layerAt(second, k), "Perimeter"), 0.0) << k;
    }
}

} // namespace
} // namespace tarn::test
