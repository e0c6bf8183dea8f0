/*
 * Lays out rectangles on a tray by repeated random trial. Input boxes are turned into {x, y,
 * width, height} rectangles measured from a corner of the tray, and each attempt sets them down
 * one after another, flush against a rectangle that is already placed. An attempt is scored by the
 * smallest circle around the corners of its rectangles, and the attempt with the smallest radius
 * wins and is converted back to boxes about the tray's centre. Placement and circle search draw
 * from the same generator, mRandom, so an extra draw in either one changes every layout that
 * follows it.
 */
#include "mesh/BBoxPacker2.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <numeric>

#include <glm/geometric.hpp>

#include "core/Assert.h"
#include "core/log.h"

namespace tarn {

namespace {

// Y grows from Top to Bottom: Top puts a rectangle at smaller y than its reference, Bottom at
// larger y.
enum class PackerSide { Top, Bottom, Left, Right };
// Position along the side: flush with the lower edge, centred, flush with the higher edge.
enum class PackerAlong { Low, Centre, High };

// Rectangles must intrude by at least this much on both axes to count as overlapping. Flush
// neighbours share an edge, and rounding may push them slightly into each other, so a limit of
// zero would reject valid placements.
constexpr float packerOverlapDepth = 0.01f;

// Returns b moved against one side of r, its width and height exchanged when turned is set. The
// position of b is never read, so a rectangle that has no place yet may be passed. For r = {10,
// 20, 30, 40} and a 10 by 6 b, Top with High gives x = 10 + 30 - 10 = 30 and y = 20 - 6 = 14.
template <typename T>
std::array<T, 4> packerFlush(const std::array<T, 4>& b, const std::array<T, 4>& r, bool turned, PackerSide side,
                             PackerAlong along)
{
    const T w = turned ? b[3] : b[2];
    const T h = turned ? b[2] : b[3];
    const T rx = r[0], ry = r[1], rw = r[2], rh = r[3];
    auto alongAxis = [&](T start, T span, T size) {
        switch (along) {
        case PackerAlong::Low: return start;
        case PackerAlong::Centre: return start + (span - size) / T(2);
        default: return start + span - size;
        }
    };
    switch (side) {
    case PackerSide::Top: return {alongAxis(rx, rw, w), ry - h, w, h};
    case PackerSide::Bottom: return {alongAxis(rx, rw, w), ry + rh, w, h};
    case PackerSide::Left: return {rx - w, alongAxis(ry, rh, h), w, h};
    default: return {rx + rw, alongAxis(ry, rh, h), w, h};
    }
}

// The smallest rectangle holding both.
template <typename T>
std::array<T, 4> packerUnion(const std::array<T, 4>& a, const std::array<T, 4>& b)
{
    const T x0 = std::min(a[0], b[0]);
    const T y0 = std::min(a[1], b[1]);
    const T x1 = std::max(a[0] + a[2], b[0] + b[2]);
    const T y1 = std::max(a[1] + a[3], b[1] + b[3]);
    return {x0, y0, x1 - x0, y1 - y0};
}

} // namespace

// Gives each combination of turn, side and alignment a function of one common signature, so that
// flush_proc can hold them all and a placement can be picked by index. The order of that table
// decides which placement a drawn number selects; reordering it changes the layouts.
#define TARN_PACKER_FLUSH(name, turned, side, along)                                                 \
    template <typename T>                                                                            \
    typename BBoxPacker2<T>::Rect BBoxPacker2<T>::name(const Rect& b, const Rect& r)                 \
    {                                                                                                \
        return packerFlush(b, r, turned, PackerSide::side, PackerAlong::along);                      \
    }

TARN_PACKER_FLUSH(flush_tr, false, Top, High)
TARN_PACKER_FLUSH(flush_tc, false, Top, Centre)
TARN_PACKER_FLUSH(flush_tl, false, Top, Low)
TARN_PACKER_FLUSH(flush_br, false, Bottom, High)
TARN_PACKER_FLUSH(flush_bc, false, Bottom, Centre)
TARN_PACKER_FLUSH(flush_bl, false, Bottom, Low)
TARN_PACKER_FLUSH(flush_lt, false, Left, Low)
TARN_PACKER_FLUSH(flush_lc, false, Left, Centre)
TARN_PACKER_FLUSH(flush_lb, false, Left, High)
TARN_PACKER_FLUSH(flush_rt, false, Right, Low)
TARN_PACKER_FLUSH(flush_rc, false, Right, Centre)
TARN_PACKER_FLUSH(flush_rb, false, Right, High)
TARN_PACKER_FLUSH(flush_trf, true, Top, High)
TARN_PACKER_FLUSH(flush_tcf, true, Top, Centre)
TARN_PACKER_FLUSH(flush_tlf, true, Top, Low)
TARN_PACKER_FLUSH(flush_brf, true, Bottom, High)
TARN_PACKER_FLUSH(flush_bcf, true, Bottom, Centre)
TARN_PACKER_FLUSH(flush_blf, true, Bottom, Low)
TARN_PACKER_FLUSH(flush_ltf, true, Left, Low)
TARN_PACKER_FLUSH(flush_lcf, true, Left, Centre)
TARN_PACKER_FLUSH(flush_lbf, true, Left, High)
TARN_PACKER_FLUSH(flush_rtf, true, Right, Low)
TARN_PACKER_FLUSH(flush_rcf, true, Right, Centre)
TARN_PACKER_FLUSH(flush_rbf, true, Right, High)

#undef TARN_PACKER_FLUSH

template <typename T>
const std::array<typename BBoxPacker2<T>::Placement, BBoxPacker2<T>::placementCount> BBoxPacker2<T>::flush_proc = {
    flush_tr,  flush_tc,  flush_tl,  flush_br,  flush_bc,  flush_bl,  flush_lt,  flush_lc,
    flush_lb,  flush_rt,  flush_rc,  flush_rb,  flush_trf, flush_tcf, flush_tlf, flush_brf,
    flush_bcf, flush_blf, flush_ltf, flush_lcf, flush_lbf, flush_rtf, flush_rcf, flush_rbf,
};

// Tests the intrusion from both directions on both axes. With a = {0, 0, 10, 10} and b = {9.995,
// 0, 10, 10} the depth in x is only 0.005, so they do not overlap.
template <typename T>
bool BBoxPacker2<T>::overlaps(const Rect& a, const Rect& b)
{
    const T depth = T(packerOverlapDepth);
    return (a[0] + a[2]) - b[0] >= depth && (b[0] + b[2]) - a[0] >= depth && (a[1] + a[3]) - b[1] >= depth
        && (b[1] + b[3]) - a[1] >= depth;
}

// The result has one box per input box, in input order, or is empty when nothing could be placed.
// A turned box shows as exchanged width and height. Boxes listed in unpacked still have an entry,
// but its position is not an accepted placement.
template <typename T>
std::vector<typename BBoxPacker2<T>::Box> BBoxPacker2<T>::pack(const std::vector<Box>& boxes,
                                                               const std::vector<Box>& fixedBoxes, T W, T H,
                                                               std::vector<int>& unpacked)
{
    // Seeding on each call makes the layout independent of earlier calls: the same input gives the
    // same result again.
    mRandom.seed(packSeed);
    auto finite = [](const Box& box) {
        return std::isfinite(box.min.x) && std::isfinite(box.min.y) && std::isfinite(box.max.x)
            && std::isfinite(box.max.y);
    };
    // Comparisons with NaN are false, so without this test such a size would pass the checks for
    // being too large.
    if (!std::isfinite(W) || !std::isfinite(H) || !std::all_of(boxes.begin(), boxes.end(), finite)
        || !std::all_of(fixedBoxes.begin(), fixedBoxes.end(), finite)) {
        log::error("Cannot pack boxes: the tray or a box has a coordinate that is not a number");
        unpacked.resize(boxes.size());
        std::iota(unpacked.begin(), unpacked.end(), 0);
        return {};
    }
    // Only the size of a free box matters; its position is dropped.
    std::vector<Rect> free;
    for (const Box& box : boxes)
        free.push_back({T(0), T(0), box.max.x - box.min.x, box.max.y - box.min.y});
    // Fixed boxes keep their place but move from centre to corner coordinates: on a 200 by 100
    // tray a minimum of (-100, -50) becomes (0, 0).
    std::vector<Rect> fixed;
    for (const Box& box : fixedBoxes)
        fixed.push_back({box.min.x + W / T(2), box.min.y + H / T(2), box.max.x - box.min.x, box.max.y - box.min.y});

    const std::vector<Rect> packed = find_best_packing(free, fixed, W, H, unpacked);
    std::vector<Box> result;
    if (packed.empty())
        return result;
    TARN_ASSERT_TEXT(packed.size() == free.size(), "packedBoxes.size() == boxesFree.size()", "");
    for (const Rect& rect : packed) {
        Box box;
        box.min = Point(rect[0] - W / T(2), rect[1] - H / T(2));
        box.max = Point(rect[0] + rect[2] - W / T(2), rect[1] + rect[3] - H / T(2));
        result.push_back(box);
    }
    return result;
}

// Result entries use the indices of free, whatever order the rectangles are placed in. The result
// is empty, with every index in unpacked, when the first rectangle finds no free place or no
// attempt is kept.
template <typename T>
std::vector<typename BBoxPacker2<T>::Rect> BBoxPacker2<T>::find_best_packing(const std::vector<Rect>& free,
                                                                             const std::vector<Rect>& fixed, T W,
                                                                             T H, std::vector<int>& unpacked)
{
    // Used for the log message only; the number of attempts does not depend on the time.
    const auto started = std::chrono::steady_clock::now();
    std::vector<Rect> result;
    const size_t n = free.size();

    // Orientation: turn what fits only turned, then lay every rectangle landscape where it fits so.
    std::vector<Rect> oriented = free;
    std::vector<bool> tooLarge(n, false);
    for (size_t i = 0; i < n; ++i) {
        Rect& rect = oriented[i];
        // On a tray 100 wide and 200 high, a 150 by 80 rectangle is turned to 80 by 150. The
        // landscape step below cannot undo this, because it requires the original orientation to
        // fit.
        if (rect[2] > W || rect[3] > H) {
            if (rect[3] > W || rect[2] > H)
                tooLarge[i] = true;
            else
                std::swap(rect[2], rect[3]);
        }
        if (rect[2] < rect[3] && rect[3] <= W && rect[2] <= H)
            std::swap(rect[2], rect[3]);
    }
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t(0));
    // A size that is not a number sorts as the smallest area, keeping the order consistent.
    auto area = [&](size_t i) {
        // Finite corners can still be so far apart that a side overflows to infinity, and infinity
        // times a zero side is NaN.
        const T value = oriented[i][2] * oriented[i][3];
        return std::isnan(value) ? -std::numeric_limits<T>::infinity() : value;
    };
    // Fitting rectangles come first, largest area first, so the big ones are placed while there is
    // most room. Having the oversized ones last also means that everything before a fitting
    // rectangle is itself a fitting one, which the reference draw and the overlap loop rely on.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (tooLarge[a] != tooLarge[b])
            return !tooLarge[a];
        return area(a) > area(b);
    });

    // The bound starts as a point at the tray's corner, so a single fixed rectangle {50, 50, 10,
    // 10} gives {0, 0, 60, 60}. Without fixed rectangles it keeps zero size, which the first
    // placement checks for.
    Rect fixedBound{T(0), T(0), T(0), T(0)};
    for (const Rect& rect : fixed)
        fixedBound = packerUnion(fixedBound, rect);
    auto overlapsFixed = [&](const Rect& rect) {
        return std::any_of(fixed.begin(), fixed.end(), [&](const Rect& other) { return overlaps(rect, other); });
    };

    const T unset = std::numeric_limits<T>::max();
    T bestRadius = std::numeric_limits<T>::max();
    Rect bestGroup = fixedBound;
    bool kept = false;
    std::vector<Rect> working(n);
    std::vector<bool> handled(n);
    for (int attempt = 0; attempt < attemptCount; ++attempt) {
        std::fill(handled.begin(), handled.end(), false);
        for (size_t i = 0; i < n; ++i)
            working[i] = {unset, unset, oriented[i][2], oriented[i][3]};
        Rect group = fixedBound;

        for (size_t k = 0; k < n; ++k) {
            const size_t i = order[k];
            // Marking it handled keeps it out of unpacked; it gets its position after the
            // attempts.
            if (tooLarge[i]) {
                handled[i] = true;
                continue;
            }
            // The largest rectangle goes to the tray's centre or, if a fixed one is in the way, to
            // the first free placement against a fixed one.
            if (k == 0) {
                working[i][0] = W / T(2) - working[i][2] / T(2);
                working[i][1] = H / T(2) - working[i][3] / T(2);
                bool free = !overlapsFixed(working[i]);
                for (size_t f = 0; f < fixed.size() && !free; ++f) {
                    for (int p = 0; p < placementCount && !free; ++p) {
                        working[i] = flush_proc[p](working[i], fixed[f]);
                        free = !overlapsFixed(working[i]);
                    }
                }
                // No random number is involved up to here, so further attempts would fail in the
                // same way and the whole search ends.
                if (!free) {
                    unpacked.resize(n);
                    std::iota(unpacked.begin(), unpacked.end(), 0);
                    return {};
                }
                handled[i] = true;
                if (group[2] == T(0) && group[3] == T(0))
                    group = working[i];
                continue;
            }

            // Every rejected draw counts against the budget, so each rectangle ends.
            const size_t budget = static_cast<size_t>(placementCount) * k;
            // With 24 placements the fourth rectangle (k = 3) gets 72 draws. If all are rejected
            // it stays unhandled and is reported in unpacked.
            for (size_t tries = 0; tries < budget; ++tries) {
                const size_t reference = order[k == 1 ? 0 : std::uniform_int_distribution<size_t>(0, k - 1)(mRandom)];
                if (!handled[reference])
                    continue;
                // A turning placement exchanges the current sides, so the orientation carries over
                // from one rejected draw to the next.
                working[i] = flush_proc[mRandom() % placementCount](working[i], working[reference]);
                const Rect grown = packerUnion(group, working[i]);
                // The size of the grown group is compared with the tray, and group itself changes
                // only once the placement is accepted.
                if (grown[2] > W || grown[3] > H)
                    continue;
                bool blocked = overlapsFixed(working[i]);
                for (size_t earlier = 0; earlier < k && !blocked; ++earlier)
                    blocked = overlaps(working[i], working[order[earlier]]);
                if (blocked)
                    continue;
                group = grown;
                handled[i] = true;
                break;
            }
        }

        std::vector<Point> corners;
        for (const size_t i : order) {
            // Oversized rectangles still have the unset position here, which would ruin the
            // circle.
            if (tooLarge[i])
                continue;
            const Rect& rect = working[i];
            corners.emplace_back(rect[0], rect[1]);
            corners.emplace_back(rect[0] + rect[2], rect[1]);
            corners.emplace_back(rect[0] + rect[2], rect[1] + rect[3]);
            corners.emplace_back(rect[0], rect[1] + rect[3]);
        }
        const Circle circle = smallest_circle(corners);
        // The strict comparison keeps the earlier of two equal attempts and never accepts a radius
        // that is NaN.
        if (circle.radius < bestRadius) {
            kept = true;
            result = working;
            unpacked.clear();
            for (const size_t i : order)
                if (!handled[i])
                    unpacked.push_back(static_cast<int>(i));
            // The indices were collected in order of area; callers get them ascending.
            std::sort(unpacked.begin(), unpacked.end());
            bestGroup = group;
            bestRadius = circle.radius;
        }
    }

    if (kept) {
        // Stacks the oversized rectangles outside the group, each centred on it at its low y side.
        // A group {0, 0, 100, 50} and a 300 by 20 rectangle give x = -100 and y = -20, and the
        // group becomes {-100, -20, 300, 70} for the next one.
        for (const size_t i : order) {
            if (!tooLarge[i])
                continue;
            Rect& rect = result[i];
            rect[0] = bestGroup[0] + (bestGroup[2] - rect[2]) / T(2);
            rect[1] = bestGroup[1] - rect[3];
            bestGroup = packerUnion(bestGroup, rect);
        }
    } else {
        // Nothing could be packed: every box is reported as not packed.
        unpacked.resize(n);
        std::iota(unpacked.begin(), unpacked.end(), 0);
    }
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    log::info("Packed objects in: {} ms", elapsed.count());
    return result;
}

// Flush rectangles share corners, so duplicates are removed first: two equal squares side by side
// have 8 corners but 6 distinct points. The shuffle then keeps the expected running time of
// Welzl's algorithm linear, which a sorted order would not.
template <typename T>
typename BBoxPacker2<T>::Circle BBoxPacker2<T>::smallest_circle(const std::vector<Point>& points)
{
    std::vector<Point> P = points;
    std::stable_sort(P.begin(), P.end(), [](const Point& a, const Point& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    P.erase(std::unique(P.begin(), P.end()), P.end());
    const size_t n = P.size();
    if (n > 1) {
        for (size_t p = 0; p + 1 < n; ++p) {
            const size_t k = std::uniform_int_distribution<size_t>(0, n - 1 - p)(mRandom);
            if (k != 0)
                std::swap(P[p], P[p + k]);
        }
    }
    std::vector<Point> R;
    return smallest_circle_welzl(P, R);
}

// R holds the points that must lie on the circle, P those still to be enclosed. If the last point
// of P lies outside the circle of the others, it must be on the boundary, so the search repeats
// with it in R. Both vectors are back to their former contents on return, which the second call
// depends on. The recursion goes as deep as there are points.
template <typename T>
typename BBoxPacker2<T>::Circle BBoxPacker2<T>::smallest_circle_welzl(std::vector<Point>& P, std::vector<Point>& R)
{
    if (P.empty() || R.size() == 3)
        return circle_of(R);
    const Point p = P.back();
    P.pop_back();
    Circle circle = smallest_circle_welzl(P, R);
    const Point offset = p - circle.center;
    if (circle.radius * circle.radius < glm::dot(offset, offset)) {
        R.push_back(p);
        circle = smallest_circle_welzl(P, R);
        R.pop_back();
    }
    P.push_back(p);
    return circle;
}

// Circle through up to three boundary points. Coinciding points are reduced to the circle of the
// two that differ.
template <typename T>
typename BBoxPacker2<T>::Circle BBoxPacker2<T>::circle_of(const std::vector<Point>& R)
{
    auto ofTwo = [](const Point& a, const Point& b) { return Circle{(a + b) / T(2), glm::distance(a, b) / T(2)}; };
    if (R.empty())
        return Circle{};
    if (R.size() == 1)
        return Circle{R[0], T(0)};
    if (R.size() == 2)
        return ofTwo(R[0], R[1]);
    const Point &p0 = R[0], &p1 = R[1], &p2 = R[2];
    const T a = glm::distance(p1, p2);
    const T b = glm::distance(p2, p0);
    const T c = glm::distance(p0, p1);
    if (a == T(0) && b == T(0))
        return Circle{p0, T(0)};
    if (a == T(0))
        return ofTwo(p0, p1);
    if (b == T(0))
        return ofTwo(p1, p2);
    if (c == T(0))
        return ofTwo(p2, p0);
    // The weights combine the corners into the circumcentre. For (0, 0), (4, 0), (0, 3) the
    // squared sides are 25, 9 and 16, the weights 0, 288 and 288, and the centre is (2, 1.5) with
    // radius 2.5.
    const T a2 = a * a, b2 = b * b, c2 = c * c;
    const T wa = a2 * (b2 + c2 - a2);
    const T wb = b2 * (c2 + a2 - b2);
    const T wc = c2 * (a2 + b2 - c2);
    const T sum = wa + wb + wc;
    // The sum is 16 times the squared area, so zero means points on one line; the longest side is
    // then the diameter.
    if (sum == T(0)) {
        if (a > b && a > c)
            return ofTwo(p1, p2);
        if (b > a && b > c)
            return ofTwo(p2, p0);
        return ofTwo(p0, p1);
    }
    const Point centre = (wa * p0 + wb * p1 + wc * p2) / sum;
    return Circle{centre, glm::distance(centre, p0)};
}

// The member templates are defined in this source file, so an element type other than float needs
// its own instantiation here to link.
template class BBoxPacker2<float>;

} // namespace tarn
