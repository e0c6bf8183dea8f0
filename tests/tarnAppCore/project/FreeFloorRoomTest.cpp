#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "ProjectTestSupport.h"
#include "tarnAppCore/project/FreeFloorRoom.h"

namespace tarn::test {
namespace {

using app::FreeFloorRoom;
using Rect = FreeFloorRoom::Rect;

Rect rect(float minX, float minZ, float maxX, float maxZ)
{
    Rect r;
    r.min = {minX, minZ};
    r.max = {maxX, maxZ};
    return r;
}

// Where a 60 by 30 rectangle at the origin goes among the obstacles: the nearest free place first
// (the short side's neighbours before the long side's), never nearer than the gap to a neighbour.
TEST(FreeFloorRoom, ARectangleMovesToTheNearestFreePlace)
{
    constexpr float gap = FreeFloorRoom::gap;
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float huge = std::numeric_limits<float>::max();
    const Rect placed = rect(0, 0, 60, 30);
    struct Case {
        const char* what;
        std::vector<Rect> obstacles;
        glm::vec2 shift;
    };
    const Case cases[] = {
        {"an empty floor", {}, {0, 0}},
        {"a neighbour touching its edge", {rect(60, 0, 100, 30)}, {0, 0}},
        {"a model on its place", {placed}, {0, 30 + gap}},
        {"a model with its copy behind", {placed, rect(0, 40, 60, 70)}, {0, -30 - gap}},
        {"a model with copies behind and in front", {placed, rect(0, 40, 60, 70), rect(0, -40, 60, -10)},
         {60 + gap, 0}},
        {"a neighbour nearer than the gap behind", {placed, rect(0, 75, 60, 100)}, {0, -30 - gap}},
        {"one model covering every ring", {rect(-5000, -5000, 5000, 5000)}, {5000 + gap, 0}},
        {"an obstacle that is not a number", {rect(nan, 0, 60, 30)}, {0, 0}},
    };
    for (const Case& c : cases) {
        const glm::vec2 shift = FreeFloorRoom::shiftToFreeRoom(placed, c.obstacles);
        EXPECT_NEAR(shift.x, c.shift.x, 1e-3f) << c.what;
        EXPECT_NEAR(shift.y, c.shift.y, 1e-3f) << c.what;
    }

    // Nothing to place, or no finite step: no shift, whatever lies there.
    const std::vector<Rect> crowded{rect(-10, -10, 10, 10)};
    for (const Rect& odd : {Rect(), rect(nan, 0, 1, 1), rect(-huge, -huge, huge, huge)}) {
        const glm::vec2 shift = FreeFloorRoom::shiftToFreeRoom(odd, crowded);
        EXPECT_EQ(shift, glm::vec2(0.0f));
    }
}

// Copies placed one after another, each among those before: no two share floor.
TEST(FreeFloorRoom, CopiesPlacedInTurnNeverShareFloor)
{
    const Rect model = rect(-30, -15, 30, 15);
    std::vector<Rect> taken{model};
    for (int copy = 0; copy < 40; ++copy) {
        const glm::vec2 shift = FreeFloorRoom::shiftToFreeRoom(model, taken);
        Rect placed = model;
        placed.min += shift;
        placed.max += shift;
        for (const Rect& other : taken)
            ASSERT_FALSE(placed.min.x < other.max.x && other.min.x < placed.max.x && placed.min.y < other.max.y
                         && other.min.y < placed.max.y)
                << "copy " << copy << " lies on another";
        taken.push_back(placed);
    }
}

// The search kept inside an area of 100 by 100, at the gap from the obstacles: where a 20 by 10
// rectangle goes, none where the area holds no place for it.
TEST(FreeFloorRoom, ARectangleFindsTheNearestRoomInsideTheAreaOrNone)
{
    constexpr float gap = FreeFloorRoom::gap;
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    const Rect area = rect(0, 0, 100, 100);
    const Rect placed = rect(10, 10, 30, 20);
    struct Case {
        const char* what;
        std::vector<Rect> moved;
        std::vector<Rect> obstacles;
        Rect area;
        float distance;
        std::optional<glm::vec2> shift;
    };
    const Case cases[] = {
        {"an empty bed", {placed}, {}, area, gap, glm::vec2(0, 0)},
        {"a model on its place", {placed}, {placed}, area, gap, glm::vec2(0, 10 + gap)},
        {"a neighbour exactly the gap away", {placed}, {rect(40, 10, 60, 20)}, area, gap, glm::vec2(0, 0)},
        {"a neighbour nearer than the gap", {placed}, {rect(35, 10, 60, 20)}, area, gap, glm::vec2(-5, 0)},
        {"beyond the bed's edge", {rect(200, 10, 220, 20)}, {}, area, gap, glm::vec2(-120, 0)},
        {"two rectangles that fit together", {placed, rect(40, 10, 60, 20)}, {placed}, area, gap,
         glm::vec2(0, 10 + gap)},
        {"two rectangles wider together than the bed", {placed, rect(40, 10, 120, 20)}, {}, area, gap, std::nullopt},
        {"a bed covered by one model", {placed}, {area}, area, gap, std::nullopt},
        {"larger than the bed", {rect(0, 0, 120, 10)}, {}, area, gap, std::nullopt},
        {"no bed", {placed}, {placed}, Rect(), gap, std::nullopt},
        {"a bed that is not a number", {placed}, {}, rect(nan, 0, 100, 100), gap, std::nullopt},
        {"a gap that is not a number", {placed}, {placed}, area, nan, std::nullopt},
        {"nothing to place", {Rect()}, {}, area, gap, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<glm::vec2> shift = FreeFloorRoom::nearestFreeShiftWithin(c.moved, c.obstacles, c.area,
                                                                                     c.distance);
        ASSERT_EQ(shift.has_value(), c.shift.has_value()) << c.what;
        if (shift) {
            EXPECT_NEAR(shift->x, c.shift->x, 1e-3f) << c.what;
            EXPECT_NEAR(shift->y, c.shift->y, 1e-3f) << c.what;
        }
    }
}

// Copies placed in turn inside the area fill it: each inside and apart from those before, until
// the area holds no more (three columns of five rows for a 20 by 10 model on 100 by 100).
TEST(FreeFloorRoom, CopiesPlacedInTurnFillTheAreaAndThenFindNone)
{
    const Rect area = rect(0, 0, 100, 100);
    const Rect model = rect(10, 10, 30, 20);
    std::vector<Rect> taken{model};
    for (;;) {
        const std::optional<glm::vec2> shift =
            FreeFloorRoom::nearestFreeShiftWithin({model}, taken, area, FreeFloorRoom::gap);
        if (!shift)
            break;
        Rect placed = model;
        placed.min += *shift;
        placed.max += *shift;
        EXPECT_TRUE(placed.min.x >= 0 && placed.min.y >= 0 && placed.max.x <= 100 && placed.max.y <= 100);
        for (const Rect& other : taken)
            ASSERT_FALSE(placed.min.x < other.max.x + 9.9f && other.min.x < placed.max.x + 9.9f
                         && placed.min.y < other.max.y + 9.9f && other.min.y < placed.max.y + 9.9f)
                << "copy " << taken.size() << " lies nearer than the gap to another";
        taken.push_back(placed);
        ASSERT_LT(taken.size(), 100u) << "the search never ends";
    }
    EXPECT_EQ(taken.size(), 15u);
}

} // namespace
} // namespace tarn::test
