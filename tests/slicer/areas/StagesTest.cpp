/*
 * Runs the area and fill stages of a pipeline on small square contours and checks the areas,
 * paths, heads and layers that come out. Each test sets parameters, adds layers with contours and
 * calls generateAreas, which stores its results under PolyId::Contour. The fill tests then call
 * fillAreas, which puts paths into those areas, so the two calls must keep this order. Simple
 * cases share StagePipeline, while tests with overrides build their own pipeline, because the
 * handler must hold the overrides before it goes to setParams. Several tests repeat the run with
 * different thread counts and expect the same result.
 */
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "../driver/DriverTestSupport.h"
#include "slicer/areas/SimpleAreaProcessors.h"

namespace tarn::test {
namespace {

// A pipeline over one sequence of layers whose contours the test stores by hand.
struct StagePipeline {
    // Layer i spans 0.2 * i to 0.2 * (i + 1), so the default three layers reach from 0 to 0.6. The
    // layers start without contours.
    explicit StagePipeline(const std::function<void(Parameters&)>& edit = [](Parameters&) {}, int layers = 3)
    {
        pipeline.setParams(handlerWith([&](Parameters& parameters) {
            parameters.layerParams.areaDrawingGroups = {slicer::DrawingGroup{"Perimeter", "Infill"}};
            parameters.areaGenerationParams.fill.fill = slicer::FillType::Lines;
            parameters.areaGenerationParams.fill.density = 0.2f;
            // Runs after the defaults above, so a test can replace them, as the ones that choose
            // another fill type do.
            edit(parameters);
        }));
        SequenceF& sequence = singleSequence(pipeline.layers());
        for (int i = 0; i < layers; ++i)
            sequence.addLayer(LayerF(Range(0.2f * float(i), 0.2f * float(i + 1))));
    }

    // The index counts from the bottom layer and must be below the number of layers given to the
    // constructor. A negative one would turn into a huge index in the cast.
    LayerF& layer(int i) { return *singleSequence(pipeline.layers()).children()[static_cast<std::size_t>(i)]; }

    Pipeline pipeline;
};

// Adds up the paths of all polygons of the area, not their points. An area without entries and one
// whose lists are empty both give zero.
std::size_t pathCount(const AreaF& area)
{
    std::size_t count = 0;
    for (const auto& [polygon, paths] : area.fillPaths())
        count += paths.size();
    return count;
}

} // namespace

TEST(AreaStage, OuterMinusMatchingInnerGeneration)
{
    using namespace slicer;
    StagePipeline run;
    const Range range(0.0f, 0.2f);
    LayerF& layer = run.layer(0);
    const PolyId outer("Infill", PolyId::OuterContour);
    const PolyId inner("Infill", PolyId::InnerContour);
    layer.addContour(squareContour(0, 0, 10, range), outer, 0.0f);
    // Generation 1 has the same square as outer and inner contour, so the subtraction leaves
    // nothing of it. Generation 0 keeps 100 - 36 = 64.
    layer.addContour(squareContour(0, 0, 10, range), outer, 1.0f);
    layer.addContour(squareContour(2, 2, 6, range), inner, 0.0f);
    layer.addContour(squareContour(0, 0, 10, range), inner, 1.0f);
    // Another type's inner contour is not paired.
    layer.addContour(squareContour(0, 0, 4, range), PolyId("Perimeter", PolyId::OuterContour), 0.0f);
    // This square covers the Perimeter one exactly, so pairing the two would leave nothing of the
    // area of 16 expected at the end.
    layer.addContour(squareContour(0, 0, 4, range), PolyId("Support", PolyId::InnerContour), 0.0f);
    run.pipeline.generateAreas();

    // The result is looked up under the type name of the contours but with the Contour role, which
    // no contour added above has.
    const auto* areas = layer.findAreas(PolyId("Infill", PolyId::Contour));
    ASSERT_NE(areas, nullptr);
    // Generation 1 came out empty and was dropped; generation 0 is the ring.
    ASSERT_EQ(areas->generationCount(), 1u);
    EXPECT_NEAR(treeArea(*areas->find(0.0f)->polygon), 100.0 - 36.0, 1e-3);
    // Perimeter has no inner contour at all, and its outer square becomes the area unchanged. That
    // differs from an inner contour that exists only for another generation, which the next test
    // covers.
    const auto* perimeter = layer.findAreas(PolyId("Perimeter", PolyId::Contour));
    ASSERT_NE(perimeter, nullptr);
    EXPECT_NEAR(treeArea(*perimeter->find(0.0f)->polygon), 16.0, 1e-3);
}

// Infill has an inner contour on this layer, but for generation 0 while the outer one is
// generation 2. Partners are matched by generation, and a missing one is an error once the type
// has inner contours on the layer.
TEST(AreaStage, AnOuterGenerationWithoutInnerPartnerFailsTheStage)
{
    using namespace slicer;
    StagePipeline run;
    const Range range(0.0f, 0.2f);
    run.layer(1).addContour(squareContour(0, 0, 10, range), PolyId("Infill", PolyId::OuterContour), 2.0f);
    run.layer(1).addContour(squareContour(2, 2, 6, range), PolyId("Infill", PolyId::InnerContour), 0.0f);
    EXPECT_THROW(run.pipeline.generateAreas(), std::logic_error);
}

// Runs of consecutive layers go to the workers: whatever their number, every layer gets the areas
// of its own contours once (a square of its own size less its inner square), and a layer without
// the inner partner of its outer generation fails the stage wherever it lies in its run.
TEST(AreaStage, WorkersMakeEveryLayersOwnAreas)
{
    using namespace slicer;
    // Thirteen layers cannot be split evenly among 2, 3 or 8 workers, so runs of unequal length
    // are covered too.
    constexpr int layers = 13;
    for (std::uint64_t workers : {1u, 2u, 3u, 8u}) {
        // -1 matches no layer and stands for the good case. The others put the fault in the first,
        // the middle and the last layer.
        for (const int broken : {-1, 0, 6, layers - 1}) {
            StagePipeline run([](Parameters&) {}, layers);
            run.pipeline.setThreadCount(workers);
            for (int i = 0; i < layers; ++i) {
                const Range range = run.layer(i).thickness();
                // A different side per layer exposes areas that land on the wrong layer: layer 0
                // must give 100 - 16 = 84 and layer 1 must give 121 - 16 = 105.
                const float side = 10.0f + float(i);
                run.layer(i).addContour(squareContour(0, 0, side, range), PolyId("Infill", PolyId::OuterContour), 0.0f);
                // On the broken layer the inner square moves to generation 1, which leaves the
                // outer generation 0 without a partner.
                run.layer(i).addContour(squareContour(2, 2, 4, range), PolyId("Infill", PolyId::InnerContour),
                                        i == broken ? 1.0f : 0.0f);
            }
            const std::string what = std::to_string(workers) + " workers, broken layer " + std::to_string(broken);
            if (broken >= 0) {
                EXPECT_THROW(run.pipeline.generateAreas(), std::logic_error) << what;
                // After the exception nothing is asserted about the areas of the remaining layers.
                continue;
            }
            run.pipeline.generateAreas();
            for (int i = 0; i < layers; ++i) {
                const auto* areas = run.layer(i).findAreas(PolyId("Infill", PolyId::Contour));
                ASSERT_NE(areas, nullptr) << what << ", layer " << i;
                // A count of one shows that no layer was handled twice under another generation
                // and that none was left empty.
                ASSERT_EQ(areas->generationCount(), 1u) << what << ", layer " << i;
                const double side = 10.0 + i;
                EXPECT_NEAR(treeArea(*areas->find(0.0f)->polygon), side * side - 16.0, 1e-3) << what << ", layer " << i;
            }
        }
    }
}

TEST(FillStage, FillsNamedAreasRunsProcessorsAndAssignsHeads)
{
    using namespace slicer;
    StagePipeline run([](Parameters& parameters) {
        // Automatic head everywhere: no area names a head, so every path falls back to head 0.
        parameters.segmentParams.head = -1;
        // The processor list takes raw pointers, and the test does not delete them.
        parameters.areaGenerationParams.processors.items.push_back(new HelicalAreaProcessor<float>());
        auto* cut = new CutAreaProcessor<float>();
        cut->areaTypeScope = false;
        // This length is what the sum of the path lengths on each layer is compared with below.
        cut->backCutPosition = 15.0f;
        parameters.areaGenerationParams.processors.items.push_back(cut);
    });
    for (int i = 0; i < 3; ++i) {
        const Range range = run.layer(i).thickness();
        run.layer(i).addContour(squareContour(0, 0, 20, range), PolyId("Infill", PolyId::OuterContour), 0.0f);
        // The same square under a type that no drawing group names. It still becomes an area, but
        // the fill stage must leave it without paths.
        run.layer(i).addContour(squareContour(0, 0, 20, range), PolyId("Unnamed", PolyId::OuterContour), 0.0f);
    }
    run.pipeline.generateAreas();
    run.pipeline.fillAreas();

    for (int i = 0; i < 3; ++i) {
        const AreaF& infill = *run.layer(i).findAreas(PolyId("Infill", PolyId::Contour))->find(0.0f);
        ASSERT_GT(pathCount(infill), 0u) << "layer " << i;
        // The sum runs over all paths of the area, so the 15 mm hold for the layer's infill as a
        // whole and not for each path.
        float length = 0.0f;
        for (const auto& [polygon, paths] : infill.fillPaths())
            for (const Path* path : paths) {
                length += path->length();
                EXPECT_EQ(path->head, 0);
                for (int k = 0; k < static_cast<int>(path->size()); ++k) {
                    ASSERT_TRUE(std::isfinite(path->pos(k).x));
                    // Passes for widths above -1, so zero widths, which the length sums of later
                    // tests skip, are accepted here. A width that is not a number fails the
                    // comparison.
                    EXPECT_GT(path->segmentWidth(k) + 1.0f, 0.0f);
                }
            }
        // The cut processor (before path finding) keeps 15 mm; the helical one is timed after.
        EXPECT_NEAR(length, 15.0f, 1e-3f);
        const AreaF& unnamed = *run.layer(i).findAreas(PolyId("Unnamed", PolyId::Contour))->find(0.0f);
        EXPECT_EQ(pathCount(unnamed), 0u);
    }
    EXPECT_EQ(run.pipeline.optimizationLayers().size(), 3u);
    // The parameter says -1, yet the first head is reported as the head the paths really got.
    EXPECT_EQ(run.pipeline.firstHead(), 0);
}

TEST(FillStage, ExistingPathsGetWidthsAndNoneFillsNothing)
{
    using namespace slicer;
    // Replaces the Lines fill that StagePipeline sets first.
    StagePipeline run([](Parameters& parameters) { parameters.areaGenerationParams.fill.fill = FillType::None; });
    const Range range = run.layer(0).thickness();
    run.layer(0).addContour(squareContour(0, 0, 20, range), PolyId("Infill", PolyId::OuterContour), 0.0f);
    run.layer(1).addContour(squareContour(0, 0, 20, range), PolyId("Infill", PolyId::OuterContour), 0.0f);
    run.pipeline.generateAreas();
    // The area exists only after generateAreas, so the path is put in by hand between the two
    // stages.
    AreaF& carried = *run.layer(0).findAreas(PolyId("Infill", PolyId::Contour))->find(0.0f);
    // Paths are stored per polygon of the area, and the same polygon pointer is needed to find
    // this one again after the fill.
    carried.addFillPath(carried.polygon.get(), new Path(squarePath(1, 1, 2)));
    run.pipeline.fillAreas();
    const Path& path = *carried.fillPathsForPoly(carried.polygon.get())[0];
    // The path was given no width by the test, so the property must come from the fill stage. The
    // assertion stops the test before a missing width is read.
    ASSERT_TRUE(path.hasProperty(PathPropType::SegmentWidth));
    EXPECT_FLOAT_EQ(path.segmentWidth(2), run.pipeline.actualParameters().segmentParams.ew);
    // Layer 1 has the same contour but no path of its own, which shows that the fill type None
    // adds nothing by itself.
    EXPECT_EQ(pathCount(*run.layer(1).findAreas(PolyId("Infill", PolyId::Contour))->find(0.0f)), 0u);
}

// Layers filled at once by several workers come out as one worker fills them: the same paths,
// point for point, on every layer.
TEST(FillStage, WorkersFillLayersAsOneWorkerDoes)
{
    using namespace slicer;
    // Builds a new pipeline per call and returns the points of each layer in the order of its
    // paths. The points are copied because the pipeline and its paths end with the call.
    const auto fill = [](std::uint64_t workers) {
        StagePipeline run([](Parameters& parameters) { parameters.areaGenerationParams.fill.fill = FillType::Grid; },
                          8);
        run.pipeline.setThreadCount(workers);
        for (int i = 0; i < 8; ++i) {
            const Range range = run.layer(i).thickness();
            // The area stage makes a ring: the outer square minus the inner one.
            run.layer(i).addContour(squareContour(0, 0, 20, range), PolyId("Infill", PolyId::OuterContour), 0.0f);
            // Leaves a ring of 400 - 64 = 336 with a hole in the middle, so the fill has to go
            // around it.
            run.layer(i).addContour(squareContour(6, 6, 8, range), PolyId("Infill", PolyId::InnerContour), 0.0f);
        }
        run.pipeline.generateAreas();
        run.pipeline.fillAreas();
        std::vector<std::vector<glm::vec2>> points;
        for (int i = 0; i < 8; ++i) {
            std::vector<glm::vec2> layer;
            const AreaF& infill = *run.layer(i).findAreas(PolyId("Infill", PolyId::Contour))->find(0.0f);
            for (const auto& [polygon, paths] : infill.fillPaths())
                for (const Path* path : paths)
                    for (int k = 0; k < static_cast<int>(path->size()); ++k)
                        layer.push_back(path->pos(k));
            points.push_back(std::move(layer));
        }
        return points;
    };
    const auto one = fill(1);
    const auto four = fill(4);
    ASSERT_EQ(one.size(), four.size());
    for (std::size_t i = 0; i < one.size(); ++i) {
        // Without a minimum number of points, two empty layers would count as equal and the
        // comparison would prove nothing.
        EXPECT_GT(one[i].size(), 20u) << "layer " << i;
        // The points are compared exactly and in order, so a change in the order of the paths
        // fails as well as a moved point.
        EXPECT_EQ(one[i], four[i]) << "layer " << i;
    }
}

// A layer's overrides hold for its fill whichever worker fills it and wherever it lies in the
// run of layers that worker fills: layer 5 alone is filled at three times the density.
TEST(FillStage, EveryLayerIsFilledWithItsOwnOverrides)
{
    using namespace slicer;
    for (std::uint64_t workers : {1u, 4u}) {
        // The handler is built apart from the pipeline because the override has to be in it before
        // setParams.
        Handler handler = handlerWith([](Parameters& parameters) {
            parameters.layerParams.areaDrawingGroups = {DrawingGroup{"Infill"}};
            parameters.areaGenerationParams.fill.fill = FillType::Lines;
            parameters.areaGenerationParams.fill.density = 0.2f;
        });
        // The condition names layer 5, counted from zero, and 0.6 is three times the common
        // density of 0.2.
        handler.overrides().push_back(SlicerParamsOverride(
            LayerIndexEventCondition(5, -1), {constantBinding("areaGenerationParams.fill.density", 0.6f)}));
        Pipeline pipeline;
        pipeline.setParams(handler);
        pipeline.setThreadCount(workers);
        SequenceF& sequence = singleSequence(pipeline.layers());
        for (int i = 0; i < 8; ++i)
            sequence.addLayer(LayerF(Range(0.2f * float(i), 0.2f * float(i + 1))));
        for (LayerF* layer : sequence.children())
            layer->addContour(squareContour(0, 0, 20, layer->thickness()), PolyId("Infill", PolyId::OuterContour), 0.0f);
        pipeline.generateAreas();
        pipeline.fillAreas();
        std::vector<float> lengths;
        for (LayerF* layer : sequence.children()) {
            // Segment k runs from point k - 1 to point k and has its width at point k, so the loop
            // starts at 1. Segments of zero width add nothing, which leaves moves without material
            // out of the sum.
            float length = 0.0f;
            const AreaF& infill = *layer->findAreas(PolyId("Infill", PolyId::Contour))->find(0.0f);
            for (const auto& [polygon, paths] : infill.fillPaths())
                for (const Path* path : paths)
                    for (int k = 1; k < static_cast<int>(path->size()); ++k)
                        if (path->segmentWidth(k) > 0.0f)
                            length += glm::length(path->pos(k) - path->pos(k - 1));
            lengths.push_back(length);
        }
        ASSERT_EQ(lengths.size(), 8u);
        for (std::size_t i = 0; i < lengths.size(); ++i) {
            // Layer 0 is the reference. If its length were 100, the other layers would have to lie
            // between 85 and 115 and layer 5 between 255 and 345, so the two cases cannot be
            // confused.
            const float expected = (i == 5 ? 3.0f : 1.0f) * lengths[0];
            EXPECT_NEAR(lengths[i], expected, expected * 0.15f) << "layer " << i << ", " << workers << " workers";
        }
    }
}

// Every layer of a run that one worker fills starts at the head of the reset: the automatic-head
// infill, filled before the support (head 1) of its layer, never takes the head the layer before
// ended with, whatever the number of workers and so the number of layers per run.
TEST(FillStage, AutomaticHeadAreasTakeTheHeadOfTheirOwnLayer)
{
    using namespace slicer;
    // Length of the segments with a width above zero, over all paths of the area. It stands in for
    // the density, and through the overrides below for the head that filled the area.
    const auto denseLength = [](const AreaF& area) {
        float length = 0.0f;
        for (const auto& [polygon, paths] : area.fillPaths())
            for (const Path* path : paths)
                for (int k = 1; k < static_cast<int>(path->size()); ++k)
                    if (path->segmentWidth(k) > 0.0f)
                        length += glm::length(path->pos(k) - path->pos(k - 1));
        return length;
    };
    for (std::uint64_t workers : {1u, 2u, 8u}) {
        Handler handler = handlerWith([](Parameters& parameters) {
            // Infill comes before Support in the group, so on each layer the automatic-head area
            // is filled before the one that switches to head 1.
            parameters.layerParams.areaDrawingGroups = {DrawingGroup{"Infill", "Support"}};
            parameters.areaGenerationParams.fill.fill = FillType::Lines;
            parameters.areaGenerationParams.fill.density = 0.2f;
            parameters.segmentParams.head = -1;
        });
        handler.overrides().push_back(
            SlicerParamsOverride(AreaEventCondition("Support"), {constantBinding("segmentParams.head", 1)}));
        // Makes the head visible in the result: whatever is filled with head 1 gets three times
        // the density. Infill that kept head 1 from the support of the layer below would come out
        // about three times too long.
        handler.overrides().push_back(
            SlicerParamsOverride(HeadCondition(1), {constantBinding("areaGenerationParams.fill.density", 0.6f)}));
        Pipeline pipeline;
        pipeline.setParams(handler);
        pipeline.state().setPrinter(Printer(2));
        pipeline.setThreadCount(workers);
        SequenceF& sequence = singleSequence(pipeline.layers());
        // Twelve layers: one or two workers fill several layers per run, eight fill one or two.
        for (int i = 0; i < 12; ++i)
            sequence.addLayer(LayerF(Range(0.2f * float(i), 0.2f * float(i + 1))));
        for (LayerF* layer : sequence.children()) {
            layer->addContour(squareContour(0, 0, 20, layer->thickness()), PolyId("Infill", PolyId::OuterContour), 0.0f);
            // The square has the size of the infill one, so their lengths can be compared
            // directly. It starts at x = 30, clear of the infill, which ends at 20.
            layer->addContour(squareContour(30, 0, 20, layer->thickness()), PolyId("Support", PolyId::OuterContour),
                              0.0f);
        }
        pipeline.generateAreas();
        pipeline.fillAreas();
        // The infill of the first layer is the reference, as no earlier layer could have left a
        // head behind.
        const float sparse = denseLength(*sequence.children()[0]->findAreas(PolyId("Infill", PolyId::Contour))->find(0.0f));
        // Keeps an empty or nearly empty reference from making the comparisons below meaningless.
        ASSERT_GT(sparse, 100.0f);
        for (std::size_t i = 0; i < sequence.children().size(); ++i) {
            const LayerF& layer = *sequence.children()[i];
            const AreaF& infill = *layer.findAreas(PolyId("Infill", PolyId::Contour))->find(0.0f);
            const AreaF& support = *layer.findAreas(PolyId("Support", PolyId::Contour))->find(0.0f);
            // For a reference of 400 the infill must lie between 340 and 460 and the support
            // between 1020 and 1380. The support check also fails if the reference itself was
            // filled at the density of head 1.
            EXPECT_NEAR(denseLength(infill), sparse, sparse * 0.15f) << "layer " << i << ", " << workers << " workers";
            EXPECT_NEAR(denseLength(support), 3.0f * sparse, sparse * 0.45f) << "layer " << i << ", " << workers
                                                                             << " workers";
        }
    }
}

TEST(FillStage, HeadChangesGiveTheFirstHeadAndTheTopOfTheLastChange)
{
    using namespace slicer;
    // Head 1 prints every layer but the third, which head 0 prints: the first head is 1, and the
    // last real change (back to head 1) ends at the top of the fourth layer; the fifth layer
    // repeats head 1 and is no change.
    Handler handler = handlerWith([](Parameters& parameters) {
        parameters.layerParams.areaDrawingGroups = {DrawingGroup{"Infill"}};
        parameters.areaGenerationParams.fill.fill = FillType::Lines;
        parameters.areaGenerationParams.fill.density = 0.2f;
        parameters.segmentParams.head = 1;
    });
    // Index 2 is the third layer, so the heads run 1, 1, 0, 1, 1 from the bottom up.
    handler.overrides().push_back(
        SlicerParamsOverride(LayerIndexEventCondition(2, -1), {constantBinding("segmentParams.head", 0)}));
    Pipeline pipeline;
    pipeline.setParams(handler);
    SequenceF& sequence = singleSequence(pipeline.layers());
    for (int i = 0; i < 5; ++i)
        sequence.addLayer(LayerF(Range(0.2f * float(i), 0.2f * float(i + 1))));
    for (LayerF* layer : sequence.children())
        layer->addContour(squareContour(0, 0, 20, layer->thickness()), PolyId("Infill", PolyId::OuterContour), 0.0f);
    pipeline.generateAreas();
    pipeline.fillAreas();

    EXPECT_EQ(pipeline.firstHead(), 1);
    // The change to head 0 ends at 0.6 and the change back at 0.8. The fifth layer, with its top
    // at 1.0, must not move the value.
    EXPECT_FLOAT_EQ(pipeline.lastHeadChangeTop(), 0.8f);
    EXPECT_EQ(pipeline.optimizationLayers().size(), 5u);
}

// Areas that every head prints (here the third layer's, by its override) stay on their layer at its
// height: every layer stays, though two of them fit in the largest thickness. The like ones of
// the two objects in that layer become one; without such areas both stay. Both whatever the
// number of workers that look for one.
TEST(FillStage, MultiHeadAreasStayOnTheirLayer)
{
    using namespace slicer;
    for (std::uint64_t workers : {1u, 4u}) {
        // The run without multi-head areas is the control: it shows that two areas remain on the
        // third layer unless the override applies.
        for (const bool multiHead : {false, true}) {
            SCOPED_TRACE(::testing::Message() << workers << " workers" << (multiHead ? ", multi-head" : ""));
            Handler handler = handlerWith([](Parameters& parameters) {
                parameters.layerParams.areaDrawingGroups = {DrawingGroup{"Infill"}};
                parameters.areaGenerationParams.fill.fill = FillType::Lines;
                parameters.segmentParams.head = 0;
                parameters.faceSlicerParams.minLayerThickness = 0.1f;
                // Two layers of 0.2 make 0.4 and would fit under this limit, while three make 0.6
                // and would not. Only thanks to that room does it mean something that no layers
                // are joined.
                parameters.faceSlicerParams.maxLayerThickness = 0.5f;
            });
            if (multiHead)
                handler.overrides().push_back(SlicerParamsOverride(
                    LayerIndexEventCondition(2, -1), {constantBinding("segmentParams.head", int(HeadId::MultiHead))}));
            Pipeline pipeline;
            pipeline.setParams(handler);
            pipeline.setThreadCount(workers);
            // Two sequences with the same name and different object numbers get identical layers
            // and contours, so each height has two like areas.
            for (SequenceF* sequence : {&singleSequence(pipeline.layers(), "Tree-A", 1),
                                        &singleSequence(pipeline.layers(), "Tree-A", 2)}) {
                for (int i = 0; i < 6; ++i)
                    sequence->addLayer(LayerF(Range(0.2f * float(i), 0.2f * float(i + 1))));
                for (LayerF* layer : sequence->children())
                    layer->addContour(squareContour(0, 0, 20, layer->thickness()), PolyId("Infill", PolyId::OuterContour),
                                      0.0f);
            }
            pipeline.layers().updateChildrenParent();
            pipeline.generateAreas();
            pipeline.fillAreas();
            const auto& layers = pipeline.optimizationLayers();
            // Six and not twelve, since the layers of both objects at the same height share one
            // entry.
            ASSERT_EQ(layers.size(), 6u);
            int index = 0;
            // The entries come in ascending order of their top, so the running index gives the
            // expected height: entry 2 spans 0.4 to 0.6.
            for (const auto& [top, layer] : layers) {
                EXPECT_FLOAT_EQ(layer.thickness.bottom, 0.2f * float(index));
                EXPECT_FLOAT_EQ(layer.thickness.top, 0.2f * float(index + 1));
                // Only the third layer with the override has its two like areas merged into one.
                // All others keep one area per object.
                EXPECT_EQ(layer.areas.size(), multiHead && index == 2 ? 1u : 2u) << "layer " << index;
                for (const Area<float>* area : layer.areas) {
                    // Compared exactly, without a float tolerance, so the area must have the very
                    // bounds of its layer.
                    EXPECT_EQ(area->thickness.bottom, layer.thickness.bottom) << "layer " << index;
                    EXPECT_EQ(area->thickness.top, layer.thickness.top) << "layer " << index;
                }
                ++index;
            }
        }
    }
}

TEST(FillStage, ACancelledSliceFillsNothing)
{
    using namespace slicer;
    StagePipeline run;
    for (int i = 0; i < 3; ++i)
        run.layer(i).addContour(squareContour(0, 0, 20, run.layer(i).thickness()), PolyId("Infill", PolyId::OuterContour),
                                0.0f);
    run.pipeline.generateAreas();
    // The cancel comes after the areas are made, so it is the fill stage that has to notice it and
    // throw.
    run.pipeline.cancel();
    EXPECT_THROW(run.pipeline.fillAreas(), SlicerCancelledException);
    // The areas themselves outlive the exception and can still be looked up, but none of them has
    // received a path.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pathCount(*run.layer(i).findAreas(PolyId("Infill", PolyId::Contour))->find(0.0f)), 0u);
}

} // namespace tarn::test
