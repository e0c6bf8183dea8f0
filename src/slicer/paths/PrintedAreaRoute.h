#pragma once

#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include <glm/vec2.hpp>

#include "geometry/Polygon2D.h"
#include "slicer/paths/OutlineGrid.h"

namespace tarn::slicer {

// The way between two points of the printed area of a layer that stays over it: the shortest path
// inside the islands shrunk by a margin, which bends only at the corners of the shrunk outlines
// that jut into the region (searched best-first over the segments that see each other and touch
// both corners). A travel that would cross an island's outline (over a hole, or out and back in
// across a gap) takes it where it is not much longer, and needs no retraction.
//
// Made for one region and read by one thread at a time: the outline grids keep scratch marks.
class PrintedAreaRoute {
public:
    using Vec2 = glm::vec2;

    // The islands (kept alive by the caller while routes are asked), how far inside their outlines a
    // route keeps, and the shortest travel worth a route (a shorter one passes too little outside
    // the islands to string). The shrunk region is made when the first route is asked.
    PrintedAreaRoute(const Polygon2D<float>* islands, float margin, float shortest = 0.0f);
    ~PrintedAreaRoute();
    PrintedAreaRoute(const PrintedAreaRoute&) = delete;
    PrintedAreaRoute& operator=(const PrintedAreaRoute&) = delete;

    // Whether a travel of the length is worth a route.
    bool worthRouting(float length) const { return length >= mShortest; }
    // Whether the point lies on the islands (outlines aside).
    bool holds(const Vec2& p);
    // Whether the polyline meets an outline of the islands (crosses or touches it).
    bool meetsOutlines(const std::vector<Vec2>& points);
    // The route from a to b, its first point a and its last b, when both lie in the same part of the
    // shrunk region and a route no longer than the limit exists; otherwise none.
    std::optional<std::vector<Vec2>> route(const Vec2& a, const Vec2& b, float limit);

private:
    struct Corner {
        Vec2 at;
        Vec2 before;
        Vec2 after;
    };

    void prepare();
    const OutlineGrid& islandOutlines();
    // The solid outline of the region around the point with no hole of it around the point too (the
    // part of the region that holds it); null outside the region.
    const Polygon2D<float>* partHolding(const Vec2& p) const;
    // Whether the segment pq lies in the shrunk region (each end given as strictly inside it or a
    // corner of it).
    bool sees(const Vec2& p, const Vec2& q, bool pInside, bool qInside) const;
    // The way, unless it meets an outline of the islands.
    std::optional<std::vector<Vec2>> keptOffOutlines(std::vector<Vec2> way);

    const Polygon2D<float>* mIslands;
    float mMargin;
    float mShortest;
    std::unique_ptr<OutlineGrid> mIslandOutlines;
    bool mPrepared = false;
    std::unique_ptr<Polygon2D<float>> mRegion;
    std::unique_ptr<OutlineGrid> mRegionOutlines;
    std::vector<Corner> mCorners;
    // Scratch of sees and of route.
    mutable std::vector<double> mCuts;
    std::vector<const Corner*> mCandidates;
    std::vector<float> mCandidateDistances;
    // The outlines of the region that bound parts of it (three points or more).
    std::unordered_set<const Polygon2D<float>*> mOutlines;
};

} // namespace tarn::slicer
