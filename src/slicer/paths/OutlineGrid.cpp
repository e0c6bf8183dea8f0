/*
 * Files the edges of a polygon tree's outlines in a uniform grid, so that questions about a point
 * or segment test only nearby edges. The constructor gathers the edges, chooses a cell size and
 * lists each edge in every cell its bounding box covers. A query calls startQuery for a fresh
 * stamp and then forEdgesIn, which hands each candidate edge to an exact test once, however many
 * cells list it. The const queries write the shared stamps, and meeting also reuses one result
 * object, so queries on a grid must run one after another, never nested or from several threads at
 * once.
 */
#include "slicer/paths/OutlineGrid.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/geometric.hpp>

#include "slicer/paths/PathGeometry.h"

namespace tarn::slicer {

namespace {

// At most this many cells along a side: a finer grid costs memory without sparing much work.
constexpr int maxCellsPerSide = 256;

// Where the point lies along the segment pq: 0 at p, 1 at q.
double along(const glm::vec2& p, const glm::vec2& q, const glm::vec2& c)
{
    // Worked out in double to limit rounding. The result is not clamped: a point before p gives a
    // negative value and one beyond q more than 1, which meeting relies on. A segment without
    // length gives 0.
    const glm::dvec2 d = glm::dvec2(q) - glm::dvec2(p);
    const double length = glm::dot(d, d);
    return length > 0.0 ? glm::dot(glm::dvec2(c) - glm::dvec2(p), d) / length : 0.0;
}

template <typename Visit>
void visitOutlines(const Polygon2D<float>& node, const Visit& visit)
{
    visit(node.contour);
    for (const Polygon2D<float>* child : node.children)
        if (child != nullptr)
            visitOutlines(*child, visit);
}

} // namespace

OutlineGrid::OutlineGrid(const Polygon2D<float>& tree)
{
    visitOutlines(tree, [this](const Path2D<float>& outline) {
        const int n = static_cast<int>(outline.size());
        if (n < 2)
            return;
        // The last point is joined back to the first, so outlines are treated as closed. Edges
        // without length are dropped because near divides by the squared length, and non-finite
        // points because they would spoil the box and the cell size.
        for (int i = 0; i < n; ++i) {
            const Vec2& from = outline.pos(i);
            const Vec2& to = outline.pos(i + 1 < n ? i + 1 : 0);
            if (from == to || !std::isfinite(from.x) || !std::isfinite(from.y) || !std::isfinite(to.x) || !std::isfinite(to.y))
                continue;
            mEdges.push_back({from, to});
            mBox.extend(from);
            mBox.extend(to);
        }
    });
    if (mEdges.empty())
        return;
    const Vec2 size = mBox.max - mBox.min;
    // About two edges a cell on average.
    const float cellArea = std::max(size.x * size.y, 1e-6f) * 2.0f / static_cast<float>(mEdges.size());
    // For 100 edges in a 10 by 10 box the cell area is 2 and the side about 1.41, giving 8 columns
    // and 8 rows. The other two terms keep long thin boxes within the side limit and flat or tiny
    // ones from getting a vanishing cell.
    mCell = std::max({std::sqrt(cellArea), std::max(size.x, size.y) / static_cast<float>(maxCellsPerSide), 1e-3f});
    mColumns = std::min(maxCellsPerSide, static_cast<int>(size.x / mCell) + 1);
    mRows = std::min(maxCellsPerSide, static_cast<int>(size.y / mCell) + 1);
    // Each edge's cells (columns and rows from and to), worked out once for both passes.
    std::vector<std::array<int, 4>> spans(mEdges.size());
    for (std::size_t k = 0; k < mEdges.size(); ++k) {
        const Edge& edge = mEdges[k];
        spans[k] = {column(std::min(edge.from.x, edge.to.x)), column(std::max(edge.from.x, edge.to.x)),
                    row(std::min(edge.from.y, edge.to.y)), row(std::max(edge.from.y, edge.to.y))};
    }
    const auto cellsOf = [this](const std::array<int, 4>& span, const auto& visit) {
        for (int r = span[2]; r <= span[3]; ++r)
            for (int c = span[0]; c <= span[1]; ++c)
                visit(static_cast<std::size_t>(r) * static_cast<std::size_t>(mColumns) + static_cast<std::size_t>(c));
    };
    // Each count is stored one place further on, so that the running sum turns counts into start
    // positions. Cells with 2, 0 and 3 edges give 0, 2, 0, 3 and then 0, 2, 2, 5: the third cell
    // owns entries 2 to 4.
    std::vector<std::uint32_t> counts(static_cast<std::size_t>(mColumns) * static_cast<std::size_t>(mRows) + 1, 0);
    for (const std::array<int, 4>& span : spans)
        cellsOf(span, [&counts](std::size_t cell) { ++counts[cell + 1]; });
    for (std::size_t k = 1; k < counts.size(); ++k)
        counts[k] += counts[k - 1];
    // Copied before the fill below, which advances counts as its write positions.
    mCellStart = counts;
    mCellEdges.resize(counts.back());
    for (std::uint32_t index = 0; index < mEdges.size(); ++index)
        cellsOf(spans[index], [&](std::size_t cell) { mCellEdges[counts[cell]++] = index; });
    mVisited.assign(mEdges.size(), 0);
}

void OutlineGrid::startQuery() const
{
    // Stamp 0 means never visited. When the counter wraps round to 0, old stamps could match new
    // ones, so all are reset first.
    if (++mQuery == 0) {
        std::fill(mVisited.begin(), mVisited.end(), 0);
        mQuery = 1;
    }
}

// Requires a startQuery beforehand. Visited edges are only candidates, as their cells may reach
// beyond the box; the visitor must test them exactly and returns true to stop the walk.
template <typename Visit>
void OutlineGrid::forEdgesIn(const AABBox2T<float>& box, const Visit& visit) const
{
    if (mEdges.empty() || !box.overlaps(mBox))
        return;
    const int c0 = column(box.min.x);
    const int c1 = column(box.max.x);
    const int r0 = row(box.min.y);
    const int r1 = row(box.max.y);
    for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) {
            const std::size_t cell = static_cast<std::size_t>(r) * static_cast<std::size_t>(mColumns) + static_cast<std::size_t>(c);
            for (std::uint32_t k = mCellStart[cell]; k < mCellStart[cell + 1]; ++k) {
                const std::uint32_t index = mCellEdges[k];
                if (mVisited[index] == mQuery)
                    continue;
                mVisited[index] = mQuery;
                if (visit(index))
                    return;
            }
        }
    }
}

// The returned reference is overwritten by the next call. Once a crossing is found the search
// ends, so touches and along may then be incomplete. Touches are unsorted, and a vertex shared by
// two edges can appear twice.
const OutlineGrid::Meeting& OutlineGrid::meeting(const Vec2& p, const Vec2& q) const
{
    Meeting& result = mMeeting;
    result.crosses = false;
    result.touches.clear();
    result.along.clear();
    if (p == q)
        return result;
    AABBox2T<float> box;
    box.extend(p);
    box.extend(q);
    const float lowX = box.min.x, highX = box.max.x, lowY = box.min.y, highY = box.max.y;
    // The segment's box is walked row by row over the columns the segment passes in that row, so
    // that a long slanted segment visits the cells along it, not its whole box.
    const int r0 = row(lowY);
    const int r1 = row(highY);
    // One stamp serves all rows, so an edge seen in one band is not visited again in the next.
    startQuery();
    for (int r = r0; r <= r1 && !result.crosses; ++r) {
        AABBox2T<float> band = box;
        if (r0 != r1 && p.y != q.y) {
            const float y0 = std::max(lowY, mBox.min.y + static_cast<float>(r) * mCell);
            const float y1 = std::min(highY, mBox.min.y + static_cast<float>(r + 1) * mCell);
            // With cells of 1, a box starting at 0 and a segment from (0, 0) to (10, 2), row 0
            // spans x 0 to 5, which the margin below widens to 0 to 6.
            const float x0 = p.x + (q.x - p.x) * ((y0 - p.y) / (q.y - p.y));
            const float x1 = p.x + (q.x - p.x) * ((y1 - p.y) / (q.y - p.y));
            // A cell of rounding on either side: the band only narrows what is visited.
            band.min = Vec2(std::max(lowX, std::min(x0, x1) - mCell), r == r0 ? lowY : y0);
            band.max = Vec2(std::min(highX, std::max(x0, x1) + mCell), r == r1 ? highY : y1);
            if (band.min.x > band.max.x)
                continue;
        }
        forEdgesIn(band, [&](std::uint32_t index) {
            const Edge& edge = mEdges[index];
            // Tested against the whole segment, not the band: an edge turned away here is already
            // stamped and would not come back in a later row.
            if (std::max(edge.from.x, edge.to.x) < lowX || std::min(edge.from.x, edge.to.x) > highX
                || std::max(edge.from.y, edge.to.y) < lowY || std::min(edge.from.y, edge.to.y) > highY)
                return false;
            const double o1 = orientation(p, q, edge.from);
            const double o2 = orientation(p, q, edge.to);
            if ((o1 > 0.0 && o2 > 0.0) || (o1 < 0.0 && o2 < 0.0))
                return false;
            const double o3 = orientation(edge.from, edge.to, p);
            const double o4 = orientation(edge.from, edge.to, q);
            if (((o1 > 0.0 && o2 < 0.0) || (o1 < 0.0 && o2 > 0.0)) && ((o3 > 0.0 && o4 < 0.0) || (o3 < 0.0 && o4 > 0.0))) {
                result.crosses = true;
                return true;
            }
            if (o1 == 0.0 && o2 == 0.0) {
                // Along the same line: the stretch of the segment's inside the edge covers.
                const double a = std::max(0.0, std::min(along(p, q, edge.from), along(p, q, edge.to)));
                const double b = std::min(1.0, std::max(along(p, q, edge.from), along(p, q, edge.to)));
                if (a < b)
                    result.along.emplace_back(a, b);
                return false;
            }
            for (const auto& [end, o] : {std::pair(edge.from, o1), std::pair(edge.to, o2)}) {
                const double t = along(p, q, end);
                if (o == 0.0 && t > 0.0 && t < 1.0)
                    result.touches.push_back(t);
            }
            // The segment's inside passes through the edge's inside without crossing it: the edge
            // ends on the segment (found above), or the segment ends on the edge (its own end).
            return false;
        });
    }
    return result;
}

bool OutlineGrid::meetsOutline(const std::vector<Vec2>& points) const
{
    for (std::size_t i = 0; i < points.size(); ++i) {
        // The point test is needed because meeting leaves out contacts at the segment's own ends.
        if (near(points[i], 0.0f))
            return true;
        if (i > 0 && !meeting(points[i - 1], points[i]).none())
            return true;
    }
    return false;
}

// Counts the edges crossed by a ray to the right; an odd number means inside. From a hole the ray
// meets the hole's edge and the outer one, two in all, so the point is outside. Horizontal edges
// are ignored.
bool OutlineGrid::inside(const Vec2& p) const
{
    if (mEdges.empty() || p.y < mBox.min.y || p.y > mBox.max.y || p.x > mBox.max.x)
        return false;
    AABBox2T<float> ray;
    // Clamping only shortens the walk; the side test below still uses p itself.
    ray.min = Vec2(std::max(p.x, mBox.min.x), p.y);
    ray.max = Vec2(mBox.max.x, p.y);
    bool odd = false;
    startQuery();
    forEdgesIn(ray, [&](std::uint32_t index) {
        const Edge& edge = mEdges[index];
        // Half-open in y, so that a vertex on the ray counts once.
        const bool up = edge.from.y <= p.y && p.y < edge.to.y;
        const bool down = edge.to.y <= p.y && p.y < edge.from.y;
        if (up || down) {
            const double o = orientation(edge.from, edge.to, p);
            if ((up && o > 0.0) || (down && o < 0.0))
                odd = !odd;
        }
        return false;
    });
    return odd;
}

bool OutlineGrid::near(const Vec2& p, float distance) const
{
    AABBox2T<float> box;
    box.min = p - Vec2(distance);
    box.max = p + Vec2(distance);
    bool found = false;
    startQuery();
    forEdgesIn(box, [&](std::uint32_t index) {
        const Edge& edge = mEdges[index];
        if (distance == 0.0f) {
            // Exactly on the edge: on its line, within its box.
            found = p.x >= std::min(edge.from.x, edge.to.x) && p.x <= std::max(edge.from.x, edge.to.x)
                && p.y >= std::min(edge.from.y, edge.to.y) && p.y <= std::max(edge.from.y, edge.to.y)
                && orientation(edge.from, edge.to, p) == 0.0;
        } else {
            const glm::dvec2 a(edge.from);
            const glm::dvec2 d = glm::dvec2(edge.to) - a;
            const glm::dvec2 point(p);
            // Clamping keeps the nearest point on the edge: for (0, 0) to (10, 0) and the point
            // (12, 0), t falls from 1.2 to 1 and the distance is 2.
            const double t = std::clamp(glm::dot(point - a, d) / glm::dot(d, d), 0.0, 1.0);
            found = glm::distance(a + t * d, point) <= static_cast<double>(distance);
        }
        // Stopping at the first hit also keeps a later miss from overwriting found.
        return found;
    });
    return found;
}

} // namespace tarn::slicer
