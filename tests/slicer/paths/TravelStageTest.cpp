#include <gtest/gtest.h>

#include <cmath>

#include "PathsTestSupport.h"
#include "slicer/driver/SlicerImpl.h"
#include "slicer/overrides/SlicerParamsHandler.h"

namespace tarn::test {
namespace {

using Pipeline = slicer::SlicerImpl<slicer::FdmPrinter<float>>;

// Two print heights; at each, strokes on both sides of a hole in the printed region that travels
// should not cross when an evader is set.
struct TravelScene {
    TravelScene() : low(0.0f, 0.2f), high(0.2f, 0.4f)
    {
        for (LayerFixture* fixture : {&low, &high}) {
            auto region = squares({{0.0f, -5.0f, 10.0f}});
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
            const float top = fixture->layer.thickness().top;
            slicer::OptimizationLayer& layer = pipeline.optimizationLayers()[top];
            layer.thickness = fixture->layer.thickness();
            layer.areas = {avoid, fill};
        }
    }
    LayerFixture low;
    LayerFixture high;
    Pipeline pipeline;
};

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
        handler.baseParameters().areaParameters.drawOrder = slicer::DrawingOrder::Optimizable;
        handler.baseParameters().pathParams.drawOrder = slicer::DrawingOrder::Optimizable;
        scene.pipeline.setParams(handler);
        scene.pipeline.createTravels();

        const Path* previous = nullptr;
        int count = 0;
        for (const auto& [top, layer] : scene.pipeline.optimizationLayers()) {
            for (const auto& [path, figure] : layer.toolPaths) {
                ++count;
                for (int i = 0; i < static_cast<int>(path->size()); ++i)
                    ASSERT_TRUE(std::isfinite(path->pos(i).x) && std::isfinite(path->pos(i).y));
                if (previous != nullptr)
                    EXPECT_EQ(path->frontPos(), previous->lastPos()) << static_cast<int>(evader);
                previous = path;
                if (evader == slicer::CollisionEvaderStrategy::Straight)
                    continue;
                // No travel point of the path runs through the hole.
                for (int i = 0; i + 1 < static_cast<int>(path->size()); ++i) {
                    if (path->segmentWidth(i + 1) != 0.0f)
                        continue;
                    for (int s = 1; s < 20; ++s) {
                        const glm::vec2 p = glm::mix(path->pos(i), path->pos(i + 1), float(s) / 20.0f);
                        EXPECT_FALSE(p.x > 4.01f && p.x < 5.99f && p.y > -2.99f && p.y < 2.99f)
                            << static_cast<int>(evader) << " " << p.x << " " << p.y;
                    }
                }
            }
        }
        EXPECT_EQ(count, 8);
        EXPECT_EQ(scene.pipeline.usedHeads(), (std::set<int>{0}));
    }
}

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

} // namespace
} // namespace tarn::test
