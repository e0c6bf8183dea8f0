/*
 * Replays moves per head and times them with a speed profile of accelerating, cruising and
 * braking. Booking runs one move behind: extrude() times the move that ends at the current
 * position, using the new move only to find the speed at the junction, and then lets HeadState
 * take the new move over. The exit velocity of one move is the start speed of the next. close()
 * feeds in a move of length 0, which books the last real one.
 */
#include "slicer/printer/AdvancedGCodeStatistics.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "core/Assert.h"

namespace tarn::slicer {

namespace {

template <typename V>
bool anyNan(const V& v)
{
    return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z);
}

template <typename T>
bool positiveFinite(T value)
{
    return value > T(0) && std::isfinite(value);
}

} // namespace

// The pending move must have a length, since its direction is found by dividing by it; extrude()
// checks this. mSpeed is still the pending move's feed rate, because the base class has not yet
// taken the new move.
template <typename T>
double AdvancedPerHeadGCodeStatistics<T>::timeOfPendingMove(const Vec3& next, T nextFeed)
{
    const Vec3 current = this->mPosition;
    const Vec3 d = current - mPendingStart;
    const T feed = this->mSpeed;
    const T vstart = glm::length(mExitVelocity);

    const bool flat = d.x == T(0) && d.y == T(0);
    const T vmax = std::min(flat ? mLimits.zMaxSpeed : mLimits.xyMaxSpeed, feed);
    const T a = flat ? mLimits.zAcceleration : mLimits.xyAcceleration;
    const T length = glm::length(d);

    const Vec3 n = next - current;
    const bool nextFlat = n.x == T(0) && n.y == T(0);
    const T vnext = std::min(nextFlat ? mLimits.zMaxSpeed : mLimits.xyMaxSpeed, nextFeed);

    // The two moves' directions, reversed; a NaN component means one of them has no direction.
    const Vec3 u1 = (mPendingStart - current) / glm::length(mPendingStart - current);
    const Vec3 u2 = (current - next) / glm::length(current - next);
    T vexit;
    // A next move of length 0 gives NaN through 0/0. Otherwise a sharper turn means a lower speed:
    // with jerk 20, a right angle has a direction difference of 1.41 and allows about 14.1, a full
    // reversal has 2 and allows 10.
    if (anyNan(u1) || anyNan(u2) || u1 == u2)
        vexit = std::min(vmax, vnext);
    else
        vexit = std::min({vmax, vnext, std::max(T(0), mLimits.jerk / glm::length(u1 - u2))});
    // Covers close() and moves of the extruder alone: the head comes to rest first.
    if (next == current)
        vexit = T(0);

    if (!positiveFinite(a) || !positiveFinite(vmax) || !std::isfinite(length)) {
        this->reportDegenerate("A feed rate, speed limit or acceleration of 0 or below");
        mExitVelocity = Vec3(T(0));
        return 0.0;
    }
    // A next move that cannot go ahead (feed rate or limit of 0 or below) means stopping.
    vexit = std::max(T(0), vexit);

    const T tacc = std::abs(vmax - vstart) / a;
    const T tdec = std::abs(vexit - vmax) / a;
    const T sacc = (vstart + vmax) / T(2) * tacc;
    const T sdec = (vexit + vmax) / T(2) * tdec;
    double time;
    // The distance left after both ramps is cruised at vmax. From rest to rest with vmax 100, a
    // 800 and length 50, the ramps take 0.125 and 6.25 of distance each, the cruise 0.375,
    // together 0.625.
    if (length - sacc - sdec > T(0)) {
        time = static_cast<double>(tacc) + static_cast<double>((length - sacc - sdec) / vmax) + static_cast<double>(tdec);
    } else {
        const T t = std::abs(vexit - vstart) / a;
        const T s = (vstart + vexit) / T(2) * t;
        // With vstart 0, vexit 60, a 800 and length 1, s is 2.25, so the move can only reach
        // sqrt(1600) = 40. The lowered vexit is what the next move starts from.
        if (s > length) {
            // Too short even to go from the start speed to the exit speed.
            vexit = vstart < vexit ? std::sqrt(std::max(T(0), vstart * vstart + T(2) * a * length))
                                   : std::sqrt(std::max(T(0), vstart * vstart - T(2) * a * length));
            time = static_cast<double>(std::abs(vexit - vstart) / a);
        } else {
            // The speed at which the ramp up meets the ramp down. From rest to rest with a 800 and
            // length 8 it is 80, which gives 0.1 + 0.1.
            const T vpeak = std::sqrt(a * length + (vstart * vstart + vexit * vexit) / T(2));
            time = static_cast<double>(std::abs(vpeak - vstart) / a) + static_cast<double>(std::abs(vpeak - vexit) / a);
        }
    }
    mExitVelocity = d / length * vexit;
    return time;
}

template <typename T>
void AdvancedPerHeadGCodeStatistics<T>::extrude(const Vec3& position, T e, T f)
{
    const Vec3 d = this->mPosition - mPendingStart;
    const double de = this->mExtrusion - static_cast<double>(mPendingStartExtrusion);
    double time = 0.0;
    // Without displacement only the extruder can take time: an advance of -1.5 at a limit of 30
    // takes 0.05.
    if (d == Vec3(T(0))) {
        if (de != 0.0) {
            const T limit = std::min(mLimits.eMaxSpeed, this->mSpeed);
            if (positiveFinite(limit))
                time = std::abs(de) / static_cast<double>(limit);
            else
                this->reportDegenerate("An extruder speed of 0 or below");
            mExitVelocity = Vec3(T(0));
        }
    } else {
        time = timeOfPendingMove(position, f);
    }
    // Booked with the extrusion state from the start of the pending move. The base call has to
    // come last, since the lines before it need the state from before the new move.
    this->classifyTime(d, de, time, static_cast<double>(mPendingStartExtrusionState));
    mPendingStart = this->mPosition;
    mPendingStartExtrusion = static_cast<T>(this->mExtrusion);
    mPendingStartExtrusionState = this->mExtrusionState;
    HeadState<T>::extrude(position, e, f);
}

template <typename T>
void AdvancedPerHeadGCodeStatistics<T>::reset(const Vec3& position, T e)
{
    // NaN means the axis is not given. Shifting the start along with the position keeps the
    // difference: a move from X 90 to 100, with X then set to 0, becomes -10 to 0. The old
    // position is needed here, so HeadState's reset follows.
    if (!std::isnan(position.x))
        mPendingStart.x += position.x - this->mPosition.x;
    if (!std::isnan(position.y))
        mPendingStart.y += position.y - this->mPosition.y;
    if (!std::isnan(e))
        mPendingStartExtrusion = static_cast<T>(static_cast<double>(mPendingStartExtrusion)
                                                + (static_cast<double>(e) - this->mExtrusion));
    HeadState<T>::reset(position, e);
}

template <typename T>
void AdvancedPerHeadGCodeStatistics<T>::reset()
{
    mPendingStart = Vec3(T(0));
    mExitVelocity = Vec3(T(0));
    mPendingStartExtrusion = T(0);
    mPendingStartExtrusionState = T(0);
    PerHeadGCodeStatistics<T>::reset();
}

template <typename T>
AdvancedGCodeStatistics<T>::AdvancedGCodeStatistics()
    : GCodeStatistics<T>(nullptr, typename GCodeStatistics<T>::NoHeads{})
{
}

template <typename T>
AdvancedGCodeStatistics<T>::AdvancedGCodeStatistics(const FdmPrinter<T>* printer)
    : GCodeStatistics<T>(printer, typename GCodeStatistics<T>::NoHeads{})
{
    const std::size_t count = printer != nullptr ? printer->headCount() : 0;
    TARN_ASSERT_TEXT(count > 0, "printer->headCount() > 0", "");
    if (printer != nullptr) {
        const MotionLimits<T> limits = MotionLimits<T>::of(*printer);
        this->heads().reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            this->addHeadState(new AdvancedPerHeadGCodeStatistics<T>(limits));
    }
    // Runs after the heads are added, because reset() adds a fallback head when it finds none.
    AdvancedGCodeStatistics::reset();
}

template <typename T>
void AdvancedGCodeStatistics<T>::reset()
{
    if (this->heads().empty())
        this->addHeadState(new AdvancedPerHeadGCodeStatistics<T>());
    FdmPrinterState<T>::reset();
    this->renewReport();
}

template <typename T>
void AdvancedGCodeStatistics<T>::close()
{
    HeadState<T>* head = this->actHeadState();
    if (head == nullptr)
        return;
    // A move of length 0 with the head's own values, whatever the relative modes.
    const typename HeadState<T>::Vec3 position = head->getPosition();
    head->extrude(position, head->getE(), head->getF());
}

template class AdvancedPerHeadGCodeStatistics<float>;
template class AdvancedGCodeStatistics<float>;

} // namespace tarn::slicer
