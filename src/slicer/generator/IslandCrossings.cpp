#include "slicer/generator/IslandCrossings.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include <glm/geometric.hpp>

#include "geometry/SweepLine.h"

namespace tarn::slicer {

namespace {

AABBox2T<float> segmentBox(const glm::vec2& a, const glm::vec2& b)
{
    AABBox2T<float> box;
    box.extend(a);
    box.extend(b);
    return box;
}

// Whether no point starts two segments of the chains and none ends two: then two segments that
// share an end point follow each other in path direction, and a sweep passes them over whichever
// events bring them together.
bool endsApart(const std::vector<std::vector<glm::vec2>>& chains)
{
    std::vector<glm::vec2> starts;
    std::vector<glm::vec2> ends;
    for (const std::vector<glm::vec2>& chain : chains) {
        for (std::size_t i = 1; i < chain.size(); ++i) {
            starts.push_back(chain[i - 1]);
            ends.push_back(chain[i]);
        }
    }
    for (std::vector<glm::vec2>* points : {&starts, &ends}) {
        std::sort(points->begin(), points->end(), PointLess<float>());
        if (std::adjacent_find(points->begin(), points->end()) != points->end())
            return false;
    }
    return true;
}

} // namespace

IslandCrossings::IslandCrossings(const Polygon2D<float>* island) : mIsland(island), mGraph(island)
{
    // The outline's meetings with itself, as the full sweep of a travel over all of it finds them.
    if (mGraph.checkSelfIntersection({}) || !mGraph.outlineChains(mChains) || !endsApart(mChains)) {
        mChains.clear();
        return;
    }
    mNearby = true;
    mChainBoxes.reserve(mChains.size());
    mRunBoxes.reserve(mChains.size());
    for (const std::vector<Vec2>& chain : mChains) {
        AABBox2T<float> box;
        std::vector<AABBox2T<float>>& runs = mRunBoxes.emplace_back();
        for (std::size_t first = 1; first < chain.size(); first += segmentsPerRun) {
            const std::size_t end = std::min(chain.size(), first + segmentsPerRun);
            AABBox2T<float> run;
            for (std::size_t i = first - 1; i < end; ++i)
                run.extend(chain[i]);
            runs.push_back(run);
            box.extend(run);
        }
        mChainBoxes.push_back(box);
    }
}

bool IslandCrossings::crosses(Path2D<float>& travel)
{
    if (!mNearby)
        return mGraph.checkSelfIntersection({&travel});
    // A meeting of the travel with the outline lies in the boxes of both segments.
    // (Closed boxes: segments that touch at a corner meet.)
    AABBox2T<float> travelBox;
    mTravelBoxes.clear();
    for (int i = 1; i < static_cast<int>(travel.size()); ++i) {
        mTravelBoxes.push_back(segmentBox(travel.pos(i - 1), travel.pos(i)));
        travelBox.extend(mTravelBoxes.back());
    }
    const auto nearTravel = [&](const AABBox2T<float>& box) {
        if (!box.overlaps(travelBox))
            return false;
        for (const AABBox2T<float>& segment : mTravelBoxes)
            if (box.overlaps(segment))
                return true;
        return false;
    };
    // The runs of outline segments whose boxes overlap those of travel segments, each as an open
    // path.
    std::size_t used = 0;
    const auto piece = [&]() -> Path2D<float>& {
        if (used == mPieces.size())
            mPieces.emplace_back();
        Path2D<float>& open = mPieces[used++];
        open.clear();
        return open;
    };
    for (std::size_t c = 0; c < mChains.size(); ++c) {
        if (!mChainBoxes[c].overlaps(travelBox))
            continue;
        const std::vector<Vec2>& chain = mChains[c];
        const std::vector<AABBox2T<float>>& runBoxes = mRunBoxes[c];
        Path2D<float>* run = nullptr;
        for (std::size_t r = 0; r < runBoxes.size(); ++r) {
            const std::size_t first = 1 + r * segmentsPerRun;
            const std::size_t end = std::min(chain.size(), first + segmentsPerRun);
            // A run whose box lies clear of the travel's holds no segment near it.
            if (!runBoxes[r].overlaps(travelBox)) {
                run = nullptr;
                continue;
            }
            for (std::size_t i = first; i < end; ++i) {
                if (!nearTravel(segmentBox(chain[i - 1], chain[i]))) {
                    run = nullptr;
                    continue;
                }
                if (run == nullptr) {
                    run = &piece();
                    run->push_back(chain[i - 1]);
                }
                run->push_back(chain[i]);
            }
        }
    }
    // Two segments of the travel alone follow each other and never meet.
    if (used == 0 && travel.size() <= 3)
        return false;
    SweepLine<float> sweep;
    sweep.mapIntersections = false;
    sweep.add(travel);
    for (std::size_t i = 0; i < used; ++i)
        sweep.add(mPieces[i]);
    sweep.handleQueueSlowButSteady();
    return !sweep.meetings.empty();
}

namespace {

// Whether the segment from a to b passes within the distance of p (the squared distance given).
bool segmentWithin(const glm::vec2& a, const glm::vec2& b, const glm::vec2& p, float squared)
{
    const glm::vec2 d = b - a;
    const float length = glm::dot(d, d);
    const float t = length > 0.0f ? std::clamp(glm::dot(p - a, d) / length, 0.0f, 1.0f) : 0.0f;
    const glm::vec2 nearest = a + t * d - p;
    return glm::dot(nearest, nearest) <= squared;
}

// Whether p lies within the reach of the box in both directions.
bool boxWithin(const AABBox2T<float>& box, const glm::vec2& p, float reach)
{
    return p.x >= box.min.x - reach && p.x <= box.max.x + reach && p.y >= box.min.y - reach && p.y <= box.max.y + reach;
}

// The outlines of the tree below node (its own first), each closed.
template <typename Visit>
void forEachOutline(const Polygon2D<float>& node, Visit&& visit)
{
    visit(node.contour);
    for (const Polygon2D<float>* child : node.children)
        if (child != nullptr)
            forEachOutline(*child, visit);
}

} // namespace

bool IslandCrossings::outlineWithin(const Vec2& p, float distance) const
{
    const float squared = distance * distance;
    // A run's box that lies farther than this from the point holds no segment the test below would
    // take: the margin is far beyond the rounding of the nearest point and of its distance.
    const float reach = distance + 1e-3f * (1.0f + std::abs(p.x) + std::abs(p.y) + distance);
    for (const OutlineRuns& outline : mOutlineRuns) {
        const Path2D<float>& contour = *outline.contour;
        if (!boxWithin(contour.boundingBox(), p, distance))
            continue;
        const int n = static_cast<int>(contour.size());
        for (std::size_t r = 0; r < outline.runs.size(); ++r) {
            if (!boxWithin(outline.runs[r], p, reach))
                continue;
            const int first = static_cast<int>(r * segmentsPerRun);
            const int end = std::min(n, first + static_cast<int>(segmentsPerRun));
            for (int i = first; i < end; ++i)
                if (segmentWithin(contour.pos(i), contour.pos(i + 1 < n ? i + 1 : 0), p, squared))
                    return true;
        }
    }
    return false;
}

bool IslandCrossings::leavesBy(const Path2D<float>& travel, float tolerance)
{
    if (mIsland == nullptr || !(tolerance >= 0.0f) || !std::isfinite(tolerance))
        return false;
    if (!mOutlineRunsMade) {
        mOutlineRunsMade = true;
        forEachOutline(*mIsland, [this](const Path2D<float>& contour) {
            const int n = static_cast<int>(contour.size());
            if (n < 2)
                return;
            OutlineRuns& outline = mOutlineRuns.emplace_back();
            outline.contour = &contour;
            for (int first = 0; first < n; first += static_cast<int>(segmentsPerRun)) {
                const int end = std::min(n, first + static_cast<int>(segmentsPerRun));
                AABBox2T<float> run;
                for (int i = first; i < end; ++i)
                    run.extend(contour.pos(i));
                run.extend(contour.pos(end < n ? end : 0));
                outline.runs.push_back(run);
            }
        });
    }
    const float step = std::max(tolerance, 0.05f);
    for (int i = 1; i < static_cast<int>(travel.size()); ++i) {
        const glm::vec2 a = travel.pos(i - 1);
        const glm::vec2 b = travel.pos(i);
        const float length = glm::distance(a, b);
        if (!std::isfinite(length))
            return false;
        const int samples = static_cast<int>(std::ceil(length / step));
        for (int k = 1; k < samples; ++k) {
            const glm::vec2 p = a + (b - a) * (static_cast<float>(k) / static_cast<float>(samples));
            if (!outlineWithin(p, tolerance) && !mIsland->contains(p, false))
                return true;
        }
    }
    return false;
}

} // namespace tarn::slicer
