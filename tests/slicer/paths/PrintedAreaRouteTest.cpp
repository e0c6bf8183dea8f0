#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "PathsTestSupport.h"
#include "slicer/paths/CollisionEvasionHandler.h"
#include "slicer/paths/PrintedAreaRoute.h"

namespace tarn::test {
namespace {

using slicer::PrintedAreaRoute;
using Points = std::vector<glm::vec2>;

constexpr float margin = 0.1f;

// A counter-clockwise square outline (a hole's).
Path squareHole(float x, float y, float side)
{
    return Path(DynamicArray<glm::vec2>{{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}}, true);
}

// A deck as a layer above it prints it: a 20 mm square island (0, 0) to (20, 20) round an open
// hole (4, 4) to (16, 16), with a 2 mm square island standing in the hole and a second island
// (30, 0) to (40, 10) beside it.
std::shared_ptr<Poly> deck()
{
    std::shared_ptr<Poly> root = squares({{0.0f, 0.0f, 20.0f}, {30.0f, 0.0f, 10.0f}});
    auto* hole = new Poly(squareHole(4.0f, 4.0f, 12.0f));
    hole->attach(new Poly(squareOutline(9.0f, 9.0f, 2.0f)));
    root->children.front()->attach(hole);
    return root;
}

float lengthOf(const Points& way)
{
    float length = 0.0f;
    for (std::size_t i = 1; i < way.size(); ++i)
        length += glm::distance(way[i - 1], way[i]);
    return length;
}

// Whether some point of the way (sampled finely) lies in the square or closer to it than the
// distance.
bool passesNear(const Points& way, glm::vec2 low, glm::vec2 high, float distance)
{
    for (std::size_t i = 1; i < way.size(); ++i)
        for (int s = 0; s <= 200; ++s) {
            const glm::vec2 p = glm::mix(way[i - 1], way[i], float(s) / 200.0f);
            const glm::vec2 q = glm::clamp(p, low, high);
            if (glm::distance(p, q) < distance)
                return true;
        }
    return false;
}

// Across the deck's hole the way runs round it, the margin inside the outlines, bending where the
// hole grown by the margin turns (its corners cut by the offset): the shortest way, no shorter than
// the way round the hole itself and no longer than the way through the grown square's corners.
TEST(PrintedAreaRoute, GoesRoundAHoleOfTheIslandInsideItsOutlines)
{
    std::shared_ptr<Poly> islands = deck();
    PrintedAreaRoute route(islands.get(), margin);
    const glm::vec2 a(2.0f, 10.0f);
    const glm::vec2 b(18.0f, 12.0f);
    EXPECT_TRUE(route.holds(a));
    EXPECT_TRUE(route.meetsOutlines({a, b}));
    const std::optional<Points> way = route.route(a, b, 3.0f * glm::distance(a, b));
    ASSERT_TRUE(way.has_value());
    ASSERT_GE(way->size(), 4u);
    EXPECT_EQ(way->front(), a);
    EXPECT_EQ(way->back(), b);
    EXPECT_FALSE(route.meetsOutlines(*way));
    // Round the top of the hole (the shorter side from these ends), the margin away from it.
    EXPECT_FALSE(passesNear(*way, {4.0f, 4.0f}, {16.0f, 16.0f}, margin * 0.99f));
    const auto roundCorners = [&](float grown) {
        const glm::vec2 c1(4.0f - grown, 16.0f + grown);
        const glm::vec2 c2(16.0f + grown, 16.0f + grown);
        return glm::distance(a, c1) + glm::distance(c1, c2) + glm::distance(c2, b);
    };
    EXPECT_GT(lengthOf(*way), roundCorners(0.0f));
    EXPECT_LE(lengthOf(*way), roundCorners(margin) + 1e-3f);
}

// The cases without a way inside: the ends in different islands, an end in the hole or on the
// little island in it, an end outside every island or within the margin of an outline, and a limit
// shorter than the way round.
TEST(PrintedAreaRoute, FindsNoWayWhereNoneKeepsInsideWithinTheLimit)
{
    std::shared_ptr<Poly> islands = deck();
    PrintedAreaRoute route(islands.get(), margin);
    const struct {
        const char* what;
        glm::vec2 a;
        glm::vec2 b;
        float limit;
    } cases[] = {
        {"to the other island", {2.0f, 10.0f}, {35.0f, 5.0f}, 1000.0f},
        {"into the hole", {2.0f, 10.0f}, {6.0f, 10.0f}, 1000.0f},
        {"onto the island in the hole", {2.0f, 10.0f}, {10.0f, 10.0f}, 1000.0f},
        {"from outside", {-1.0f, 10.0f}, {18.0f, 10.0f}, 1000.0f},
        {"from within the margin", {0.05f, 10.0f}, {18.0f, 10.0f}, 1000.0f},
        {"round a hole longer than the limit", {2.0f, 10.0f}, {18.0f, 10.0f}, 16.5f},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.what);
        EXPECT_FALSE(route.route(entry.a, entry.b, entry.limit).has_value());
    }
    EXPECT_FALSE(route.holds({6.0f, 10.0f}));
    EXPECT_TRUE(route.holds({10.0f, 10.0f}));
    // The same travels within one island and in sight of each other: straight.
    const std::optional<Points> straight = route.route({2.0f, 2.0f}, {18.0f, 2.0f}, 16.0f);
    ASSERT_TRUE(straight.has_value());
    EXPECT_EQ(straight->size(), 2u);
}

// A U whose arms stand 0.4 mm apart: a travel from one arm's tip to the other's goes down the arm,
// along the bottom and up the other, where the threshold allows such a way.
TEST(PrintedAreaRoute, TakesTheWayRoundTheGapOfAU)
{
    auto root = std::make_shared<Poly>();
    // Clockwise: up the left arm's outside, over its tip, down its inside, across, up the right
    // arm's inside, over its tip, down its outside and back along the bottom.
    root->attach(new Poly(Path(DynamicArray<glm::vec2>{{0, 0}, {0, 10}, {2, 10}, {2, 2}, {2.4f, 2}, {2.4f, 10}, {4.4f, 10},
                                                        {4.4f, 0}},
                               true)));
    PrintedAreaRoute route(root.get(), margin);
    const glm::vec2 a(1.0f, 9.5f);
    const glm::vec2 b(3.4f, 9.5f);
    EXPECT_FALSE(route.route(a, b, 2.0f * glm::distance(a, b)).has_value());
    const std::optional<Points> way = route.route(a, b, 10.0f * glm::distance(a, b));
    ASSERT_TRUE(way.has_value());
    EXPECT_FALSE(route.meetsOutlines(*way));
    EXPECT_FALSE(passesNear(*way, {2.0f, 2.0f}, {2.4f, 10.0f}, margin * 0.99f));
    const auto roundTheGap = [&](float grown) {
        return glm::distance(a, {2.0f - grown, 2.0f - grown}) + 0.4f + 2.0f * grown + glm::distance({2.4f + grown, 2.0f - grown}, b);
    };
    EXPECT_GT(lengthOf(*way), roundTheGap(0.0f));
    EXPECT_LE(lengthOf(*way), roundTheGap(margin) + 1e-3f);
}

// The travel handler takes the way inside the printed area for a travel that the evaders leave
// across the island's hole, within the threshold, and leaves the plan as it is where the travel
// comes from another island or the way round is longer than the threshold allows.
TEST(PrintedAreaRoute, TheTravelHandlerTakesItForTravelsAcrossTheIslandsHole)
{
    std::shared_ptr<Poly> islands = deck();
    AreaF avoid;
    avoid.polygon = std::make_shared<Poly>(*islands);
    slicer::AvoidanceStrategy<float> strategy;
    strategy.avoidPerimeters = slicer::CollisionEvaderStrategy::Detourer;
    strategy.avoidHoles = slicer::CollisionEvaderStrategy::Detourer;
    const glm::vec2 a(2.0f, 10.0f);
    const glm::vec2 b(18.0f, 12.0f);
    PrintedAreaRoute route(islands.get(), margin);
    for (const float threshold : {2.0f, 1.1f}) {
        SCOPED_TRACE("threshold " + std::to_string(threshold));
        strategy.threshold = threshold;
        slicer::CollisionEvasionHandler<float> handler(strategy, avoid, islands.get());
        const Path alone = handler.calculateTravelPath(a, b);
        handler.setPrintedAreaRoute(&route);
        const Path travel = handler.calculateTravelPath(a, b);
        Points points;
        for (int i = 0; i < static_cast<int>(travel.size()); ++i)
            points.push_back(travel.pos(i));
        ASSERT_GE(points.size(), 2u);
        EXPECT_EQ(points.front(), a);
        EXPECT_EQ(points.back(), b);
        EXPECT_TRUE(travel.hasProperty(slicer::PathPropType::Width | slicer::PathPropType::SegmentWidth));
        if (threshold == 2.0f) {
            EXPECT_FALSE(route.meetsOutlines(points));
            EXPECT_LE(lengthOf(points), threshold * glm::distance(a, b));
        } else {
            EXPECT_EQ(travel.size(), alone.size());
        }
    }
    // From the other island, and a travel shorter than the shortest worth a way inside: the plan.
    strategy.threshold = 2.0f;
    slicer::CollisionEvasionHandler<float> handler(strategy, avoid, islands.get());
    const Path alone = handler.calculateTravelPath({35.0f, 5.0f}, b);
    handler.setPrintedAreaRoute(&route);
    EXPECT_EQ(handler.calculateTravelPath({35.0f, 5.0f}, b).size(), alone.size());
    PrintedAreaRoute tooShort(islands.get(), margin, 2.0f * glm::distance(a, b));
    slicer::CollisionEvasionHandler<float> shortHandler(strategy, avoid, islands.get());
    const Path plan = shortHandler.calculateTravelPath(a, b);
    shortHandler.setPrintedAreaRoute(&tooShort);
    EXPECT_EQ(shortHandler.calculateTravelPath(a, b).size(), plan.size());
}

} // namespace
} // namespace tarn::test
