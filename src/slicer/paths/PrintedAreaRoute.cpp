#include "slicer/paths/PrintedAreaRoute.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <queue>
#include <utility>

#include <glm/geometric.hpp>

#include "geometry/SimpleOffseter.h"
#include "slicer/paths/PathGeometry.h"

namespace tarn::slicer {

namespace {

// Whether the line from `from` through the corner leaves both of the corner's outline neighbours on
// one side: a shortest path only bends at a corner it wraps round.
bool tangentAt(const glm::vec2& from, const glm::vec2& corner, const glm::vec2& before, const glm::vec2& after)
{
    const double o1 = orientation(from, corner, before);
    const double o2 = orientation(from, corner, after);
    return !((o1 > 0.0 && o2 < 0.0) || (o1 < 0.0 && o2 > 0.0));
}

// Whether a way that comes from `from` to the corner and goes on to `to` wraps round it: it turns
// towards the corner's outline neighbours (they lie on the inner side of the turn), as a string
// pulled tight round the corner does.
bool wrapsRound(const glm::vec2& from, const glm::vec2& corner, const glm::vec2& to, const glm::vec2& before,
                const glm::vec2& after)
{
    const double turn = orientation(from, corner, to);
    if (turn == 0.0)
        return true;
    for (const glm::vec2& neighbour : {before, after}) {
        const double side = orientation(corner, to, neighbour);
        if ((side > 0.0 && turn < 0.0) || (side < 0.0 && turn > 0.0))
            return false;
    }
    return true;
}

// Whether the closed outline runs round the point (an odd number of its edges crosses the ray along
// +x from it); exact, as OutlineGrid::inside, for the few points a route asks about.
bool surrounds(const Path2D<float>& outline, const glm::vec2& p)
{
    const int n = static_cast<int>(outline.size());
    bool odd = false;
    for (int i = 0; i < n; ++i) {
        const glm::vec2& from = outline.pos(i);
        const glm::vec2& to = outline.pos(i + 1 < n ? i + 1 : 0);
        // Half-open in y, so that a vertex on the ray counts once.
        const bool up = from.y <= p.y && p.y < to.y;
        const bool down = to.y <= p.y && p.y < from.y;
        if (up || down) {
            const double o = orientation(from, to, p);
            if ((up && o > 0.0) || (down && o < 0.0))
                odd = !odd;
        }
    }
    return odd;
}

} // namespace

PrintedAreaRoute::PrintedAreaRoute(const Polygon2D<float>* islands, float margin, float shortest)
    : mIslands(islands), mMargin(margin), mShortest(shortest)
{
}

PrintedAreaRoute::~PrintedAreaRoute() = default;

const OutlineGrid& PrintedAreaRoute::islandOutlines()
{
    if (!mIslandOutlines)
        mIslandOutlines = mIslands != nullptr ? std::make_unique<OutlineGrid>(*mIslands) : std::make_unique<OutlineGrid>(Polygon2D<float>());
    return *mIslandOutlines;
}

bool PrintedAreaRoute::holds(const Vec2& p)
{
    // Outside the islands' box without making their grid.
    if (mIslands == nullptr || (!mIslands->contour.empty() && !mIslands->contour.boundingBox().overlaps(AABBox2T<float>{p, p})))
        return false;
    return islandOutlines().inside(p);
}

bool PrintedAreaRoute::meetsOutlines(const std::vector<Vec2>& points)
{
    return islandOutlines().meetsOutline(points);
}

void PrintedAreaRoute::prepare()
{
    mPrepared = true;
    // Only the islands of solid outlines (a polygon outside every island may stand for its own
    // island, a hole among them).
    if (mIslands == nullptr || !(mMargin > 0.0f) || !std::isfinite(mMargin) || (!mIslands->contour.empty() && !mIslands->isContour))
        return;
    mRegion = offsetCopy(*mIslands, mMargin);
    if (mRegion == nullptr)
        return;
    mRegionOutlines = std::make_unique<OutlineGrid>(*mRegion);
    // The corners that jut into the region: walking each outline with the region on its left, a
    // turn to the right.
    const std::function<void(const Polygon2D<float>&, int)> collect = [&](const Polygon2D<float>& node, int depth) {
        const Path2D<float>& outline = node.contour;
        const int n = static_cast<int>(outline.size());
        if (depth > 0 && n >= 3 && outline.closed()) {
            const bool solid = depth % 2 == 1;
            // A path's area is positive where it runs clockwise.
            const bool counterClockwise = outline.recalcArea() < 0.0;
            // The region lies inside a solid outline and outside a hole.
            const bool regionOnLeft = solid == counterClockwise;
            for (int i = 0; i < n; ++i) {
                const Vec2& at = outline.pos(i);
                Vec2 before = outline.pos(i > 0 ? i - 1 : n - 1);
                Vec2 after = outline.pos(i + 1 < n ? i + 1 : 0);
                if (!regionOnLeft)
                    std::swap(before, after);
                if (orientation(before, at, after) < 0.0)
                    mCorners.push_back({at, before, after});
            }
        }
        if (depth > 0 && n >= 3)
            mOutlines.insert(&node);
        for (const Polygon2D<float>* child : node.children)
            if (child != nullptr)
                collect(*child, depth + 1);
    };
    collect(*mRegion, 0);
}

const Polygon2D<float>* PrintedAreaRoute::partHolding(const Vec2& p) const
{
    // Down the tree through the outlines around the point: in a solid one and in none of its holes,
    // the point is in that part; in a hole and in none of its islands, outside the region.
    const Polygon2D<float>* node = mRegion.get();
    const Polygon2D<float>* part = nullptr;
    for (int depth = 1; node != nullptr; ++depth) {
        const Polygon2D<float>* around = nullptr;
        for (const Polygon2D<float>* child : node->children) {
            if (mOutlines.count(child) != 0 && surrounds(child->contour, p)) {
                around = child;
                break;
            }
        }
        if (around == nullptr)
            return depth % 2 == 0 ? part : nullptr;
        part = depth % 2 == 1 ? around : nullptr;
        node = around;
    }
    return part;
}

bool PrintedAreaRoute::sees(const Vec2& p, const Vec2& q, bool pInside, bool qInside) const
{
    const OutlineGrid::Meeting& meeting = mRegionOutlines->meeting(p, q);
    if (meeting.crosses)
        return false;
    // A segment that meets no outline on its way lies wholly inside or wholly outside: from a point
    // inside it is inside; between two corners its middle tells.
    if (meeting.touches.empty() && meeting.along.empty())
        return pInside || qInside || mRegionOutlines->inside((p + q) * 0.5f);
    // Where outlines touch it or run along it, each piece between such places on its own: a piece
    // along an outline keeps to the region's edge, any other lies inside or outside as its middle.
    std::vector<double>& cuts = mCuts;
    cuts.assign(meeting.touches.begin(), meeting.touches.end());
    for (const auto& [from, to] : meeting.along) {
        cuts.push_back(from);
        cuts.push_back(to);
    }
    cuts.push_back(0.0);
    cuts.push_back(1.0);
    std::sort(cuts.begin(), cuts.end());
    const std::vector<std::pair<double, double>>& along = meeting.along;
    for (std::size_t i = 1; i < cuts.size(); ++i) {
        const double from = cuts[i - 1];
        const double to = cuts[i];
        if (!(to > from))
            continue;
        const bool onOutline = std::any_of(along.begin(), along.end(), [&](const std::pair<double, double>& stretch) {
            return stretch.first <= from && to <= stretch.second;
        });
        const double middle = 0.5 * (from + to);
        const Vec2 point = p + (q - p) * static_cast<float>(middle);
        if (!onOutline && !mRegionOutlines->inside(point))
            return false;
    }
    return true;
}

std::optional<std::vector<PrintedAreaRoute::Vec2>> PrintedAreaRoute::keptOffOutlines(std::vector<Vec2> way)
{
    // The shrunk region lies inside the islands; a way that still meets their outlines (an
    // outline the offset turned the other way) is not one.
    if (islandOutlines().meetsOutline(way))
        return std::nullopt;
    return way;
}

std::optional<std::vector<PrintedAreaRoute::Vec2>> PrintedAreaRoute::route(const Vec2& a, const Vec2& b, float limit)
{
    if (!mPrepared)
        prepare();
    if (!mRegionOutlines || mRegionOutlines->empty() || !(limit >= 0.0f))
        return std::nullopt;
    // Both ends strictly inside the region, in one part of it.
    if (!mRegionOutlines->inside(a) || !mRegionOutlines->inside(b) || mRegionOutlines->near(a, 0.0f)
        || mRegionOutlines->near(b, 0.0f))
        return std::nullopt;
    const Polygon2D<float>* part = partHolding(a);
    if (part == nullptr || part != partHolding(b))
        return std::nullopt;
    if (glm::distance(a, b) > limit)
        return std::nullopt;
    if (sees(a, b, true, true))
        return keptOffOutlines({a, b});

    // Best first over the corners a way within the limit can pass (those inside the ellipse round a
    // and b): node k is the k-th of them, the goal b is node n, the start a has no index (-1).
    std::vector<const Corner*>& candidates = mCandidates;
    std::vector<float>& toB = mCandidateDistances;
    candidates.clear();
    toB.clear();
    for (const Corner& corner : mCorners) {
        const float rest = glm::distance(corner.at, b);
        if (glm::distance(a, corner.at) + rest <= limit) {
            candidates.push_back(&corner);
            toB.push_back(rest);
        }
    }
    const int n = static_cast<int>(candidates.size());
    const float infinity = std::numeric_limits<float>::infinity();
    std::vector<float> reached(static_cast<std::size_t>(n) + 1, infinity);
    std::vector<int> from(static_cast<std::size_t>(n) + 1, -1);
    std::vector<char> done(static_cast<std::size_t>(n) + 1, 0);
    using Entry = std::pair<float, int>; // (reached + straight distance to b, node)
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    const auto cornerOf = [&candidates](int node) -> const Corner& { return *candidates[static_cast<std::size_t>(node)]; };
    const auto positionOf = [&](int node) { return node < 0 ? a : node == n ? b : cornerOf(node).at; };
    const auto expand = [&](int node, float base) {
        const Vec2 u = positionOf(node);
        const bool uInside = node < 0;
        const float toGoal = base + glm::distance(u, b);
        bool taut = true;
        if (node >= 0) {
            const Corner& own = cornerOf(node);
            taut = tangentAt(b, own.at, own.before, own.after)
                && wrapsRound(positionOf(from[static_cast<std::size_t>(node)]), own.at, b, own.before, own.after);
        }
        if (taut && toGoal <= limit && toGoal < reached[static_cast<std::size_t>(n)] && sees(u, b, uInside, true)) {
            reached[static_cast<std::size_t>(n)] = toGoal;
            from[static_cast<std::size_t>(n)] = node;
            open.emplace(toGoal, n);
        }
        for (int k = 0; k < n; ++k) {
            if (k == node || done[static_cast<std::size_t>(k)] != 0)
                continue;
            const Corner& corner = cornerOf(k);
            const float g = base + glm::distance(u, corner.at);
            const float f = g + toB[static_cast<std::size_t>(k)];
            // A corner that cannot lead to a shorter way than the best found so far waits in vain:
            // the goal would leave the queue before it.
            if (g >= reached[static_cast<std::size_t>(k)] || f > limit || f >= reached[static_cast<std::size_t>(n)])
                continue;
            if (!tangentAt(u, corner.at, corner.before, corner.after))
                continue;
            if (node >= 0) {
                const Corner& own = cornerOf(node);
                if (!tangentAt(corner.at, own.at, own.before, own.after)
                    || !wrapsRound(positionOf(from[static_cast<std::size_t>(node)]), own.at, corner.at, own.before, own.after))
                    continue;
            }
            if (!sees(u, corner.at, uInside, false))
                continue;
            reached[static_cast<std::size_t>(k)] = g;
            from[static_cast<std::size_t>(k)] = node;
            open.emplace(f, k);
        }
    };
    expand(-1, 0.0f);
    while (!open.empty()) {
        const int node = open.top().second;
        open.pop();
        if (done[static_cast<std::size_t>(node)] != 0)
            continue;
        done[static_cast<std::size_t>(node)] = 1;
        if (node == n) {
            std::vector<Vec2> way{b};
            for (int k = from[static_cast<std::size_t>(n)]; k >= 0; k = from[static_cast<std::size_t>(k)])
                way.push_back(cornerOf(k).at);
            way.push_back(a);
            return keptOffOutlines(std::vector<Vec2>(way.rbegin(), way.rend()));
        }
        expand(node, reached[static_cast<std::size_t>(node)]);
    }
    return std::nullopt;
}

} // namespace tarn::slicer
