#pragma once

// Private to the joint graph's clipping: shared by its self-intersection pass and clipPaths only.

#include <algorithm>
#include <functional>
#include <vector>

#include <glm/vec2.hpp>

#include "geometry/Joint.h"

namespace tarn::slicer::intersectDetail {

// The crossings of two clip paths that the first pass of clipPaths leaves uncut. Such a joint
// would only give the kept pieces a point: the passes that settle the cuts never sweep clip
// pieces, and at a joint where only clip pieces meet the walk of clipPaths goes straight on. The
// pass leaves crossings out only when that gives the same pieces as cutting there, and puts their
// points here for the walk to take between the joints of each piece.
template <typename T>
class ClipCrossings {
public:
    using Vec2 = glm::vec<2, T>;

    // A crossing on the segment of the path that ends at point `segment`.
    void add(const Path2D<T>* path, int segment, const Vec2& pos) { mPoints.push_back({path, segment, pos}); }
    // Orders the points for lookup; called once all are added.
    void seal()
    {
        std::sort(mPoints.begin(), mPoints.end(), [](const Entry& a, const Entry& b) { return before(a, b); });
    }
    bool empty() const { return mPoints.empty(); }
    void clear() { mPoints.clear(); }
    // Calls f with each crossing on the segment strictly between the positions from and to, in
    // the order from `from` to `to`.
    template <typename F>
    void between(const Path2D<T>* path, int segment, const Vec2& from, const Vec2& to, F&& f) const
    {
        const bool rising = pointBefore(from, to);
        const Vec2& low = rising ? from : to;
        const Vec2& high = rising ? to : from;
        const auto first = std::upper_bound(mPoints.begin(), mPoints.end(), Entry{path, segment, low},
                                            [](const Entry& a, const Entry& b) { return before(a, b); });
        auto last = first;
        while (last != mPoints.end() && last->path == path && last->segment == segment && pointBefore(last->pos, high))
            ++last;
        if (rising) {
            for (auto it = first; it != last; ++it)
                f(it->pos);
        } else {
            for (auto it = last; it != first;)
                f((--it)->pos);
        }
    }

private:
    struct Entry {
        const Path2D<T>* path;
        int segment;
        Vec2 pos;
    };
    // By path, segment, then point order (the order of the path pointers only serves lookup).
    static bool before(const Entry& a, const Entry& b)
    {
        if (a.path != b.path)
            return std::less<const Path2D<T>*>()(a.path, b.path);
        if (a.segment != b.segment)
            return a.segment < b.segment;
        return pointBefore(a.pos, b.pos);
    }

    std::vector<Entry> mPoints;
};

// The crossings that the running clipPaths call of this thread collects, or null: the first pass
// of that call reads it, no other pass.
template <typename T>
ClipCrossings<T>*& clipCrossingsOfThread();

} // namespace tarn::slicer::intersectDetail
