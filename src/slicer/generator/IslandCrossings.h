#pragma once

#include <deque>
#include <vector>

#include <glm/vec2.hpp>

#include "geometry/AABBox2.h"
#include "geometry/JointGraph.h"
#include "geometry/Path2D.h"
#include "geometry/Polygon2D.h"

namespace tarn::slicer {

// Answers, for any number of travels, whether a travel crosses or touches the outline of one
// island: exactly what the island's outline graph says when a sweep takes the travel and every
// outline reference whose box overlaps the travel's (JointGraph::checkSelfIntersection).
//
// That sweep also reports meetings of the outline with itself. Where the outline has none, and
// no point of it starts or ends two of its segments, only the travel's meetings remain, and
// those involve only outline segments whose own box overlaps the travel's: a sweep of the travel
// and those segments alone gives the same answer at a fraction of the cost. Any other outline
// keeps the full sweep. The island must outlive this and must not change.
class IslandCrossings {
public:
    explicit IslandCrossings(const Polygon2D<float>* island);
    IslandCrossings(const IslandCrossings&) = delete;
    IslandCrossings& operator=(const IslandCrossings&) = delete;

    // Whether the travel (a valid path) crosses or touches the outline.
    bool crosses(Path2D<float>& travel);
    // Whether the travel passes over a point outside the island that lies more than the tolerance
    // away from the outline (sampled at steps of at most the tolerance, at least 0.05). The
    // outlines' runs of segments are boxed on the first call: a sample looks only at the segments
    // of the runs whose box comes near it.
    bool leavesBy(const Path2D<float>& travel, float tolerance);
    // Whether the answers come from the travel's nearby segments (false: from the full sweep).
    bool answersNearby() const { return mNearby; }

private:
    using Vec2 = glm::vec2;

    const Polygon2D<float>* mIsland;
    JointGraph<float> mGraph;
    bool mNearby = false;
    std::vector<std::vector<Vec2>> mChains;
    std::vector<AABBox2T<float>> mChainBoxes;
    // Per chain, the box of each run of segmentsPerRun segments (the last run may be shorter).
    static constexpr std::size_t segmentsPerRun = 16;
    std::vector<std::vector<AABBox2T<float>>> mRunBoxes;
    // The boxes of the segments of the travel being tested.
    std::vector<AABBox2T<float>> mTravelBoxes;
    // Every outline of the island's tree with its box and the boxes of its runs of segmentsPerRun
    // segments (the closing segment in the last run), for leavesBy; made on its first call.
    struct OutlineRuns {
        const Path2D<float>* contour = nullptr;
        std::vector<AABBox2T<float>> runs;
    };
    bool outlineWithin(const Vec2& p, float distance) const;
    std::vector<OutlineRuns> mOutlineRuns;
    bool mOutlineRunsMade = false;
    // The pieces of the outline that one travel is swept with (kept for their storage; a deque,
    // so that a piece stays where it is while more are made).
    std::deque<Path2D<float>> mPieces;
};

} // namespace tarn::slicer
