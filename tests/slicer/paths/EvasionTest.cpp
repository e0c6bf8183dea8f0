#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "../../reflection/LogCapture.h"
#include "PathsTestSupport.h"
#include "slicer/paths/CollisionEvasion.h"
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

// Travels whose walk through the clip graph meets a dead end: through two corners of an outline
// (the first points of both ends), where the clip graph keeps the stretch the travel shares with the
// outline as the outline's alone, and travels that end on an outline's edge. Each evader plans them
// from end to end without logging a fault: round the obstacle where the travel without its first
// points finds the way, else straight.
TEST(SimpleEvasion, DeadEndsOfTheWalkArePlannedWithoutFaults)
{
    Obstacle scene;
    const struct {
        std::int32_t target;
        glm::vec2 a;
        glm::vec2 b;
        // For the perimeters target: whether the plan goes round the hole (else straight).
        bool round;
    } cases[] = {
        // Holes target: the first points are opposite corners of the region, the travel between
        // them touches its outline at both.
        {1, {0.25f, -4.25f}, {9.75f, 4.75f}, false},
        {1, {0.25f, -3.25f}, {9.25f, 4.25f}, false},
        // Perimeters target: the travel ends on the hole's right side after crossing into it: it
        // goes round the hole's corner.
        {0, {0.5f, -4.5f}, {6.0f, -2.5f}, true},
        {0, {0.5f, -4.0f}, {6.0f, 1.5f}, true},
        // It starts on the hole's left side and runs through the hole: no way round is found, the
        // travel goes straight.
        {0, {4.0f, 1.0f}, {9.5f, 4.5f}, false},
    };
    for (const auto& entry : cases) {
        for (const bool marks : {false, true}) {
            const std::string what = "target " + std::to_string(entry.target) + (marks ? " with marks" : "") + ", ("
                + std::to_string(entry.a.x) + ", " + std::to_string(entry.a.y) + ") to (" + std::to_string(entry.b.x) + ", "
                + std::to_string(entry.b.y) + ")";
            slicer::SimpleCollisionEvasion<float> simple(entry.target);
            simple.mMarkDetours = marks;
            slicer::AdvancedCollisionEvasion<float> advanced(entry.target);
            for (slicer::SimpleCollisionEvasion<float>* evader : {&simple, static_cast<slicer::SimpleCollisionEvasion<float>*>(&advanced)}) {
                LogCapture log;
                const Path path = evader->calculateEvasionPath(entry.a, entry.b, scene.avoid, scene.islands.get());
                EXPECT_EQ(log.count("Assertion failed"), 0) << what;
                ASSERT_GE(path.size(), 2u) << what;
                EXPECT_EQ(path.frontPos(), entry.a) << what;
                EXPECT_EQ(path.backPos(), entry.b) << what;
                if (entry.target == 0 && entry.round) {
                    EXPECT_FALSE(Obstacle::entersObstacle(path)) << what;
                } else if (entry.target == 0) {
                    EXPECT_EQ(path.size(), 2u) << what;
                }
            }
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


// An axis-parallel rectangle.
struct Box {
    float x0, y0, x1, y1;

    // The outline as a closed path: clockwise for a solid outline, counter-clockwise for a hole.
    Path outline(bool solid) const
    {
        if (solid)
            return Path(DynamicArray<glm::vec2>{{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}}, true);
        return Path(DynamicArray<glm::vec2>{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, true);
    }
    // Whether some stretch of the segment lies strictly inside (running along the outline or
    // touching a corner does not count): the segment clipped to the box shrunk by a hair.
    bool cutBy(const glm::vec2& a, const glm::vec2& b) const
    {
        constexpr float hair = 1e-3f;
        float t0 = 0.0f;
        float t1 = 1.0f;
        const glm::vec2 d = b - a;
        const float p[4] = {-d.x, d.x, -d.y, d.y};
        const float q[4] = {a.x - (x0 + hair), (x1 - hair) - a.x, a.y - (y0 + hair), (y1 - hair) - a.y};
        for (int i = 0; i < 4; ++i) {
            if (p[i] == 0.0f) {
                if (q[i] < 0.0f)
                    return false;
                continue;
            }
            const float t = q[i] / p[i];
            if (p[i] < 0.0f)
                t0 = std::max(t0, t);
            else
                t1 = std::min(t1, t);
        }
        return (t1 - t0) * glm::length(d) > hair;
    }
    bool cutBy(const Path& path) const
    {
        for (int i = 0; i + 1 < static_cast<int>(path.size()); ++i)
            if (cutBy(path.pos(i), path.pos(i + 1)))
                return true;
        return false;
    }
};

// A node of a polygon tree with the box as its outline.
Poly* node(const Box& box, bool solid)
{
    auto* polygon = new Poly(box.outline(solid));
    polygon->isContour = solid;
    return polygon;
}

struct Travel {
    glm::vec2 a;
    glm::vec2 b;
};

// A node of a polygon tree with the outline through the points.
Poly* outlineNode(std::initializer_list<glm::vec2> points, bool solid)
{
    auto* polygon = new Poly(Path(DynamicArray<glm::vec2>(points), true));
    polygon->isContour = solid;
    return polygon;
}

// One layer of a plate 40 by 20 mm with four holes, laid out as the walls' guard band is: a ring
// along the plate's outline (its outline grown a little, with the outline shrunk by about a wall's
// width as its hole) and a ring round each hole (the hole grown by a wall's width, with the hole
// shrunk a little as its hole). The rings round the holes are solid outlines on the plate: the
// evader for holes goes round them.
// With several offsets, one such plate at each (the copies of an object on the bed); `holes` are
// those of the plate at offset 0.
struct HoledPlate {
    explicit HoledPlate(std::initializer_list<glm::vec2> offsets = {glm::vec2(0, 0)})
    {
        islands = std::make_shared<Poly>();
        avoid.polygon = std::make_shared<Poly>();
        for (const glm::vec2 at : offsets) {
            const auto moved = [&](const Box& box) {
                return Box {box.x0 + at.x, box.y0 + at.y, box.x1 + at.x, box.y1 + at.y};
            };
            Poly* plate = node(moved({0, 0, 40, 20}), true);
            for (const Box& hole : holes)
                plate->attach(node(moved(hole), false));
            islands->attach(plate);

            Poly* outer = node(moved({-0.2f, -0.2f, 40.2f, 20.2f}), true);
            Poly* inside = node(moved({0.8f, 0.8f, 39.2f, 19.2f}), false);
            for (const Box& hole : holes) {
                Poly* ring = node(moved(ringOf(hole)), true);
                ring->attach(node(moved({hole.x0 + 0.2f, hole.y0 + 0.2f, hole.x1 - 0.2f, hole.y1 - 0.2f}), false));
                inside->attach(ring);
            }
            outer->attach(inside);
            avoid.polygon->attach(outer);
        }
    }
    static Box ringOf(const Box& hole) { return {hole.x0 - 1, hole.y0 - 1, hole.x1 + 1, hole.y1 + 1}; }

    std::vector<Box> holes{{8, 3, 12, 17}, {15, 2, 16, 3}, {20, 6, 24, 18}, {29, 2, 33, 14}};
    AreaF avoid;
    std::shared_ptr<Poly> islands;
};

// Travels over the plate that must go round one, two or three holes, or none, straight or
// slanted, with each evader that follows outlines: each starts and ends at its own points, never
// runs through the ring round a hole, and a travel that meets no ring stays straight.
TEST(AdvancedEvasion, TravelsAcrossAHoledPlateGoRoundEveryHole)
{
    HoledPlate scene;
    const std::vector<Travel> travels{
        {{2, 10}, {38, 10}},      // through three rings
        {{2, 2}, {38, 18}},       // slanted, through three rings
        {{10, 1.5f}, {10, 18.5f}}, // along a ring's length
        {{15, 10}, {27, 10}},     // one ring
        {{5, 18.5f}, {35, 1.5f}}, // slanted the other way
        {{26, 4}, {27, 17}},      // between rings: straight
        {{38, 18.5f}, {1.5f, 1.5f}},
    };
    for (const auto kind : {CollisionEvaderStrategy::Detourer, CollisionEvaderStrategy::ContourFollower}) {
        for (const Travel& travel : travels) {
            LogCapture log;
            CollisionEvasionHandler<float> handler(strategyOf(kind, kind, 10.0f), scene.avoid, scene.islands.get());
            const Path path = handler.calculateTravelPath(travel.a, travel.b);
            const std::string what = "evader " + std::to_string(static_cast<int>(kind)) + ", travel from ("
                + std::to_string(travel.a.x) + ", " + std::to_string(travel.a.y) + ")";
            ASSERT_GE(path.size(), 2u) << what;
            EXPECT_EQ(path.frontPos(), travel.a) << what;
            EXPECT_EQ(path.backPos(), travel.b) << what;
            bool meetsRing = false;
            for (const Box& hole : scene.holes) {
                const Box ring = HoledPlate::ringOf(hole);
                EXPECT_FALSE(ring.cutBy(path)) << what << " runs through the ring at (" << ring.x0 << ", " << ring.y0 << ")";
                meetsRing = meetsRing || ring.cutBy(travel.a, travel.b);
            }
            if (!meetsRing) {
                EXPECT_EQ(path.size(), 2u) << what;
            }
        }
    }
}

// A two-point travel with its marks cleared, as the evaders receive one.
Path straightTravel(glm::vec2 a, glm::vec2 b)
{
    Path travel(slicer::PathPropType::Position | slicer::PathPropType::Status);
    travel.push_back(a);
    travel.push_back(b);
    travel.status(0) = 0;
    travel.status(1) = 0;
    travel.update();
    return travel;
}

// Travels over the plate that meet the outlines in every way or not at all. Whether a travel meets
// an obstacle is exact: a touch at a corner, a start on an edge or a run along one counts, a pass
// a hair away does not. Either evader's path, for either target and with or without detour marks,
// is the one its walk through the whole clip graph makes.
TEST(SimpleEvasion, TravelsThatMeetNoObstacleAreTheWalksOwn)
{
    HoledPlate scene;
    struct Case {
        glm::vec2 a;
        glm::vec2 b;
        bool meetsPerimeter;
        bool meetsRing;
    };
    const std::vector<Case> cases{
        {{2, 0.9f}, {38, 0.9f}, false, false},     // below every ring
        {{2, 10}, {38, 10}, false, true},          // through three rings
        {{0.8f, 5}, {5, 5}, true, false},          // from the inner outline of the walls
        {{0.8f, 0.8f}, {5, 5}, true, false},       // from its corner
        {{0.8f, 2}, {0.8f, 6}, true, false},       // along it
        {{0.5f, 5}, {5, 5}, true, false},          // across it
        {{0.81f, 5}, {5, 5}, false, false},        // a hair away
        {{7, 1}, {7, 19}, false, true},            // along the left side of a ring
        {{6.9f, 1}, {6.9f, 19}, false, false},     // beside it
        {{5, 2}, {7, 2}, false, true},             // to the ring's lower left corner
        {{26, 4}, {27, 17}, false, false},         // between rings
        {{38, 19}, {39.2f, 19.2f}, true, false},   // to the far corner
    };
    for (const Case& c : cases) {
        const std::string what = "travel from (" + std::to_string(c.a.x) + ", " + std::to_string(c.a.y) + ") to ("
            + std::to_string(c.b.x) + ", " + std::to_string(c.b.y) + ")";
        for (const int target : {0, 1}) {
            slicer::SimpleCollisionEvasion<float> simple(target);
            slicer::AdvancedCollisionEvasion<float> marked(target);
            for (slicer::SimpleCollisionEvasion<float>* evader : {&simple, static_cast<slicer::SimpleCollisionEvasion<float>*>(&marked)}) {
                EXPECT_EQ(evader->meetsObstacle(scene.avoid.polygon.get(), c.a, c.b, scene.islands.get()),
                          target == 0 ? c.meetsPerimeter : c.meetsRing)
                    << what << ", target " << target;
                EXPECT_EQ(evader->meetsObstacle(scene.avoid.polygon.get(), c.b, c.a, scene.islands.get()),
                          target == 0 ? c.meetsPerimeter : c.meetsRing)
                    << what << " reversed, target " << target;
                // The plain evasion of this level, without the crossing pre-check that may add points.
                evader->mCheckCrossing = false;
                LogCapture log;
                const Path planned = evader->SimpleCollisionEvasion<float>::calculateEvasionPath(c.a, c.b, scene.avoid, scene.islands.get());
                Path travel = straightTravel(c.a, c.b);
                auto graph = evader->clipPath(scene.avoid, travel, scene.islands.get());
                const Path walked = evader->calculateSimpleEvasionPath(scene.islands.get(), graph, travel);
                ASSERT_EQ(planned.size(), walked.size()) << what << ", target " << target << ", marks " << evader->mMarkDetours;
                ASSERT_EQ(planned.hasProperty(slicer::PathPropType::Status), walked.hasProperty(slicer::PathPropType::Status)) << what;
                for (int i = 0; i < static_cast<int>(planned.size()); ++i) {
                    EXPECT_EQ(planned.pos(i), walked.pos(i)) << what << ", target " << target << ", point " << i;
                    if (planned.hasProperty(slicer::PathPropType::Status)) {
                        EXPECT_EQ(planned.status(i), walked.status(i)) << what << ", target " << target << ", point " << i;
                    }
                }
            }
        }
    }
}

// Copies of the plate elsewhere on the bed change no travel on or between the plates they stay
// apart from: with each evader and either target, every travel on the plate at the origin, and
// from it to the plate beside it, is planned point for point as without the other copies (the
// evaders look only at the obstacles near a travel).
TEST(AdvancedEvasion, DistantCopiesChangeNoTravel)
{
    HoledPlate alone({{0, 0}, {50, 0}});
    HoledPlate crowded({{0, 0}, {50, 0}, {0, 30}, {50, 30}, {100, 0}, {-50, -30}});
    const std::vector<Travel> travels {
        {{2, 10}, {38, 10}},
        {{2, 2}, {38, 18}},
        {{10, 1.5f}, {10, 18.5f}},
        {{15, 10}, {27, 10}},
        {{26, 4}, {27, 17}},
        {{38, 18.5f}, {1.5f, 1.5f}},
        {{14, 10}, {62, 10}},
        {{30, 4}, {72, 16}},
        {{-0.1f, 10}, {40.1f, 10}},
    };
    const auto points = [](const Path& path) {
        std::vector<glm::vec2> list;
        for (int i = 0; i < static_cast<int>(path.size()); ++i)
            list.push_back(path.pos(i));
        return list;
    };
    for (const auto kind : {CollisionEvaderStrategy::Detourer, CollisionEvaderStrategy::ContourFollower}) {
        for (const Travel& travel : travels) {
            const std::string what = "evader " + std::to_string(static_cast<int>(kind)) + ", travel from ("
                + std::to_string(travel.a.x) + ", " + std::to_string(travel.a.y) + ") to (" + std::to_string(travel.b.x)
                + ", " + std::to_string(travel.b.y) + ")";
            CollisionEvasionHandler<float> few(strategyOf(kind, kind, 10.0f), alone.avoid, alone.islands.get());
            CollisionEvasionHandler<float> many(strategyOf(kind, kind, 10.0f), crowded.avoid, crowded.islands.get());
            EXPECT_EQ(points(few.calculateTravelPath(travel.a, travel.b)),
                points(many.calculateTravelPath(travel.a, travel.b)))
                << what;
            for (const std::int32_t target : {0, 1}) {
                slicer::AdvancedCollisionEvasion<float> fewEvader(target);
                slicer::AdvancedCollisionEvasion<float> manyEvader(target);
                EXPECT_EQ(points(fewEvader.calculateEvasionPath(travel.a, travel.b, alone.avoid, alone.islands.get())),
                    points(manyEvader.calculateEvasionPath(travel.a, travel.b, crowded.avoid, crowded.islands.get())))
                    << what << ", target " << target;
            }
        }
    }
}

// Evaders that share the answer of the crossing pre-check plan every travel as evaders without it
// do. The travels come in turn so that each differs from the one before in one thing only: its
// end, its islands (the plate's, or islands of the plate's left part only, whose edge the travel
// crosses), its direction, or nothing.
TEST(SimpleEvasion, ASharedCrossingAnswerServesOnlyItsOwnTravel)
{
    HoledPlate scene;
    const std::shared_ptr<Poly> leftPart = squares({{0.0f, 0.0f, 14.0f}});
    Poly* plate = scene.islands.get();
    Poly* left = leftPart.get();
    struct Step {
        Travel travel;
        Poly* islands;
        bool crosses;
    };
    const std::vector<Step> steps{
        {Travel{{2, 10}, {38, 10}}, plate, true},      // through the rings round the holes
        {Travel{{2, 10}, {6, 10}}, plate, false},       // the same start, short of the first hole
        {Travel{{10, 1}, {18, 1}}, left, true},    // across the left part's edge
        {Travel{{10, 1}, {18, 1}}, plate, false},       // the same travel on the plate: no edge on the way
        {Travel{{18, 1}, {10, 1}}, left, true},    // back again
        {Travel{{18, 1}, {10, 1}}, left, true},    // once more
        {Travel{{2, 2}, {38, 18}}, plate, true},
    };
    for (const int target : {0, 1}) {
        slicer::AdvancedCollisionEvasion<float> shared(target);
        slicer::SimpleCollisionEvasion<float> sharedSimple(target);
        shared.mCrossingMemo = std::make_shared<slicer::SimpleCollisionEvasion<float>::CrossingMemo>();
        sharedSimple.mCrossingMemo = shared.mCrossingMemo;
        for (const Step& step : steps) {
            const Travel& travel = step.travel;
            LogCapture log;
            slicer::AdvancedCollisionEvasion<float> alone(target);
            slicer::SimpleCollisionEvasion<float> aloneSimple(target);
            const std::string what = "target " + std::to_string(target) + ", travel from (" + std::to_string(travel.a.x)
                + ", " + std::to_string(travel.a.y) + ") to (" + std::to_string(travel.b.x) + ", " + std::to_string(travel.b.y)
                + ")" + (step.islands == left ? ", left islands" : "");
            const std::pair<Path, Path> pairs[] = {
                {shared.calculateEvasionPath(travel.a, travel.b, scene.avoid, step.islands),
                 alone.calculateEvasionPath(travel.a, travel.b, scene.avoid, step.islands)},
                {sharedSimple.calculateEvasionPath(travel.a, travel.b, scene.avoid, step.islands),
                 aloneSimple.calculateEvasionPath(travel.a, travel.b, scene.avoid, step.islands)},
            };
            Path straight = straightTravel(travel.a, travel.b);
            EXPECT_EQ(sharedSimple.crossesIslands(step.islands, straight), step.crosses) << what;
            EXPECT_EQ(aloneSimple.crossesIslands(step.islands, straight), step.crosses) << what;
            for (const auto& [planned, expected] : pairs) {
                ASSERT_EQ(planned.size(), expected.size()) << what;
                for (int i = 0; i < static_cast<int>(planned.size()); ++i)
                    EXPECT_EQ(planned.pos(i), expected.pos(i)) << what << ", point " << i;
            }
        }
    }
}

// The crossing pre-check answers as a sweep of the whole islands' graph does, for travels between
// corners of the plate and of its holes, points on their edges, and points inside and outside:
// proper crossings, touches at a corner, runs along an edge, ends on an outline, and none. A
// triangle beside the plate has a slanted edge whose line a travel outside it can cross.
TEST(SimpleEvasion, TheCrossingPreCheckAnswersAsTheIslandsGraphDoes)
{
    HoledPlate scene;
    scene.islands->attach(new Poly(Path(DynamicArray<glm::vec2>{{50, 0}, {50, 20}, {70, 0}}, true)));
    std::vector<glm::vec2> points{{0, 0},   {40, 20}, {0, 20},  {20, 0},  {-3, 10},  {43, 7},   {5, 10},  {26, 4},
                                  {14, 19}, {2, 2},   {2, 18},  {27, 17}, {38, 2},   {38, 18},  {-3, -3}, {-3, 25},
                                  {64, 8},  {72, 6},  {62, 5},  {58, 13}, {60, 10},  {49, 10}};
    for (const auto& hole : scene.holes) {
        points.emplace_back(hole.x0, hole.y0);
        points.emplace_back(hole.x1, hole.y1);
        points.emplace_back(hole.x0, (hole.y0 + hole.y1) * 0.5f);
        points.emplace_back((hole.x0 + hole.x1) * 0.5f, (hole.y0 + hole.y1) * 0.5f);
    }
    slicer::JointGraph<float> graph(static_cast<const Poly*>(scene.islands.get()));
    int crossing = 0;
    for (const glm::vec2& a : points) {
        for (const glm::vec2& b : points) {
            if (a == b)
                continue;
            Path travel = straightTravel(a, b);
            const slicer::JointGraph<float>::Paths paths{&travel};
            const bool expected = graph.checkSelfIntersection(paths);
            crossing += expected ? 1 : 0;
            for (const int target : {0, 1}) {
                const slicer::SimpleCollisionEvasion<float> evader(target);
                EXPECT_EQ(evader.crossesIslands(scene.islands.get(), travel), expected)
                    << "target " << target << ", travel from (" << a.x << ", " << a.y << ") to (" << b.x << ", " << b.y << ")";
            }
        }
    }
    // Both answers come up often.
    EXPECT_GT(crossing, 100);
    EXPECT_LT(crossing, static_cast<int>(points.size() * (points.size() - 1)) - 20);
}

// A straight travel plans as the walk through its clip graph does, for travels that start or end on
// an obstacle outline (at a corner or inside an edge), run along an edge, cross outlines, or touch
// none, with each target and with detour marks on and off: the travels that meet the outlines at
// their ends alone are taken straight without the graph.
TEST(SimpleEvasion, ATravelMeetingOutlinesAtItsEndsPlansAsTheClipGraphWalk)
{
    HoledPlate scene;
    const Poly* ring = scene.avoid.polygon->children.front()->children.front()->children.front();
    const Path& outline = ring->contour;
    std::vector<glm::vec2> points{{2, 10}, {6, 18.5f}, {26, 4}, {27, 17}, {38, 18.5f}, {14, 1.5f}, {5, 1}};
    for (int i = 0; i < static_cast<int>(outline.size()); ++i) {
        const glm::vec2 corner = outline.pos(i);
        const glm::vec2 next = outline.pos(i + 1 < static_cast<int>(outline.size()) ? i + 1 : 0);
        points.push_back(corner);
        points.push_back((corner + next) * 0.5f);
    }
    int straight = 0;
    int roundabout = 0;
    for (const int target : {0, 1}) {
        for (const bool marks : {false, true}) {
            slicer::SimpleCollisionEvasion<float> evader(target);
            evader.mCheckCrossing = false;
            evader.mMarkDetours = marks;
            for (const glm::vec2& a : points) {
                for (const glm::vec2& b : points) {
                    if (a == b)
                        continue;
                    LogCapture log;
                    const Path planned = evader.calculateEvasionPath(a, b, scene.avoid, scene.islands.get());
                    Path travel = straightTravel(a, b);
                    slicer::JointGraph<float> graph = evader.clipPath(scene.avoid, travel, scene.islands.get());
                    const Path walked = evader.calculateSimpleEvasionPath(scene.islands.get(), graph, travel);
                    const std::string what = "target " + std::to_string(target) + (marks ? ", marks" : "") + ", travel from ("
                        + std::to_string(a.x) + ", " + std::to_string(a.y) + ") to (" + std::to_string(b.x) + ", "
                        + std::to_string(b.y) + ")";
                    ASSERT_EQ(planned.size(), walked.size()) << what;
                    for (int i = 0; i < static_cast<int>(planned.size()); ++i) {
                        EXPECT_EQ(planned.pos(i), walked.pos(i)) << what << ", point " << i;
                        if (marks) {
                            EXPECT_EQ(planned.status(i), walked.status(i)) << what << ", point " << i;
                        }
                    }
                    EXPECT_EQ(planned.hasProperty(slicer::PathPropType::Status), walked.hasProperty(slicer::PathPropType::Status))
                        << what;
                    (planned.size() == 2 ? straight : roundabout) += 1;
                }
            }
        }
    }
    EXPECT_GT(straight, 100);
    EXPECT_GT(roundabout, 100);
}

// The points of a polygon tree in pre-order, with an outline break after each node.
std::vector<glm::vec2> treePoints(const Poly& node)
{
    std::vector<glm::vec2> points;
    const auto collect = [&points](const Poly& at, const auto& self) -> void {
        for (int i = 0; i < static_cast<int>(at.contour.size()); ++i)
            points.push_back(at.contour.pos(i));
        points.emplace_back(-1e9f, -1e9f);
        for (const Poly* child : at.children)
            self(*child, self);
    };
    collect(node, collect);
    return points;
}

// The planning of a layer's travels reads one avoid outline and one islands tree for all of them:
// planning leaves both as they were, and a travel planned after others is planned as on its own.
TEST(AdvancedEvasion, PlanningLeavesTheOutlinesAsTheyWere)
{
    HoledPlate shared({{0, 0}, {50, 0}});
    const std::vector<glm::vec2> avoidBefore = treePoints(*shared.avoid.polygon);
    const std::vector<glm::vec2> islandsBefore = treePoints(*shared.islands);
    const std::vector<Travel> travels{
        {{2, 10}, {38, 10}}, {{15, 10}, {27, 10}}, {{14, 10}, {62, 10}}, {{2, 2}, {38, 18}}};
    for (const auto kind : {CollisionEvaderStrategy::Detourer, CollisionEvaderStrategy::ContourFollower}) {
        std::vector<Path> first;
        for (const Travel& travel : travels) {
            CollisionEvasionHandler<float> handler(strategyOf(kind, kind, 10.0f), shared.avoid, shared.islands.get());
            first.push_back(handler.calculateTravelPath(travel.a, travel.b));
        }
        EXPECT_EQ(treePoints(*shared.avoid.polygon), avoidBefore);
        EXPECT_EQ(treePoints(*shared.islands), islandsBefore);
        for (std::size_t i = travels.size(); i-- > 0;) {
            HoledPlate fresh({{0, 0}, {50, 0}});
            CollisionEvasionHandler<float> handler(strategyOf(kind, kind, 10.0f), fresh.avoid, fresh.islands.get());
            const Path again = handler.calculateTravelPath(travels[i].a, travels[i].b);
            ASSERT_EQ(again.size(), first[i].size()) << "travel " << i;
            for (int k = 0; k < static_cast<int>(again.size()); ++k)
                EXPECT_EQ(again.pos(k), first[i].pos(k)) << "travel " << i << ", point " << k;
        }
    }
}

// A travel whose last stretch runs along an obstacle's outline to its end point on that outline
// (the detourer plans such stretches when it refines the way into or out of a detour that it
// pulled to an outline's corner): the walk finds no way on along the shared stretch, and the
// travel goes straight to its end point, which runs along the outline and never into the
// obstacle. A dead end of the walk is no fault: nothing is logged.
TEST(AdvancedEvasion, ATravelEndingAlongAnOutlineIsCompletedAlongIt)
{
    HoledPlate scene;
    const Box ring = HoledPlate::ringOf(scene.holes[0]);
    for (const glm::vec2 end : {glm::vec2(ring.x1, ring.y0), glm::vec2(10, ring.y0)}) {
        LogCapture log;
        slicer::AdvancedCollisionEvasion<float> evader(1);
        const Path path = evader.calculateEvasionPath({2, ring.y0}, end, scene.avoid, scene.islands.get());
        EXPECT_FALSE(log.contains("Assertion failed")) << log.size();
        ASSERT_EQ(path.size(), 2u);
        EXPECT_EQ(path.frontPos(), glm::vec2(2, ring.y0));
        EXPECT_EQ(path.backPos(), end);
        EXPECT_FALSE(ring.cutBy(path));
    }
}

// The detourer pulls its way round a ring tight, the contour follower keeps to the ring's outline.
TEST(AdvancedEvasion, DetourIsPulledTightRoundTheRing)
{
    HoledPlate scene;
    const auto travel = [&](CollisionEvaderStrategy kind) {
        CollisionEvasionHandler<float> handler(strategyOf(kind, kind, 10.0f), scene.avoid, scene.islands.get());
        return handler.calculateTravelPath({15, 10}, {27, 10});
    };
    // Round the ring from (19, 5) to (25, 19) on its short side: 4 + 5 + 6 + 5 + 2.
    EXPECT_NEAR(travel(CollisionEvaderStrategy::ContourFollower).length(), 22.0f, 1e-3f);
    // From (15, 10) straight to a corner, along the side, straight to (27, 10).
    const float tight = glm::length(glm::vec2(4, 5)) + 6.0f + glm::length(glm::vec2(2, 5));
    EXPECT_NEAR(travel(CollisionEvaderStrategy::Detourer).length(), tight, 1e-3f);
}

// A U-shaped island: a travel from one arm to the other would cross the gap between them, and
// with it the guard band along the outline twice; the evader for perimeters takes it round
// through the U's base instead, the detourer on the shorter way.
TEST(AdvancedEvasion, PerimeterEvadersTakeTravelsRoundTheGapOfAU)
{
    AreaF avoid;
    avoid.polygon = std::make_shared<Poly>();
    Poly* grown = outlineNode({{-0.2f, -0.2f}, {-0.2f, 20.2f}, {10.2f, 20.2f}, {10.2f, 6.2f}, {19.8f, 6.2f},
                               {19.8f, 20.2f}, {30.2f, 20.2f}, {30.2f, -0.2f}},
                              true);
    grown->attach(outlineNode({{1, 1}, {29, 1}, {29, 19}, {21, 19}, {21, 5}, {9, 5}, {9, 19}, {1, 19}}, false));
    avoid.polygon->attach(grown);
    auto islands = std::make_shared<Poly>();
    islands->attach(outlineNode({{0, 0}, {0, 20}, {10, 20}, {10, 6}, {20, 6}, {20, 20}, {30, 20}, {30, 0}}, true));
    const Box gap{9, 5, 21, 21};
    for (const auto kind : {CollisionEvaderStrategy::Detourer, CollisionEvaderStrategy::ContourFollower}) {
        LogCapture log;
        CollisionEvasionHandler<float> handler(strategyOf(kind, CollisionEvaderStrategy::Straight, 3.0f), avoid, islands.get());
        const Path path = handler.calculateTravelPath({5, 15}, {25, 15});
        const std::string what = "evader " + std::to_string(static_cast<int>(kind));
        EXPECT_EQ(path.frontPos(), glm::vec2(5, 15)) << what;
        EXPECT_EQ(path.backPos(), glm::vec2(25, 15)) << what;
        EXPECT_FALSE(gap.cutBy(path)) << what;
        // Following the band: 4 + 10 + 12 + 10 + 4; pulled tight: to (9, 5), along, from (21, 5).
        const float expected = kind == CollisionEvaderStrategy::Detourer ? 2.0f * glm::length(glm::vec2(4, 10)) + 12.0f : 40.0f;
        EXPECT_NEAR(path.length(), expected, 1e-3f) << what;
        EXPECT_FALSE(log.contains("does not end at the right point")) << what;
    }
}

// A frame 30 mm wide round a 20 mm hole. The guard band of the walls is the avoid area: a ring
// round the outside and a ring round the hole; the ring round the hole is a solid outline lying on
// the printed island, which the hole evader goes round.
struct Frame {
    Frame()
    {
        islands = std::make_shared<Poly>();
        Poly* frame = node({-15, -15, 15, 15}, true);
        frame->attach(node({-10, -10, 10, 10}, false));
        islands->attach(frame);
        avoid.polygon = std::make_shared<Poly>();
        Poly* outer = node({-15.2f, -15.2f, 15.2f, 15.2f}, true);
        Poly* inside = node({-14.2f, -14.2f, 14.2f, 14.2f}, false);
        Poly* ring = node(band, true);
        ring->attach(node({-9.8f, -9.8f, 9.8f, 9.8f}, false));
        inside->attach(ring);
        outer->attach(inside);
        avoid.polygon->attach(outer);
    }

    Box band{-11, -11, 11, 11};
    AreaF avoid;
    std::shared_ptr<Poly> islands;
};

// Travels from one side of the frame to another: with either evader for holes they go round the
// ring about the hole (cheaper than twice the straight way) instead of crossing it, and a travel
// along one side stays straight.
TEST(AdvancedEvasion, HoleEvadersTakeTravelsRoundTheHoleOfAFrame)
{
    Frame scene;
    const std::vector<Travel> travels{
        {{-12.5f, 0}, {12.5f, 0}},
        {{0, -12.5f}, {0, 12.5f}},
        {{-12.5f, -5}, {12.5f, 5}},
        {{-12.5f, 12}, {12.5f, -12.5f}},
        {{12.5f, 3}, {-12.5f, -2}},
    };
    for (const auto kind : {CollisionEvaderStrategy::Detourer, CollisionEvaderStrategy::ContourFollower}) {
        for (const Travel& travel : travels) {
            CollisionEvasionHandler<float> handler(strategyOf(kind, kind, 2.0f), scene.avoid, scene.islands.get());
            const Path path = handler.calculateTravelPath(travel.a, travel.b);
            const std::string what = "evader " + std::to_string(static_cast<int>(kind)) + ", travel from ("
                + std::to_string(travel.a.x) + ", " + std::to_string(travel.a.y) + ")";
            EXPECT_EQ(path.frontPos(), travel.a) << what;
            EXPECT_EQ(path.backPos(), travel.b) << what;
            EXPECT_FALSE(scene.band.cutBy(path)) << what;
            EXPECT_LE(path.length(), 2.0f * glm::length(travel.b - travel.a)) << what;
        }
        CollisionEvasionHandler<float> handler(strategyOf(kind, kind, 2.0f), scene.avoid, scene.islands.get());
        EXPECT_EQ(handler.calculateTravelPath({-12.5f, -12.5f}, {12.5f, -12.5f}).size(), 2u);
    }
}

// Travels from one side of the frame to the next, whose straight way cuts a corner of the hole:
// from the walls' middle, from wall lines inside the ring about the hole (where the walls round the
// hole are printed) and from one such line to the middle of the next side. With either evader
// for holes they go round the hole's corner.
TEST(AdvancedEvasion, HoleEvadersTakeTravelsBetweenAdjacentSidesRoundTheHolesCorner)
{
    Frame scene;
    const Box hole{-9.8f, -9.8f, 9.8f, 9.8f};
    const std::vector<Travel> travels{
        {{-12.5f, 0}, {0, 12.5f}},
        {{12.5f, 2}, {-3, -12.5f}},
        {{-10.5f, 5}, {5, 10.5f}},
        {{10.2f, -6}, {-6, -10.2f}},
        {{-10.5f, -4}, {7, -12.5f}},
        {{6, 10.6f}, {10.6f, 6}},
        {{-8.1f, -13.95f}, {-13.95f, 10.37f}},
    };
    for (const auto kind : {CollisionEvaderStrategy::Detourer, CollisionEvaderStrategy::ContourFollower}) {
        for (const Travel& travel : travels) {
            ASSERT_TRUE(hole.cutBy(travel.a, travel.b));
            CollisionEvasionHandler<float> handler(strategyOf(kind, kind, 2.0f), scene.avoid, scene.islands.get());
            const Path path = handler.calculateTravelPath(travel.a, travel.b);
            const std::string what = "evader " + std::to_string(static_cast<int>(kind)) + ", travel from ("
                + std::to_string(travel.a.x) + ", " + std::to_string(travel.a.y) + ") to (" + std::to_string(travel.b.x)
                + ", " + std::to_string(travel.b.y) + ")";
            EXPECT_EQ(path.frontPos(), travel.a) << what;
            EXPECT_EQ(path.backPos(), travel.b) << what;
            EXPECT_FALSE(hole.cutBy(path)) << what;
            EXPECT_LE(path.length(), 2.0f * glm::length(travel.b - travel.a)) << what;
        }
    }
}

} // namespace
} // namespace tarn::test
