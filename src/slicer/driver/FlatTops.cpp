/*
 * Parts a layer's outline where a flat top ends a piece of it, in two steps that work on their
 * arguments and locals alone. The first turns tile chains into boundary chains: it cancels edges
 * that neighbours run in opposite directions and joins the rest. The second cuts each role's
 * outline by the flat tops, less the flat bottoms, and rebuilds it from separate ending and
 * continuing pieces. Layer planning calls the first step; the later outlining pass makes outlines
 * of those chains and hands them to the second.
 */
#include "slicer/driver/FlatTops.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "geometry/PolygonBooleans.h"
#include "geometry/SimpleOffseter.h"

namespace tarn::slicer {

namespace {

using Chain = FaceSlicer<float>::SlicePath;

// A directed edge of a tile, its ends by their order (x, then y) as the key.
struct TileEdge {
    // Both directions of an edge share one key and so sort side by side: the edge from (1,0) to
    // (0,0) has low (0,0), high (1,0) and direction -1.
    glm::vec2 low;
    glm::vec2 high;
    std::uint32_t meshSlot = 0;
    int direction = 1; // +1 from low to high
    const SliceMesh<float>* mesh = nullptr;
};

bool pointLess(const glm::vec2& a, const glm::vec2& b)
{
    return a.x < b.x || (a.x == b.x && a.y < b.y);
}

bool keyLess(const TileEdge& a, const TileEdge& b)
{
    // The slot leads the order, so edges of different meshes never cancel, even where they
    // coincide.
    if (a.meshSlot != b.meshSlot)
        return a.meshSlot < b.meshSlot;
    if (a.low != b.low)
        return pointLess(a.low, b.low);
    return pointLess(a.high, b.high);
}

} // namespace

// Points are compared exactly, so a shared edge cancels only if both tiles hold equal end points;
// an edge that one tile has whole and its neighbour has split stays in the result on both sides.
std::vector<Chain> tiledBoundaries(const std::vector<Chain>& tiles)
{
    std::vector<TileEdge> edges;
    for (const Chain& tile : tiles) {
        const auto& points = tile.points.container();
        for (std::size_t i = 0; i < points.size(); ++i) {
            const glm::vec2 from = points[i];
            // The index wraps from the last point to the first, so a tile counts as closed
            // whatever its own flag says.
            const glm::vec2 to = points[(i + 1) % points.size()];
            if (from == to)
                continue;
            const bool forward = pointLess(from, to);
            edges.push_back({forward ? from : to, forward ? to : from, tile.meshSlot, forward ? 1 : -1, tile.mesh});
        }
    }
    std::stable_sort(edges.begin(), edges.end(), keyLess);
    // What each edge keeps once the opposite runs cancel: |sum| copies in the direction of its sign.
    struct Kept {
        glm::vec2 from;
        glm::vec2 to;
        std::uint32_t meshSlot;
        const SliceMesh<float>* mesh;
    };
    std::vector<Kept> kept;
    for (std::size_t i = 0; i < edges.size();) {
        std::size_t end = i;
        int sum = 0;
        // Neither key being less than the other means they are equal, so the run takes in all
        // copies of one edge. Directions +1, +1, -1 sum to 1 and keep one edge from low to high;
        // +1, -1 keep none.
        while (end < edges.size() && !keyLess(edges[i], edges[end]) && !keyLess(edges[end], edges[i]))
            sum += edges[end++].direction;
        for (int k = 0; k < std::abs(sum); ++k)
            kept.push_back({sum > 0 ? edges[i].low : edges[i].high, sum > 0 ? edges[i].high : edges[i].low, edges[i].meshSlot,
                            edges[i].mesh});
        i = end;
    }
    // Joined end to end: by mesh and start, each chain from the least unused edge on.
    std::stable_sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) {
        return a.meshSlot != b.meshSlot ? a.meshSlot < b.meshSlot : pointLess(a.from, b.from);
    });
    std::vector<char> used(kept.size(), 0);
    // Gives kept.size() when no unused edge starts at the point, which ends the joining loop below
    // and leaves that chain open. The binary search relies on `kept` being sorted by slot and
    // start point, as done just above.
    const auto outgoing = [&](std::uint32_t meshSlot, const glm::vec2& at) {
        auto found = std::lower_bound(kept.begin(), kept.end(), std::make_pair(meshSlot, at), [](const Kept& e, const auto& key) {
            return e.meshSlot != key.first ? e.meshSlot < key.first : pointLess(e.from, key.second);
        });
        for (; found != kept.end() && found->meshSlot == meshSlot && found->from == at; ++found)
            if (used[static_cast<std::size_t>(found - kept.begin())] == 0)
                return static_cast<std::size_t>(found - kept.begin());
        return kept.size();
    };
    std::vector<Chain> boundaries;
    for (std::size_t first = 0; first < kept.size(); ++first) {
        if (used[first] != 0)
            continue;
        Chain& chain = boundaries.emplace_back();
        chain.meshSlot = kept[first].meshSlot;
        chain.mesh = kept[first].mesh;
        std::size_t at = first;
        while (at < kept.size()) {
            // Marked before the next search, so no edge is taken twice and the loop must end.
            used[at] = 1;
            // Only start points are stored: four edges of a square give four points, the first not
            // repeated.
            chain.points.push_back(kept[at].from);
            if (kept[at].to == kept[first].from)
                break;
            at = outgoing(kept[at].meshSlot, kept[at].to);
        }
        chain.closed = at < kept.size();
    }
    return boundaries;
}

WholeSections separateEndingParts(RoleOutlines& outlines, const RoleOutlines& flatTops, const RoleOutlines& flatBottoms,
                                  float narrowest)
{
    WholeSections parted;
    for (auto& [role, element] : outlines) {
        // A second owner of the old outline: it stays alive, unchanged, when the contour's pointer
        // is replaced below, and is what the result returns.
        const std::shared_ptr<Polygon2D<float>> whole = element.contour.polygon;
        const auto found = flatTops.find(role);
        if (!isUsablePolygon(whole) || found == flatTops.end() || !isUsablePolygon(found->second.contour.polygon))
            continue;
        // What ends: the outline under the flat tops, each part of it that a wall could fill (one
        // that shrinking by the narrowest half width leaves something of); thinner ones stay with
        // what goes on.
        Polygon2D<float> under = *whole & *found->second.contour.polygon;
        const auto covered = flatBottoms.find(role);
        if (covered != flatBottoms.end() && isUsablePolygon(covered->second.contour.polygon))
            under = under - *covered->second.contour.polygon;
        Polygon2D<float> ending;
        // Looping over a copy of the list keeps the iteration independent of what attaching a part
        // to another tree does to this one.
        const Polygon2D<float>::Children pieces = under.children;
        for (Polygon2D<float>* part : pieces) {
            if (part == nullptr)
                continue;
            // With 0.2, a strip 0.5 wide still has 0.1 left and is parted off, while one 0.3 wide
            // vanishes and is passed over.
            const std::unique_ptr<Polygon2D<float>> shrunk = offsetCopy(*part, narrowest);
            if (shrunk != nullptr && !isEmptyPolygon(*shrunk))
                ending.attach(part);
        }
        if (isEmptyPolygon(ending))
            continue;
        // Subtracts only the pieces kept as ending, so the thin ones passed over above remain in
        // this part. It has to be computed before the children of `ending` are attached elsewhere.
        Polygon2D<float> continuing = *whole - ending;
        if (isEmptyPolygon(continuing))
            continue;
        auto parts = std::make_shared<Polygon2D<float>>();
        for (Polygon2D<float>* tree : {&continuing, &ending}) {
            const Polygon2D<float>::Children children = tree->children;
            for (Polygon2D<float>* child : children)
                if (child != nullptr)
                    parts->attach(child);
        }
        element.contour.polygon = std::move(parts);
        parted.emplace(role, whole);
    }
    return parted;
}

} // namespace tarn::slicer
