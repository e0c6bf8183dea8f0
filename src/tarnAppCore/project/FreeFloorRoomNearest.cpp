// The search for the nearest free place inside an area. In the plane of shifts, each obstacle
// forbids an open rectangle for each moved rectangle, and the area allows a closed one; the nearest
// allowed shift either is the wanted one or lies on an edge of a forbidden rectangle or of the
// allowed one. So it is enough to weigh, for the wanted x and for each edge x, the nearest allowed z.
#include <algorithm>
#include <cmath>
#include <limits>

#include "tarnAppCore/project/FreeFloorRoom.h"

namespace tarn::app {

namespace {

using Rect = FreeFloorRoom::Rect;

// The shifts that one obstacle forbids for one moved rectangle: the open box (x0, x1) x (z0, z1).
struct Forbidden {
    float x0, x1, z0, z1;
};

struct Interval {
    float low, high;
};

// The value of [low, high] nearest to the wanted one that lies in none of the open intervals
// (sorted by their low ends and merged where they overlap); none when every value is taken.
std::optional<float> nearestAllowed(float wanted, float low, float high, const std::vector<Interval>& taken)
{
    auto allowed = [&](float value) {
        // The first interval that ends after the value is the only one that may hold it.
        const auto found = std::upper_bound(taken.begin(), taken.end(), value,
                                            [](float v, const Interval& interval) { return v < interval.high; });
        return found == taken.end() || !(found->low < value);
    };
    std::optional<float> best;
    auto weigh = [&](float value) {
        if (value < low || value > high || !allowed(value))
            return;
        if (!best || std::abs(value - wanted) < std::abs(*best - wanted))
            best = value;
    };
    weigh(std::clamp(wanted, low, high));
    if (best && *best == wanted)
        return best;
    weigh(low);
    weigh(high);
    for (const Interval& interval : taken) {
        weigh(interval.low);
        weigh(interval.high);
    }
    return best;
}

std::vector<Interval> merged(std::vector<Interval> intervals)
{
    std::sort(intervals.begin(), intervals.end(), [](const Interval& a, const Interval& b) { return a.low < b.low; });
    std::vector<Interval> result;
    for (const Interval& interval : intervals) {
        // Open intervals that only touch leave the shared end allowed.
        if (!result.empty() && interval.low < result.back().high)
            result.back().high = std::max(result.back().high, interval.high);
        else
            result.push_back(interval);
    }
    return result;
}

bool finite(float value)
{
    return std::isfinite(value);
}

} // namespace

std::optional<glm::vec2> FreeFloorRoom::nearestFreeShiftWithin(const std::vector<Rect>& moved,
                                                               const std::vector<Rect>& obstacles, const Rect& area,
                                                               float distance, glm::vec2 wanted)
{
    if (moved.empty() || !area.isProper() || !finite(distance) || distance < 0.0f || !finite(wanted.x)
        || !finite(wanted.y))
        return std::nullopt;
    Rect covered;
    for (const Rect& rect : moved) {
        if (!rect.isProper())
            return std::nullopt;
        covered.extend(rect);
    }
    // The shifts that keep every rectangle inside the area.
    const glm::vec2 low = area.min - covered.min;
    const glm::vec2 high = area.max - covered.max;
    if (!finite(low.x) || !finite(low.y) || !finite(high.x) || !finite(high.y) || low.x > high.x || low.y > high.y)
        return std::nullopt;

    std::vector<Forbidden> forbidden;
    for (const Rect& obstacle : obstacles) {
        if (!obstacle.isProper())
            continue;
        for (const Rect& rect : moved) {
            const Forbidden box{obstacle.min.x - distance - rect.max.x, obstacle.max.x + distance - rect.min.x,
                                obstacle.min.y - distance - rect.max.y, obstacle.max.y + distance - rect.min.y};
            if (!finite(box.x0) || !finite(box.x1) || !finite(box.z0) || !finite(box.z1))
                continue;
            // Boxes wholly outside the allowed shifts change nothing.
            if (box.x1 <= low.x || box.x0 >= high.x || box.z1 <= low.y || box.z0 >= high.y)
                continue;
            forbidden.push_back(box);
        }
    }

    std::vector<float> columns{std::clamp(wanted.x, low.x, high.x), low.x, high.x};
    for (const Forbidden& box : forbidden)
        for (const float x : {box.x0, box.x1})
            if (x >= low.x && x <= high.x)
                columns.push_back(x);
    std::sort(columns.begin(), columns.end(),
              [&](float a, float b) { return std::abs(a - wanted.x) < std::abs(b - wanted.x); });
    columns.erase(std::unique(columns.begin(), columns.end()), columns.end());

    std::optional<glm::vec2> best;
    float bestSquared = std::numeric_limits<float>::infinity();
    std::vector<Interval> taken;
    for (const float x : columns) {
        const float dx = x - wanted.x;
        // The columns come nearest first: none further on can do better.
        if (dx * dx >= bestSquared)
            break;
        taken.clear();
        for (const Forbidden& box : forbidden)
            if (box.x0 < x && x < box.x1)
                taken.push_back({box.z0, box.z1});
        const std::optional<float> z = nearestAllowed(wanted.y, low.y, high.y, merged(taken));
        if (!z)
            continue;
        const float dz = *z - wanted.y;
        if (dx * dx + dz * dz < bestSquared) {
            bestSquared = dx * dx + dz * dz;
            best = glm::vec2(x, *z);
        }
    }
    return best;
}

} // namespace tarn::app
