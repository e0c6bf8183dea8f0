/*
 * Adds an entry and an exit move to each eligible fill path. processPath normalizes a loop's
 * direction, reads the directions at the seam, cuts the inherited gap, and then lets placeLead
 * find both end points. The points are attached last, and the inherited wipe steps in when the
 * exit move is unusable.
 */
#include "slicer/areas/LeadInOutAreaProcessor.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "geometry/JointGraph.h"
#include "geometry/Path2D.h"
#include "geometry/Polygon2D.h"
#include "geometry/Seg2.h"
#include "slicer/driver/Area.h"

namespace tarn::slicer {

namespace {

using Vec2 = glm::vec2;

constexpr float leadPi = 3.14159265f;

Vec2 turned(const Vec2& v, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// A zero vector gives NaN components, which fail every later comparison: no lead.
Vec2 unit(const Vec2& v)
{
    return v / glm::length(v);
}

float cross(const Vec2& u, const Vec2& v)
{
    return u.x * v.y - u.y * v.x;
}

bool finite(const Vec2& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Where a lead from `from` in direction `dir` of `length` ends: cut at the nearest crossing with
// the path, or dropped (nullopt-like: NaN) when it ends on the wrong side of the uncut loop.
Vec2 placeLead(Path2D<float>& path, Path2D<float>& uncut, const Vec2& from, const Vec2& dir, float length,
               bool reversed)
{
    const Vec2 none(std::nanf(""), std::nanf(""));
    if (!finite(dir))
        return none;
    const float epsilon = 100.0f * 1.1920929e-7f;
    Vec2 end = from + dir * length;
    // The probe starts slightly off the path, so that the lead's own starting point is not found
    // as a crossing.
    const Vec2 crossing = path.intersect(Seg2T<float>(from + dir * epsilon, end));
    if (finite(crossing) && glm::length(crossing - from) < length)
        return crossing;
    JointGraph<float> graph(uncut);
    // Without reversal the lead must end inside the uncut outline, with reversal outside it. A
    // lead shortened by a crossing has returned before this test.
    if (graph.contains(end) == reversed)
        return none;
    return end;
}

} // namespace

template <typename T>
void LeadInOutAreaProcessor<T>::processArea(Area<T>& area, Polygon2D<T>& polygon) const
{
    for (Path2D<T>* path : area.fillPathsFor(&polygon))
        processPath(*path);
}

template <typename T>
void LeadInOutAreaProcessor<T>::processPath(Path2D<T>& path) const
{
    if ((!path.closed() && this->onlyClosed) || !path.isValid())
        return;
    const int n0 = static_cast<int>(path.size());
    const bool loop = path.closed() || path.frontPos() == path.backPos();
    bool reversed = false;
    if (loop) {
        if (path.area() < 0.0) {
            path.reverse();
            reversed = true;
        }
        if (path.closed())
            path.open();
    }
    path.requestProperties(PathPropType::Width | PathPropType::SegmentWidth);
    // Taken after opening but before the gap: placeLead tests sides against the whole outline, and
    // createWipe retraces it.
    Path2D<T> uncut(path);

    const int n = static_cast<int>(path.size());
    const Vec2 F = path.frontPos();
    const Vec2 L = path.lastPos();
    // Points that coincide with the end point are skipped, since they give no direction. If all
    // coincide, the direction becomes NaN and no lead is placed.
    Vec2 S = F;
    for (int i = 1; i < n; ++i)
        if (path.pos(i) != F) {
            S = path.pos(i);
            break;
        }
    Vec2 P = L;
    for (int i = n - 1; i >= 0; --i)
        if (path.pos(i) != L) {
            P = path.pos(i);
            break;
        }
    (void)n0;
    // Both ds and de point from the seam into the path, ds along its start and de back along its
    // end; te is the direction of travel at the end.
    const Vec2 ds = unit(S - F);
    const Vec2 de = unit(P - L);
    const Vec2 te = -de;

    Vec2 dout = te;
    Vec2 din = unit(-ds);
    if (loop) {
        // Angle from de counterclockwise to ds, brought into 0 to 2 pi. For the square (0,0),
        // (0,1), (1,1), (1,0), de is (1,0) and ds is (0,1), so a is pi / 2. With a lead angle of
        // 0.26 the middle case applies, and the exit is ds turned by 0.26 towards the inside.
        // Wider corners go straight on, narrower ones are bisected.
        float a = std::atan2(cross(de, ds), glm::dot(de, ds));
        if (a < 0.0f)
            a += 2.0f * leadPi;
        this->createGap(path);
        if (!(this->wipeLength > T(0))) {
            const float m = std::fabs(leadOutAngle);
            const float theta = reversed ? leadOutAngle : -leadOutAngle;
            if (a > m + leadPi)
                dout = te;
            else if (a > 2.0f * m)
                dout = unit(turned(ds, theta));
            else
                dout = te != -ds ? unit(ds - te) : unit(turned(ds, leadPi / 2.0f));
        }
        const float m = std::fabs(leadInAngle);
        const float theta = reversed ? -leadInAngle : leadInAngle;
        const Vec2 b = unit(-ds);
        if (a > m + leadPi)
            din = b;
        else if (a > 2.0f * m)
            din = unit(turned(de, theta));
        else
            din = b != -de ? unit(de - b) : unit(turned(de, leadPi / 2.0f));
    }
    if (!path.isValid())
        return;

    const Vec2 B = path.lastPos();
    const Vec2 A = path.frontPos();
    Vec2 E(std::nanf(""));
    Vec2 N(std::nanf(""));
    // Both ends are placed before either is attached, so neither lead is cut at the other.
    if (leadOutLength > T(0))
        E = placeLead(path, uncut, B, dout, leadOutLength, reversed);
    if (leadInLength > T(0))
        N = placeLead(path, uncut, A, din, leadInLength, reversed);

    // A NaN end fails here as well and leads to the wipe, which adds nothing unless wipeLength is
    // positive.
    if (leadOutLength > T(0) && finite(E) && glm::length(E - B) / leadOutLength > 0.8f) {
        path.push_back(E);
        const int last = static_cast<int>(path.size()) - 1;
        const T e = leadOutParameters.ew;
        path.width(last) = e;
        path.segmentWidth(last) = e == T(0) ? e : (e + path.width(last - 1)) / T(2);
    } else {
        this->createWipe(path, uncut);
    }
    if (leadInLength > T(0) && finite(N)) {
        path.insertAt(std::size_t(0), N);
        const T e = leadInParameters.ew;
        path.width(0) = e;
        path.segmentWidth(0) = e;
        // The former first point now has index 1, and its segment width covers the stretch from
        // the new point: 0.4 and 0.5 give 0.45.
        path.segmentWidth(1) = e == T(0) ? e : (e + path.width(1)) / T(2);
    }
}

template class LeadInOutAreaProcessor<float>;

} // namespace tarn::slicer
