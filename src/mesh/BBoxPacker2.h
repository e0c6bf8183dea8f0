#pragma once

#include <array>
#include <random>
#include <vector>

#include <glm/vec2.hpp>

#include "geometry/AABBox2.h"

namespace tarn {

// Arranges rectangles (object footprints) on a W by H tray around fixed rectangles, by 100
// randomized attempts that place the rectangles largest first against those already placed with
// 24 placement rules, keeping the attempt whose corners have the smallest enclosing circle.
// Rectangles too large for the tray are stacked in a column above the packed group.
template <typename T>
class BBoxPacker2 {
public:
    using Box = AABBox2T<T>;
    // {x, y, w, h}: the corner with the smaller coordinates, the width and the height, in packer
    // coordinates where the tray spans 0..W by 0..H.
    using Rect = std::array<T, 4>;
    using Point = glm::vec<2, T>;
    using Placement = Rect (*)(const Rect& placed, const Rect& reference);

    struct Circle {
        Point center{T(0)};
        T radius = T(0);
    };

    static constexpr unsigned packSeed = 20081202;
    static constexpr int attemptCount = 100;
    static constexpr int placementCount = 24;

    // Boxes in tray coordinates (the tray centred on the origin). Returns one box per input box, in
    // input order (turned by 90 degrees where the packer turned it), or nothing when no packing was
    // found; unpacked receives the indices of the boxes that could not be placed (all of them when
    // nothing was packed, and when the tray or a box has a coordinate that is not finite). The
    // result depends only on the arguments.
    std::vector<Box> pack(const std::vector<Box>& boxes, const std::vector<Box>& fixedBoxes, T W, T H,
                          std::vector<int>& unpacked);
    std::vector<Rect> find_best_packing(const std::vector<Rect>& free, const std::vector<Rect>& fixed, T W, T H,
                                        std::vector<int>& unpacked);

    Circle smallest_circle(const std::vector<Point>& points);
    Circle smallest_circle_welzl(std::vector<Point>& P, std::vector<Point>& R);
    static Circle circle_of(const std::vector<Point>& R);

    // Overlap deeper than 0.01 along both axes; touching is no overlap.
    static bool overlaps(const Rect& a, const Rect& b);

    // Placements of b against r: on the top (smaller y), bottom, left (smaller x) or right side,
    // flush with one edge of r or centred on it; the "f" forms turn b by 90 degrees.
    static Rect flush_tr(const Rect& b, const Rect& r);
    static Rect flush_tc(const Rect& b, const Rect& r);
    static Rect flush_tl(const Rect& b, const Rect& r);
    static Rect flush_br(const Rect& b, const Rect& r);
    static Rect flush_bc(const Rect& b, const Rect& r);
    static Rect flush_bl(const Rect& b, const Rect& r);
    static Rect flush_lt(const Rect& b, const Rect& r);
    static Rect flush_lc(const Rect& b, const Rect& r);
    static Rect flush_lb(const Rect& b, const Rect& r);
    static Rect flush_rt(const Rect& b, const Rect& r);
    static Rect flush_rc(const Rect& b, const Rect& r);
    static Rect flush_rb(const Rect& b, const Rect& r);
    static Rect flush_trf(const Rect& b, const Rect& r);
    static Rect flush_tcf(const Rect& b, const Rect& r);
    static Rect flush_tlf(const Rect& b, const Rect& r);
    static Rect flush_brf(const Rect& b, const Rect& r);
    static Rect flush_bcf(const Rect& b, const Rect& r);
    static Rect flush_blf(const Rect& b, const Rect& r);
    static Rect flush_ltf(const Rect& b, const Rect& r);
    static Rect flush_lcf(const Rect& b, const Rect& r);
    static Rect flush_lbf(const Rect& b, const Rect& r);
    static Rect flush_rtf(const Rect& b, const Rect& r);
    static Rect flush_rcf(const Rect& b, const Rect& r);
    static Rect flush_rbf(const Rect& b, const Rect& r);

    // The placements in the order the random draw selects them.
    static const std::array<Placement, placementCount> flush_proc;

private:
    std::mt19937 mRandom;
};

extern template class BBoxPacker2<float>;

} // namespace tarn
