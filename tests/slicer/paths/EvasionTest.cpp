#include <gtest/gtest.h>

#include <cmath>

#include "PathsTestSupport.h"
#include "slicer/paths/CollisionEvasionHandler.h"

namespace tarn::test {
namespace {

using slicer::AvoidanceStrategy;
using slicer::CollisionEvaderStrategy;
using slicer::CollisionEvasionHandler;
using Strategy = AvoidanceStrategy<float>;

Strategy strategyOf(CollisionEvaderStrategy perimeters, CollisionEvaderStrategy holes, float threshold = 10.0f)
{
    Strategy strategy;
    strategy.avoidPerimeters = perimeters;
    strategy.avoidHoles = holes;
    strategy.threshold = threshold;
    return strategy;
}

// A printed region (0, -5) to (10, 5) with a hole from (4, -3) to (6, 3) that travels must not
// cross; the islands cover the whole region.
struct Obstacle {
    Obstacle()
    {
        avoid.polygon = squares({{0.0f, -5.0f, 10.0f}});
        // A 2 by 6 hole, counter-clockwise.
        avoid.polygon->children.front()->attach(new Poly(Path(DynamicArray<glm::vec2>{{4, -3}, {6, -3}, {6, 3}, {4, 3}}, true)));
        islands = squares({{-2.0f, -7.0f, 14.0f}});
    }
    // Whether any segment of the path runs through the hole (sampled).
    static bool entersObstacle(const Path& path)
    {
        for (int i = 0; i + 1 < static_cast<int>(path.size()); ++i) {
            for (int s = 1; s < 20; ++s) {
                const glm::vec2 p = glm::mix(path.pos(i), path.pos(i + 1), float(s) / 20.0f);
                if (p.x > 4.01f && p.x < 5.99f && p.y > -2.99f && p.y < 2.99f)
                    return true;
            }
        }
        return false;
    }
    AreaF avoid;
    std::shared_ptr<Poly> islands;
};

TEST(EvasionHandler, StraightEntryTravelAndItsEdgeCases)
{
    AreaF empty;
    CollisionEvasionHandler<float> handler(Strategy(), empty, nullptr);

    std::unique_ptr<Path> path(extrudedPath({{10, 0}, {20, 0}}));
    handler.prependEvasionOnPath(path.get(), {0, 5}, false);
    ASSERT_EQ(path->size(), 3u);
    EXPECT_EQ(path->frontPos(), glm::vec2(0, 5));
    EXPECT_EQ(path->pos(1), glm::vec2(10, 0));
    EXPECT_EQ(path->segmentWidth(1), 0.0f);
    EXPECT_EQ(path->segmentWidth(2), 0.4f);

    // Starting where the previous path ended: a loop is only opened.
    std::unique_ptr<Path> loop(extrudedPath({{0, 0}, {0, 5}, {5, 5}}, true));
    handler.prependEvasionOnPath(loop.get(), {0, 0}, false);
    EXPECT_FALSE(loop->closed());
    EXPECT_EQ(loop->size(), 4u);

    // A head change adds no travel; a one-point path is left alone.
    std::unique_ptr<Path> afterChange(extrudedPath({{10, 0}, {20, 0}}));
    handler.prependEvasionOnPath(afterChange.get(), {0, 5}, true);
    EXPECT_EQ(afterChange->size(), 2u);
    std::unique_ptr<Path> single(extrudedPath({{10, 0}}));
    handler.prependEvasionOnPath(single.get(), {0, 5}, false);
    EXPECT_EQ(single->size(), 1u);

    // Heights: every travel point at the height of the path's first point.
    std::unique_ptr<Path> lifted(extrudedPath({{10, 0}, {20, 0}}));
    lifted->requestProperties(slicer::PathPropType::Height);
    lifted->height(0) = 0.6f;
    lifted->height(1) = 0.8f;
    handler.prependEvasionOnPath(lifted.get(), {0, 5}, false);
    EXPECT_EQ(lifted->height(0), 0.6f);
    EXPECT_EQ(lifted->height(1), 0.6f);
}

TEST(EvasionHandler, ContourFollowerGoesAroundTheObstacle)
{
    Obstacle scene;
    for (const auto kind : {CollisionEvaderStrategy::ContourFollower, CollisionEvaderStrategy::Detourer}) {
        CollisionEvasionHandler<float> handler(strategyOf(kind, CollisionEvaderStrategy::Straight), scene.avoid, scene.islands.get());
        const Path travel = handler.calculateTravelPath({1, 0.5f}, {9, 0.5f});
        ASSERT_GE(travel.size(), 3u) << static_cast<int>(kind);
        EXPECT_EQ(travel.frontPos(), glm::vec2(1, 0.5f));
        EXPECT_EQ(travel.backPos(), glm::vec2(9, 0.5f));
        EXPECT_FALSE(scene.entersObstacle(travel)) << static_cast<int>(kind);
        for (int i = 0; i < static_cast<int>(travel.size()); ++i) {
            EXPECT_TRUE(std::isfinite(travel.pos(i).x) && std::isfinite(travel.pos(i).y));
            EXPECT_EQ(travel.segmentWidth(i), 0.0f);
        }
    }
}

TEST(EvasionHandler, ThresholdBoundsTheDetour)
{
    Obstacle scene;
    // Around the obstacle is longer than 1.1 times the straight distance: taken straight.
    CollisionEvasionHandler<float> strict(strategyOf(CollisionEvaderStrategy::ContourFollower, CollisionEvaderStrategy::Straight, 1.1f),
                                          scene.avoid, scene.islands.get());
    const Path travel = strict.calculateTravelPath({1, 0.5f}, {9, 0.5f});
    EXPECT_EQ(travel.size(), 2u);
    // The unimplemented kinds fall back to the straight travel.
    CollisionEvasionHandler<float> hopper(strategyOf(CollisionEvaderStrategy::Straight, CollisionEvaderStrategy::IslandHopper),
                                          scene.avoid, scene.islands.get());
    EXPECT_EQ(hopper.calculateTravelPath({1, 0.5f}, {9, 0.5f}).size(), 2u);
}

TEST(SimpleEvasion, TrivialTravels)
{
    slicer::SimpleCollisionEvasion<float> evader(0);
    AreaF empty;
    const Path same = evader.calculateEvasionPath({1, 1}, {1, 1}, empty, nullptr);
    ASSERT_EQ(same.size(), 2u);
    EXPECT_EQ(same.pos(0), same.pos(1));
    const Path straight = evader.calculateEvasionPath({0, 0}, {5, 5}, empty, nullptr);
    ASSERT_EQ(straight.size(), 2u);
    EXPECT_EQ(straight.backPos(), glm::vec2(5, 5));
    EXPECT_FALSE(straight.hasProperty(slicer::PathPropType::Status));
}

TEST(SimpleEvasion, SelfCrossingTravelEndsAtItsEnd)
{
    // A travel that crosses itself and the obstacle: the walk is bounded and still ends at B.
    Obstacle scene;
    slicer::SimpleCollisionEvasion<float> evader(0);
    Path travel(slicer::PathPropType::Position | slicer::PathPropType::Status);
    for (const glm::vec2 p : {glm::vec2(1, 0), glm::vec2(9, 1), glm::vec2(9, -1), glm::vec2(1, 1.5f), glm::vec2(9, 0.5f)})
        travel.push_back(p);
    for (int i = 0; i < static_cast<int>(travel.size()); ++i)
        travel.status(i) = 0;
    travel.update();
    auto graph = evader.clipPath(scene.avoid, travel, scene.islands.get());
    const Path result = evader.calculateSimpleEvasionPath(scene.islands.get(), graph, travel);
    ASSERT_GE(result.size(), 2u);
    EXPECT_EQ(result.frontPos(), glm::vec2(1, 0));
    EXPECT_EQ(result.backPos(), glm::vec2(9, 0.5f));
}

TEST(EvasionHandler, OwnTravelRunsAreReplannedOnce)
{
    Obstacle scene;
    Strategy strategy = strategyOf(CollisionEvaderStrategy::ContourFollower, CollisionEvaderStrategy::Straight);
    strategy.onlyAvoidanceTravel = true;
    CollisionEvasionHandler<float> handler(strategy, scene.avoid, scene.islands.get());
    // Extrude, then travel (two zero-width segments) across the obstacle, then extrude again.
    std::unique_ptr<Path> path(extrudedPath({{0, 0.5f}, {1, 0.5f}, {2, 0.5f}, {9, 0.5f}, {10, 0.5f}}));
    path->segmentWidth(2) = 0.0f;
    path->segmentWidth(3) = 0.0f;
    handler.prependEvasionOnPath(path.get(), {0, 0.5f}, false);
    EXPECT_EQ(path->frontPos(), glm::vec2(0, 0.5f));
    EXPECT_EQ(path->backPos(), glm::vec2(10, 0.5f));
    EXPECT_GT(path->size(), 5u);
    EXPECT_FALSE(scene.entersObstacle(*path));
    // Without segment widths the path keeps its travels.
    std::unique_ptr<Path> plain(new Path(DynamicArray<glm::vec2>{{0, 0.5f}, {1, 0.5f}, {9, 0.5f}}));
    handler.prependEvasionOnPath(plain.get(), {0, 0.5f}, false);
    EXPECT_EQ(plain->size(), 3u);
}

} // namespace
} // namespace tarn::test
