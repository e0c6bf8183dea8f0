#pragma once

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "geometry/AABBox2.h"
#include "geometry/Polygon2D.h"

namespace tarn::slicer {

// The edges of every outline of a polygon tree, filed in a uniform grid of cells, for the questions
// a route through the tree's region asks many times: whether a segment meets an outline and
// whether a point lies in the region. Every answer is exact (orientations on doubles). Built once,
// then only read; the scratch marks of a query make one grid usable by one thread at a time.
class OutlineGrid {
public:
    using Vec2 = glm::vec2;

    explicit OutlineGrid(const Polygon2D<float>& tree);

    // Where a segment meets the outlines, its own ends aside: whether some edge crosses it at a
    // point inside both; else the places along it (0 at its start, 1 at its end) where an outline
    // touches it, and the stretches where an edge runs along it.
    struct Meeting {
        bool crosses = false;
        std::vector<double> touches;
        std::vector<std::pair<double, double>> along;
        bool none() const { return !crosses && touches.empty() && along.empty(); }
    };
    // The meeting of the segment pq; an edge that holds p or q alone counts only where it crosses
    // the segment's inside. The answer stays valid until the next query.
    const Meeting& meeting(const Vec2& p, const Vec2& q) const;
    // Whether the polyline meets an outline anywhere, its own ends included.
    bool meetsOutline(const std::vector<Vec2>& points) const;
    // Whether the point lies in the region (an odd number of outlines around it); a point on an
    // outline may go either way.
    bool inside(const Vec2& p) const;
    // Whether an outline passes within the distance of the point.
    bool near(const Vec2& p, float distance) const;

    bool empty() const { return mEdges.empty(); }
    const AABBox2T<float>& box() const { return mBox; }

private:
    struct Edge {
        Vec2 from;
        Vec2 to;
    };

    // A new mark for the edges a query visits.
    void startQuery() const;
    int column(float x) const
    {
        const float at = std::floor((x - mBox.min.x) / mCell);
        return at < 0.0f ? 0 : at >= static_cast<float>(mColumns) ? mColumns - 1 : static_cast<int>(at);
    }
    int row(float y) const
    {
        const float at = std::floor((y - mBox.min.y) / mCell);
        return at < 0.0f ? 0 : at >= static_cast<float>(mRows) ? mRows - 1 : static_cast<int>(at);
    }
    // Calls visit(edge index) for every edge filed in a cell that the box meets and not yet visited
    // in this query, until visit returns true.
    template <typename Visit>
    void forEdgesIn(const AABBox2T<float>& box, const Visit& visit) const;

    std::vector<Edge> mEdges;
    AABBox2T<float> mBox;
    float mCell = 1.0f;
    int mColumns = 0;
    int mRows = 0;
    // The edges of each cell, row after row: mCellEdges[mCellStart[k] .. mCellStart[k + 1]).
    std::vector<std::uint32_t> mCellStart;
    std::vector<std::uint32_t> mCellEdges;
    // Which query last visited each edge (so that an edge filed in several cells counts once).
    mutable std::vector<std::uint32_t> mVisited;
    mutable std::uint32_t mQuery = 0;
    mutable Meeting mMeeting;
};

} // namespace tarn::slicer
