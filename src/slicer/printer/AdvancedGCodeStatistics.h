#pragma once

#include "slicer/printer/GCodeStatistics.h"

namespace tarn::slicer {

// The motion limits that time a move (units of the printer's properties).
template <typename T>
struct MotionLimits {
    T jerk = T(20);
    T xyAcceleration = T(800);
    T xyMaxSpeed = T(200);
    T zAcceleration = T(1000);
    T zMaxSpeed = T(60);
    T eMaxSpeed = T(60);

    static MotionLimits of(const FdmPrinter<T>& printer)
    {
        return {printer.jerk,           printer.xyAcceleration, printer.xyMaxSpeed,
                printer.zAcceleration,  printer.zMaxSpeed,      printer.eMaxSpeed};
    }
};

// A statistics head that times its moves with accelerations, maximum speeds and the junction limit
// (jerk). The last move applied is pending: it is booked when the next move of the head is known,
// because its end speed depends on the next move's direction, or by close().
//
// Limits, accelerations or feed rates of 0 or below give a move no time (logged once per replay),
// so the sums stay finite.
template <typename T>
class AdvancedPerHeadGCodeStatistics : public PerHeadGCodeStatistics<T> {
public:
    using typename HeadState<T>::Vec3;
    using HeadState<T>::extrude;
    using HeadState<T>::reset;

    explicit AdvancedPerHeadGCodeStatistics(const MotionLimits<T>& limits = {}) : mLimits(limits) {}

    HeadState<T>* clone() const override { return new AdvancedPerHeadGCodeStatistics(*this); }
    // Books the pending move, now that the next one is known; the new move becomes pending.
    void extrude(const Vec3& position, T e, T f) override;
    // The set-position command: the pending move keeps its displacement and extruder advance.
    void reset(const Vec3& position, T e) override;
    // Empties the pending move and the sums, then the working defaults; the limits stay.
    void reset() override;

    const Vec3& pendingStart() const { return mPendingStart; }
    const Vec3& exitVelocity() const { return mExitVelocity; }
    T pendingStartExtrusion() const { return mPendingStartExtrusion; }
    T pendingStartExtrusionState() const { return mPendingStartExtrusionState; }
    const MotionLimits<T>& limits() const { return mLimits; }

private:
    // The time of the pending move from vstart to the speed it may end at; updates the exit speed.
    double timeOfPendingMove(const Vec3& next, T nextFeed);

    Vec3 mPendingStart{T(0)};
    Vec3 mExitVelocity{T(0)};
    T mPendingStartExtrusion = T(0);
    T mPendingStartExtrusionState = T(0);
    MotionLimits<T> mLimits;
};

// The statistics with accelerations and junction limits, for the preview's statistics and the
// elapsed time at every command. A reader that wants the active head's last move in the sums calls
// close() after the last command.
template <typename T>
class AdvancedGCodeStatistics : public GCodeStatistics<T> {
public:
    // No printer and no head state: only a place to assign statistics built for a printer into.
    AdvancedGCodeStatistics();
    // One head state per head of the printer with the printer's limits (one with the fallback
    // limits, logged, for a printer without heads), then reset().
    explicit AdvancedGCodeStatistics(const FdmPrinter<T>* printer);
    explicit AdvancedGCodeStatistics(const FdmPrinter<T>& printer) : AdvancedGCodeStatistics(&printer) {}

    // Adds a head state with the fallback limits when there is none, then the printer state's reset.
    void reset() override;
    // Books the active head's pending move as a move that ends at rest.
    void close();
};

extern template class AdvancedPerHeadGCodeStatistics<float>;
extern template class AdvancedGCodeStatistics<float>;

} // namespace tarn::slicer
