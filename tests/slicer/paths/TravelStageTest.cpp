/*
 * Runs the travel stage of the pipeline on small hand-made layers and checks the paths it leaves
 * in the optimization layers. TravelScene builds fixtures that hold the areas and gives the
 * pipeline raw pointers to them. A test then sets parameters through a handler, calls setParams
 * and after it createTravels, and walks toolPaths in print order. Three tests look at travel
 * joints, dropped layers and processors timed after path finding. The last one runs no stage: it
 * only asks, for a table of handlers, whether such processors may run on work items.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PathsTestSupport.h"
#include "slicer/areas/SimpleAreaProcessors.h"
#include "slicer/driver/AfterPathProcessors.h"
#include "slicer/driver/SlicerImpl.h"
#include "slicer/overrides/SlicerParamsHandler.h"

namespace tarn::test {
namespace {

using Pipeline = slicer::SlicerImpl<slicer::FdmPrinter<float>>;

// Two print heights; at each, strokes on both sides of a hole in the printed region that travels
// should not cross when an evader is set.
struct TravelScene {
    // Both heights get the same geometry: two valid strokes left of the hole (x 1 and 2) and two
    // right of it (x 9 and 8). A straight travel from (1, 2) to (9, 2) would therefore cross the
    // hole.
    TravelScene() : low(0.0f, 0.2f), high(0.2f, 0.4f)
    {
        for (LayerFixture* fixture : {&low, &high}) {
            auto region = squares({{0.0f, -5.0f, 10.0f}});
            // The hole is a child of the region's outline and spans x 4 to 6 and y -3 to 3, the
            // same bounds the travel test samples against.
            region->children.front()->attach(new Poly(Path(DynamicArray<glm::vec2>{{4, -3}, {6, -3}, {6, 3}, {4, 3}}, true)));
            AreaF* avoid = fixture->addArea("Avoid", region);
            AreaF* fill = fixture->addArea("Fill", squares({{-2.0f, -7.0f, 14.0f}}));
            Poly* outline = fill->polygon->children.front();
            fill->addFillPath(outline, extrudedPath({{1, 0.5f}, {1, 2}}));
            fill->addFillPath(outline, extrudedPath({{9, 2}, {9, 0.5f}}));
            fill->addFillPath(outline, extrudedPath({{2, -2}, {2, -1}}));
            fill->addFillPath(outline, extrudedPath({{8, -1}, {8, -2}}));
            // A broken path: left out of the ordering.
            fill->addFillPath(outline, extrudedPath({{5, 5}}));
            // The top height is the key under which operator[] creates the layer's entry in the
            // pipeline.
            const float top = fixture->layer.thickness().top;
            slicer::OptimizationLayer& layer = pipeline.optimizationLayers()[top];
            layer.thickness = fixture->layer.thickness();
            layer.areas = {avoid, fill};
        }
    }
    LayerFixture low;
    LayerFixture high;
    // As the last member it is destroyed first, while the areas its layers point at still exist in
    // the fixtures.
    Pipeline pipeline;
};

// Runs the stage once per evader and follows the chain of tool paths. A travel is stored as the
// leading points of the path it leads to, so two paths are joined when the front of one equals the
// last point of the one before.
TEST(TravelStage, EveryTravelJoinsThePreviousPathToTheNext)
{
    for (const auto evader : {slicer::CollisionEvaderStrategy::Straight, slicer::CollisionEvaderStrategy::ContourFollower,
                              slicer::CollisionEvaderStrategy::Detourer}) {
        TravelScene scene;
        // The stage re-applies the parameters from the base set on its first event.
        slicer::SlicerParamsHandler<slicer::FdmPrinter<float>> handler;
        auto& avoidance = handler.baseParameters().travelParameters.avoidance;
        avoidance.avoidPerimeters = evader;
        avoidance.threshold = 10.0f;
        // With an optimizable order the stage may pick the sequence of areas and paths itself, so
        // the checks below compare neighbours and expect no particular order.
        handler.baseParameters().areaParameters.drawOrder = slicer::DrawingOrder::Optimizable;
        handler.baseParameters().pathParams.drawOrder = slicer::DrawingOrder::Optimizable;
        scene.pipeline.setParams(handler);
        scene.pipeline.createTravels();

        // Kept outside the layer loop, so the step from the last path at one height to the first
        // path at the next is checked as well. The very first path has nothing to join.
        const Path* previous = nullptr;
        int count = 0;
        for (const auto& [top, layer] : scene.pipeline.optimizationLayers()) {
            for (const auto& [path, figure] : layer.toolPaths) {
                ++count;
                // This has to come before the hole check: a NaN coordinate makes every comparison
                // there false, and the path would pass unnoticed.
                for (int i = 0; i < static_cast<int>(path->size()); ++i)
                    ASSERT_TRUE(std::isfinite(path->pos(i).x) && std::isfinite(path->pos(i).y));
                if (previous != nullptr) {
                    EXPECT_EQ(path->frontPos(), previous->lastPos()) << static_cast<int>(evader);
                }
                previous = path;
                // A straight travel may cut through the hole, so for this strategy only the joints
                // and the counts are checked.
                if (evader == slicer::CollisionEvaderStrategy::Straight)
                    continue;
                // No travel point of the path runs through the hole.
                for (int i = 0; i + 1 < static_cast<int>(path->size()); ++i) {
                    // The width at point i + 1 belongs to the segment from i to i + 1. Zero marks
                    // a travel; a segment with any other width is an extruded stroke and is
                    // skipped.
                    if (path->segmentWidth(i + 1) != 0.0f)
                        continue;
                    // Takes 19 inner samples in steps of 5%. A travel from (2, 0) to (8, 0) is
                    // sampled at x 2.3, 2.6 and so on, and the samples from 4.1 to 5.9 would fail.
                    for (int s = 1; s < 20; ++s) {
                        const glm::vec2 p = glm::mix(path->pos(i), path->pos(i + 1), float(s) / 20.0f);
                        // The bounds lie 0.01 inside the hole, so a travel that follows its edge
                        // at x = 4 passes, while a point such as (5, 0) does not.
                        EXPECT_FALSE(p.x > 4.01f && p.x < 5.99f && p.y > -2.99f && p.y < 2.99f)
                            << static_cast<int>(evader) << " " << p.x << " " << p.y;
                    }
                }
            }
        }
        // Four valid strokes at each of two heights; the single-point paths must not appear.
        EXPECT_EQ(count, 8);
        EXPECT_EQ(scene.pipeline.usedHeads(), (std::set<int>{0}));
    }
}

// An area whose only path is a single point gives the stage nothing to order, and the whole layer
// entry is then erased instead of staying behind with an empty toolPaths.
TEST(TravelStage, LayersWithoutValidPathsAreDropped)
{
    Pipeline pipeline;
    LayerFixture fixture;
    AreaF* fill = fixture.addArea("Fill", squares({{0, 0, 5}}));
    fill->addFillPath(fill->polygon->children.front(), extrudedPath({{1, 1}}));
    slicer::OptimizationLayer& layer = pipeline.optimizationLayers()[0.2f];
    layer.thickness = fixture.layer.thickness();
    layer.areas = {fill};
    pipeline.createTravels();
    EXPECT_TRUE(pipeline.optimizationLayers().empty());
}

TEST(TravelStage, ProcessorsTimedAfterPathFindingRunOnTheOrderedPaths)
{
    using Timing = slicer::AreaProcessor<float>::ProcessorTiming;
    // The extruded length of the fill area at each height after the stage, with a cut that keeps
    // 2 mm of each area's paths at the given timing (none: no processor).
    const auto extrudedAfterStage = [](std::optional<Timing> timing) {
        // Each call needs a new scene, because the cut shortens the paths held by the area itself
        // and would spoil the next measurement.
        TravelScene scene;
        slicer::SlicerParamsHandler<slicer::FdmPrinter<float>> handler;
        if (timing) {
            auto* cut = new slicer::CutAreaProcessor<float>();
            cut->areaTypeScope = false;
            cut->backCutPosition = 2.0f;
            cut->timing = *timing;
            handler.baseParameters().areaGenerationParams.processors.items.push_back(cut);
        }
        scene.pipeline.setParams(handler);
        scene.pipeline.createTravels();
        std::vector<float> lengths;
        for (LayerFixture* fixture : {&scene.low, &scene.high}) {
            const AreaF& fill = *fixture->layer.findAreas(slicer::PolyId("Fill", slicer::PolyId::Contour))->find(0.0f);
            // Sums only segments with a width, so the travel points the stage puts in front of a
            // path add nothing to the length.
            float extruded = 0.0f;
            for (const auto& [polygon, paths] : fill.fillPaths())
                for (const Path* path : paths)
                    for (int i = 1; i < static_cast<int>(path->size()); ++i)
                        if (path->segmentWidth(i) > 0.0f)
                            extruded += glm::length(path->pos(i) - path->pos(i - 1));
            lengths.push_back(extruded);
            // Every ordered path is one the area still holds (the cut frees the others).
            for (const auto& [top, layer] : scene.pipeline.optimizationLayers())
                for (const auto& [path, figure] : layer.toolPaths) {
                    // Only addresses are compared. A pointer to a path the cut has freed shows up
                    // as not held, without the path being read.
                    bool held = false;
                    for (const auto& [polygon, paths] : figure.area->fillPaths())
                        for (const Path* own : paths)
                            held = held || own == path;
                    EXPECT_TRUE(held);
                }
        }
        return lengths;
    };
    const std::vector<float> untouched = extrudedAfterStage(std::nullopt);
    ASSERT_EQ(untouched.size(), 2u);
    // Each height holds strokes of 1.5, 1.5, 1 and 1 mm, 5 mm in all. That must be clearly more
    // than the 2 mm the cut keeps, or the last check would prove nothing.
    EXPECT_GT(untouched[0], 4.0f);
    // Processors timed before path finding belong to the fill stage; the travel stage runs only the
    // ones timed after it, on the paths it ordered, and plans travels only between paths that are
    // left.
    EXPECT_EQ(extrudedAfterStage(Timing::BeforePathFinding), untouched);
    for (const float length : extrudedAfterStage(Timing::AfterPathFinding))
        EXPECT_NEAR(length, 2.0f, 1e-3f);
}

// The processors timed after path finding run on the travel stage's work items only where none
// of them can read what an earlier call left: judged from the base list and from what the
// overrides write into it.
TEST(TravelStage, ProcessorsReadingEarlierCallsKeepToTheSlicingThread)
{
    using Timing = slicer::AreaProcessor<float>::ProcessorTiming;
    using Handler = slicer::SlicerParamsHandler<slicer::FdmPrinter<float>>;
    using Parameters = slicer::SlicerParameters<float>;
    // Makes an entry processor; a prevWeight other than 0 is what makes it depend on the start
    // left by an earlier call.
    const auto entry = [](Timing timing, float prevWeight) {
        auto* processor = new slicer::EntryAreaProcessor<float>();
        processor->timing = timing;
        processor->prevWeight = prevWeight;
        return processor;
    };
    // Puts a default entry processor in the base list and a single binding in an override, so the
    // rows built with it differ only in what the binding writes.
    const auto withOverride = [](TarnBinding binding) {
        Handler handler;
        handler.baseParameters().areaGenerationParams.processors.items.push_back(new slicer::EntryAreaProcessor<float>());
        handler.overrides().push_back(slicer::SlicerParamsOverride(slicer::LayerIndexEventCondition(2, -1), {binding}));
        return handler;
    };
    const std::string entryField = "areaGenerationParams.processors[EntryAreaProcessor].";
    // One row of the table: the handler to judge, the expected answer, and a text that names the
    // row when it fails.
    struct Case {
        const char* what;
        Handler handler;
        bool onWorkItems;
    };
    std::vector<Case> cases;
    cases.push_back({"no processor", Handler(), true});
    {
        Handler handler;
        handler.baseParameters().areaGenerationParams.processors.items.push_back(entry(Timing::AfterPathFinding, 0.0f));
        cases.push_back({"entry without the previous start's weight", handler, true});
    }
    {
        Handler handler;
        handler.baseParameters().areaGenerationParams.processors.items.push_back(entry(Timing::AfterPathFinding, 0.5f));
        cases.push_back({"entry weighing the previous start", handler, false});
    }
    {
        // The weight is the same 0.5 as above, but the timing keeps this processor out of the
        // travel stage, so it does not tie that stage to one thread.
        Handler handler;
        handler.baseParameters().areaGenerationParams.processors.items.push_back(entry(Timing::BeforePathFinding, 0.5f));
        cases.push_back({"such an entry, but before path finding", handler, true});
    }
    cases.push_back({"an override writes a weight of 0", withOverride(TarnBinding::createValued<Parameters>(0.0f, entryField + "prevWeight")), true});
    cases.push_back({"an override writes a weight", withOverride(TarnBinding::createValued<Parameters>(0.5f, entryField + "prevWeight")), false});
    // The default entry alone does not force the slicing thread, as the row that writes destAngle
    // shows. Writing just the timing, or just a weight other than 0, is enough to change the
    // answer.
    cases.push_back({"an override times it after path finding",
                     withOverride(TarnBinding::createValued<Parameters>(Timing::AfterPathFinding, entryField + "timing")), false});
    cases.push_back({"an override writes another field", withOverride(TarnBinding::createValued<Parameters>(2.0f, entryField + "destAngle")), true});
    // This path leads into a processor type that the base list does not hold, and to a field other
    // than the two that matter.
    cases.push_back({"an override writes below another field",
                     withOverride(TarnBinding::createValued<Parameters>(0.3f, "areaGenerationParams.processors[LeadInOutAreaProcessor].leadInParameters.ew")),
                     true});
    {
        // An override that sets the whole list is judged by the entries it brings: weight 1.0
        // after path finding counts as reading, weight 0 in the next block does not.
        TypeKeyedList<slicer::AreaProcessor<float>> list;
        list.items.push_back(entry(Timing::AfterPathFinding, 1.0f));
        cases.push_back({"an override sets a list with a reading entry",
                         withOverride(TarnBinding::createValued<Parameters>(list, "areaGenerationParams.processors")), false});
    }
    {
        TypeKeyedList<slicer::AreaProcessor<float>> list;
        list.items.push_back(entry(Timing::AfterPathFinding, 0.0f));
        cases.push_back({"an override sets a list without one",
                         withOverride(TarnBinding::createValued<Parameters>(list, "areaGenerationParams.processors")), true});
    }
    // Writing the parent replaces the processor list along with it, so the answer must be the
    // slicing thread although the path names no processor.
    cases.push_back({"an override writes what holds the list",
                     withOverride(TarnBinding::createValued<Parameters>(slicer::AreaGenerationParameters<float>(), "areaGenerationParams")), false});
    {
        // A source reading a path into something missing gives no value: judged as one that may.
        static Parameters empty;
        // The binding holds the address of the empty parameters until the loop at the end has run,
        // long after this block is left; a plain local would be gone by then.
        auto* source = new TarnValue<Parameters>(&empty, "areaGenerationParams.processors[CutAreaProcessor].backCutPosition");
        const TarnBinding binding(source, new TarnValue<Parameters>(nullptr, entryField + "prevWeight"));
        cases.push_back({"an override's source has no value", withOverride(binding), false});
    }
    // The answer depends on the handler alone and is asked for without running any layer, so an
    // override counts whether or not its condition would ever hold.
    for (const Case& c : cases)
        EXPECT_EQ(slicer::afterPathProcessorsRunOnWorkItems(c.handler), c.onWorkItems) << c.what;
}

} // namespace
} // namespace tarn::test
