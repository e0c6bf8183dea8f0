/*
 * Draws the gyroid's cross-section at one height as rows of curves cut to a box. fillBB picks the
 * axis the curves run along from the sine and cosine of the height, samples one even and one odd
 * curve over the box, and lays shifted copies of the two in turn. section decides how finely a
 * curve is sampled; appendPaths cuts a row at the box edges and allocates the paths. No state is
 * kept between calls.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/Path2D.h"
#include "slicer/fills/PatternFillers.h"

namespace tarn::slicer {

namespace {

constexpr float gyroidTwoPi = 6.2831855f;
constexpr float gyroidPi = 3.1415927f;

using Point = glm::vec2;

// The gyroid's section at height z solved along one axis: with t along x it gives y (|c| >= |s|),
// otherwise with t along y it gives x.
struct Curve {
    // Sine and cosine of the height angle. The larger of the two is at least 0.707 in size, which
    // operator() relies on.
    float s;
    float c;
    bool odd;

    // Each branch puts the larger of c and s under the root, so m stays well above zero and the
    // second asin gets an argument within -1 to 1. Example at height 0 (s 0, c 1) and t 0.25: e is
    // -1, m is 1.414, and the even curve gives asin(-0.707) / two pi = -0.125, the odd one 0.375.
    float operator()(float t) const
    {
        const float T = gyroidTwoPi * t;
        const float delta = odd ? gyroidPi : 0.0f;
        if (std::fabs(c) >= std::fabs(s)) {
            const float phi = c < 0.0f ? 0.0f : gyroidPi;
            const float e = std::sin(T + phi);
            const float m = std::sqrt(c * c + e * e);
            return (odd ? 0.5f : 0.0f) + (std::asin(e / m) + std::asin(s * std::cos(T + phi + delta) / m)) / gyroidTwoPi;
        }
        const float phi = s < 0.0f ? gyroidPi : 0.0f;
        const float e = std::cos(T + phi);
        const float m = std::sqrt(s * s + e * e);
        return static_cast<float>((odd ? 0.75 : 0.25) + double((std::asin(e / m) + std::asin(c * std::sin(T + phi + delta) / m)) / gyroidTwoPi));
    }
};

// Returns the samples in order of t, both ends included. The 0.001 margin keeps a quarter-unit
// sample from falling on lo: the range 0 to 1 starts out as 0, 0.25, 0.5 and 1.
std::vector<Point> section(const Curve& f, float lo, float hi)
{
    std::vector<Point> points;
    points.emplace_back(lo, f(lo));
    const long k0 = static_cast<long>(std::ceil(4.0 * (double(lo) + 0.001)));
    const long k1 = static_cast<long>(std::floor(4.0 * (double(hi) - 0.001)));
    for (long k = k0; k < k1; ++k) {
        const float t = static_cast<float>(k) / 4.0f;
        points.emplace_back(t, f(t));
    }
    points.emplace_back(hi, f(hi));
    // Refinement: a bounded number of passes (each at most doubles the points).
    for (int pass = 0; pass < 12 && points.size() >= 2; ++pass) {
        // n is fixed before the pass, because midpoints are appended out of order and are
        // neighbours of the right points only after the sort.
        const std::size_t n = points.size();
        for (std::size_t i = 0; i + 1 < n; ++i) {
            // Copies, not references: the push_back below may move the vector's storage.
            const Point P = points[i];
            const Point Q = points[i + 1];
            const float t = (P.x + Q.x) / 2.0f;
            const Point M(t, f(t));
            // Twice the area of the triangle P, M, Q: near zero where the curve is almost
            // straight, so flat stretches stay coarse.
            if (std::fabs((M.y - Q.y) * (M.x - P.x) - (M.x - Q.x) * (M.y - P.y)) > 0.0004f)
                points.push_back(M);
        }
        if (points.size() == n)
            break;
        std::sort(points.begin(), points.end(), [](const Point& a, const Point& b) { return a.x < b.x; });
    }
    return points;
}

bool inside(const Point& p, const AABBox2T<float>& box)
{
    return p.x >= box.min.x && p.x <= box.max.x && p.y >= box.min.y && p.y <= box.max.y;
}

// Intersects the line from a through b with the box, one axis at a time; the caller passes a
// inside and b outside. Box 0 to 4, a (1, 2), b (5, 2): x allows -1 to 3, y sets no limit, so t is
// 3 and the crossing (4, 2). NaN means no crossing.
Point boundaryCrossing(const Point& a, const Point& b, const AABBox2T<float>& box)
{
    const Point u = (b - a) / std::sqrt((b - a).x * (b - a).x + (b - a).y * (b - a).y);
    float tNear = -std::numeric_limits<float>::infinity();
    float tFar = std::numeric_limits<float>::infinity();
    for (int axis = 0; axis < 2; ++axis) {
        const float t0 = (box.min[axis] - a[axis]) / u[axis];
        const float t1 = (box.max[axis] - a[axis]) / u[axis];
        tNear = std::max(tNear, std::min(t0, t1));
        tFar = std::min(tFar, std::max(t0, t1));
    }
    if (!(tFar >= 0.0f) || tNear > tFar)
        return Point(std::nanf(""));
    const float t = tNear >= 0.0f ? tNear : tFar;
    return a + u * t;
}

void appendPaths(DynamicArray<Path2D<float>*>& out, const std::vector<Point>& line, const AABBox2T<float>& box)
{
    std::vector<Point> run;
    Point entry(std::nanf(""));
    // Ends the current run. A run with a single inside point makes no path, and a NaN entry or
    // exit is left out of the points.
    auto flush = [&](const Point* exit) {
        if (run.size() >= 2) {
            DynamicArray<Point> points;
            if (std::isfinite(entry.x) && std::isfinite(entry.y))
                points.push_back(entry);
            for (const Point& p : run)
                points.push_back(p);
            if (exit != nullptr && std::isfinite(exit->x) && std::isfinite(exit->y))
                points.push_back(*exit);
            out.push_back(new Path2D<float>(std::move(points), false));
        }
        run.clear();
        entry = Point(std::nanf(""));
    };
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (inside(line[i], box)) {
            if (run.empty() && i > 0)
                entry = boundaryCrossing(line[i], line[i - 1], box);
            run.push_back(line[i]);
        } else if (!run.empty()) {
            const Point exit = boundaryCrossing(run.back(), line[i], box);
            flush(&exit);
        }
    }
    flush(nullptr);
}

} // namespace

template <typename T>
typename GyroidAreaFiller<T>::Paths GyroidAreaFiller<T>::fillBB(const Box& box, const int&, const T& z) const
{
    Paths out;
    const float s = std::sin(gyroidTwoPi * z);
    const float c = std::cos(gyroidTwoPi * z);
    const bool alongX = std::fabs(c) >= std::fabs(s);
    const float lo = alongX ? box.min.y : box.min.x;
    const float hi = alongX ? box.max.y : box.max.x;
    // Curves along y are centred on 0.25 and 0.75 instead of 0 and 0.5, so the row numbers shift
    // by this much.
    const float v = alongX ? 0.0f : 0.25f;
    const std::vector<Point> even = section(Curve{s, c, false}, alongX ? box.min.x : box.min.y,
                                            alongX ? box.max.x : box.max.y);
    const std::vector<Point> odd = section(Curve{s, c, true}, alongX ? box.min.x : box.min.y,
                                           alongX ? box.max.x : box.max.y);
    const long first = std::lround(2.0 * (double(lo) - v + 0.0001));
    const long last = std::lround(2.0 * (double(hi) - v - 0.0001));
    std::vector<Point> row;
    for (long i = first; i <= last; ++i) {
        // floor and the != 0 test keep negative rows right: row -1 is the odd curve moved by -1,
        // centred on -0.5 when running along x.
        const float A = std::floor(static_cast<float>(i) * 0.5f);
        const std::vector<Point>& curve = (i % 2 != 0) ? odd : even;
        row.clear();
        for (const Point& p : curve)
            row.push_back(alongX ? Point(p.x, p.y + A) : Point(p.y + A, p.x));
        appendPaths(out, row, box);
    }
    return out;
}

template class GyroidAreaFiller<float>;

} // namespace tarn::slicer
