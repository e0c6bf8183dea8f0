#include <cmath>
#include <limits>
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

} // namespace
} // namespace tarn::test
