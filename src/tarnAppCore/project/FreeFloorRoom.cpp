/*
 * Finds places for new objects by working only with floor rectangles taken from world bounding
 * boxes. obstaclesIn collects those of the models already there; moveToFreeRoom joins those of the
 * new objects into one and applies the shift that shiftToFreeRoom finds for it. The search walks a
 * grid in growing square rings and falls back to a place past the rightmost obstacle. In these
 * rectangles and shifts the second component, y, holds the scene's z.
 */
#include "tarnAppCore/project/FreeFloorRoom.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <glm/common.hpp>
#include <glm/gtc/constants.hpp>

namespace tarn::app {

namespace {

using Rect = FreeFloorRoom::Rect;

// The rings of places tried around the first one: enough for a crowded floor, few enough that a
// search stays quick with many obstacles.
constexpr int searchedRings = 24;

Rect floorRectOf(const AABBox3T<float>& box)
{
    Rect rect;
    if (!box.isProper())
        return rect;
    rect.min = {box.min.x, box.min.z};
    rect.max = {box.max.x, box.max.z};
    return rect;
}

Rect shifted(const Rect& rect, glm::vec2 shift)
{
    Rect moved;
    moved.min = rect.min + shift;
    moved.max = rect.max + shift;
    return moved;
}

// The open rectangles come nearer than the distance on both axes (a distance of 0: they overlap).
bool nearerThan(const Rect& a, const Rect& b, float distance)
{
    // The strict comparisons let a neighbour at exactly the distance pass: with a ending at x 20,
    // b starting at 30 and a distance of 10, 30 < 30 is false.
    return a.min.x < b.max.x + distance && b.min.x < a.max.x + distance && a.min.y < b.max.y + distance
        && b.min.y < a.max.y + distance;
}

bool clearOf(const Rect& rect, const std::vector<const Rect*>& obstacles, float distance)
{
    return std::none_of(obstacles.begin(), obstacles.end(),
                        [&](const Rect* obstacle) { return nearerThan(rect, *obstacle, distance); });
}

bool finite(glm::vec2 value)
{
    return std::isfinite(value.x) && std::isfinite(value.y);
}

// The pointers refer into the caller's vector, which must outlive the result and stay unchanged
// meanwhile.
std::vector<const Rect*> properObstacles(const std::vector<Rect>& obstacles)
{
    std::vector<const Rect*> counted;
    for (const Rect& obstacle : obstacles)
        if (obstacle.isProper())
            counted.push_back(&obstacle);
    return counted;
}

// The cells of one ring of the grid around the origin, nearest first; of two as near, the one met
// first going round from +x towards +z.
std::vector<glm::ivec2> ringCells(int ring, glm::vec2 step)
{
    // Keeps only the border of the square, so no cell comes up in two rings: ring 1 has 8 cells,
    // ring 2 has 16.
    std::vector<glm::ivec2> cells;
    for (int i = -ring; i <= ring; ++i)
        for (int j = -ring; j <= ring; ++j)
            if (std::max(std::abs(i), std::abs(j)) == ring)
                cells.emplace_back(i, j);
    // Maps atan2's range to 0 up to a full turn: cell (0, -1) becomes three quarters of a turn and
    // sorts after (0, 1) at one quarter.
    auto angle = [](glm::ivec2 cell) {
        const float turn = std::atan2(float(cell.y), float(cell.x));
        return turn < 0.0f ? turn + glm::two_pi<float>() : turn;
    };
    // Nearness is measured in real lengths, not cells: with a step of (30, 50), cell (1, 0) comes
    // before (0, 1).
    std::stable_sort(cells.begin(), cells.end(), [&](glm::ivec2 a, glm::ivec2 b) {
        const glm::vec2 da = glm::vec2(a) * step;
        const glm::vec2 db = glm::vec2(b) * step;
        const float la = da.x * da.x + da.y * da.y;
        const float lb = db.x * db.x + db.y * db.y;
        if (la != lb)
            return la < lb;
        return angle(a) < angle(b);
    });
    return cells;
}

} // namespace

glm::vec2 FreeFloorRoom::shiftToFreeRoom(const Rect& placed, const std::vector<Rect>& obstacles)
{
    const glm::vec2 none(0.0f);
    if (!placed.isProper())
        return none;
    const std::vector<const Rect*> counted = properObstacles(obstacles);
    if (clearOf(placed, counted, 0.0f))
        return none;
    // A neighbour exactly one gap away counts as clear, whatever the rounding of the shift.
    const float clearance = gap * 0.99f;
    // One step just clears a neighbour of the same size: a rectangle 20 wide moves by 30 and
    // leaves the gap of 10.
    const glm::vec2 step = placed.max - placed.min + glm::vec2(gap);
    if (!finite(step))
        return none;
    for (int ring = 1; ring <= searchedRings; ++ring)
        for (const glm::ivec2 cell : ringCells(ring, step)) {
            const glm::vec2 shift = glm::vec2(cell) * step;
            if (finite(shift) && clearOf(shifted(placed, shift), counted, clearance))
                return shift;
        }
    // Starting from the rectangle's own edge keeps this shift from pointing to -x. With a
    // rightmost edge at 1000 and the rectangle starting at 5, the shift is 1005 and the new left
    // edge 1010.
    float right = placed.max.x;
    for (const Rect* obstacle : counted)
        right = std::max(right, obstacle->max.x);
    const glm::vec2 beyond(right + gap - placed.min.x, 0.0f);
    return finite(beyond) ? beyond : none;
}

std::vector<Rect> FreeFloorRoom::obstaclesIn(const ProjectObject& tree, const ProjectObjectSet& leftOut)
{
    std::vector<Rect> obstacles;
    auto below = [&](const ProjectObject* object) {
        // Walks up to the root, so an object counts as left out when it or anything above it is in
        // the set.
        for (const ProjectObject* at = object; at != nullptr; at = at->parent())
            if (leftOut.contains(const_cast<ProjectObject*>(at)))
                return true;
        return false;
    };
    tree.for_each([&](ProjectObject* object) {
        if (object->mesh() == nullptr || below(object))
            return;
        const Rect rect = floorRectOf(object->absoluteBoundingBox(ProjectObject::UseMeshBox));
        if (rect.isProper())
            obstacles.push_back(rect);
    });
    return obstacles;
}

Rect FreeFloorRoom::moveToFreeRoom(const ProjectObjectSet& objects, const std::vector<Rect>& obstacles)
{
    Rect covered;
    for (ProjectObject* object : objects) {
        // Children are included because only the given objects are visited here, while obstaclesIn
        // takes each object's own mesh in turn.
        const Rect rect = floorRectOf(object->absoluteBoundingBox(ProjectObject::UseMeshBox | ProjectObject::IncludeChildren));
        if (rect.isProper())
            covered.extend(rect);
    }
    if (!covered.isProper())
        return covered;
    const glm::vec2 shift = shiftToFreeRoom(covered, obstacles);
    if (shift == glm::vec2(0.0f))
        return covered;
    // One shift for all keeps the arrangement of the objects among themselves, and their height
    // stays as it was.
    for (ProjectObject* object : objects) {
        glm::vec3 translation = object->transform().translation();
        translation.x += shift.x;
        translation.z += shift.y;
        object->transform().setTranslation(translation);
    }
    return shifted(covered, shift);
}

} // namespace tarn::app
