#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

#include "geometry/Polygon2D.h"

namespace tarn::slicer {

// Differences a - b for the area stage, where many layers take their own b from one shared a:
// with many objects, every object's guard area at a height is the guard outline around all
// objects minus the object's own inner outline, and each difference traces all objects again.
//
// The kernel traces each of a's top-level polygons whose box meets neither b's box nor the box of
// a polygon it takes with b on its own (see boxesApart), and the difference lists the faces of its
// components in the order of the components' first joints. So the difference is built from the
// near polygons minus b and every other polygon traced alone, merged by the polygons' first
// points, when that order is known: b's polygons start to the right of the first point of each
// near polygon they may meet (so that each near polygon's first point stays its component's first
// joint), the faces of the near polygons minus b have the outlines of the near polygons traced
// alone (b crosses or touches none of them from inside), and where a polygon of b may join two near
// ones, no other polygon's first point lies between theirs. The traces are kept for the layers
// that subtract from the same a. Anything else (top-level polygons that touch, trees that are not a
// root of outlines) is left to the kernel.
//
// The traces of the most recent minuends are kept (a is told apart by the object it is, and held
// weakly). Shared by the stage's tasks: every member may be called from several threads at once.
template <typename T>
class SharedMinuends {
public:
    using Shared = std::shared_ptr<Polygon2D<T>>;

    SharedMinuends() = default;
    SharedMinuends(const SharedMinuends&) = delete;
    SharedMinuends& operator=(const SharedMinuends&) = delete;

    // a - b as a new polygon, or null when the kernel is to make it from the whole of a.
    Shared subtract(const Shared& a, const Polygon2D<T>& b);

private:
    struct Traces {
        std::weak_ptr<Polygon2D<T>> minuend;
        std::mutex lock;
        // Of each top-level polygon of a, by its place: a root holding it alone, traced as a
        // difference does; null until needed.
        std::vector<Shared> traced;
    };
    std::shared_ptr<Traces> tracesOf(const Shared& a);

    // The traces of this many minuends, the latest last.
    static constexpr std::size_t kept = 64;
    std::mutex mLock;
    std::list<std::shared_ptr<Traces>> mRecent;
};

extern template class SharedMinuends<float>;

} // namespace tarn::slicer
