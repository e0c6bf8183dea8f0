#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace tarn::slicer {

// The chains of one cut made independent of the order in which the sweep met the faces: every
// closed chain starts at its least point (by x, then y; of equal ones, at the one whose points
// after it come first) without a point repeated next to itself (a chain that says it does is left
// as it is), and the chains are ordered by their mesh, open ones first, then by their points. The outlines made of them, and what is made
// of the outlines, then depend on the section alone: the same mesh read from another file (with its
// faces in another order, or without the faces of no area that one format keeps and another
// merges away) gives the same slice.
template <typename Chain>
void orderChainsByTheirPoints(std::vector<Chain>& chains)
{
    const auto less = [](const auto& a, const auto& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); };
    for (Chain& chain : chains) {
        if (!chain.closed || chain.startsAtLeast || chain.points.container().empty())
            continue;
        auto& points = chain.points.container();
        points.erase(std::unique(points.begin(), points.end()), points.end());
        while (points.size() > 1 && points.back() == points.front())
            points.pop_back();
        const std::size_t n = points.size();
        // The start whose sequence, read round from it, comes first.
        std::size_t best = 0;
        for (std::size_t i = 1; i < n; ++i) {
            if (less(points[i], points[best])) {
                best = i;
            } else if (!less(points[best], points[i])) {
                for (std::size_t k = 1; k < n; ++k) {
                    const auto& p = points[(i + k) % n];
                    const auto& q = points[(best + k) % n];
                    if (less(p, q)) {
                        best = i;
                        break;
                    }
                    if (less(q, p))
                        break;
                }
            }
        }
        std::rotate(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(best), points.end());
        chain.startsAtLeast = true;
    }
    std::stable_sort(chains.begin(), chains.end(), [&less](const Chain& a, const Chain& b) {
        if (a.meshSlot != b.meshSlot)
            return a.meshSlot < b.meshSlot;
        if (a.closed != b.closed)
            return !a.closed;
        const auto& p = a.points.container();
        const auto& q = b.points.container();
        return std::lexicographical_compare(p.begin(), p.end(), q.begin(), q.end(), less);
    });
}

} // namespace tarn::slicer
