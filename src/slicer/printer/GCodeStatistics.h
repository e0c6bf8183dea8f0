#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "slicer/printer/FdmPrinterState.h"
#include "slicer/printer/HeadState.h"

namespace tarn::slicer {

// The kinds of move the statistics book time and length on; their names are the keys of the
// times and lengths maps.
enum class MoveKind : std::uint8_t {
    // Every move's time (never a length).
    Total = 0,
    // The filament pushed out (a length only).
    Extrusion,
    // Moves that change x or y, and of those the ones that push filament out or do not.
    Move,
    ExtrusionMove,
    Travel,
    // Moves that change z only.
    ZMove,
    // Moves that change no coordinate: retractions, primes and empty moves (the extruder travel).
    Prime,
};

inline constexpr std::size_t moveKindCount = 7;
inline constexpr std::array<const char*, moveKindCount> moveKindNames = {"Total", "Extrusion", "Move", "ExtrusionMove",
                                                                         "Travel", "ZMove", "Prime"};

// A head state that books the time and distance of every move it makes by kind of move, and the
// filament pushed out. A kind that was never booked has no entry (readers take it as 0).
//
// A move whose time would need a division by a feed rate of 0 or below (or one that is not finite)
// books no time; a move whose length is not finite books nothing. Either case is logged once per
// replay: the head states of one statistics object, its copies and its clones share the report.
template <typename T>
class PerHeadGCodeStatistics : public HeadState<T> {
public:
    using typename HeadState<T>::Vec3;
    using HeadState<T>::extrude;
    using HeadState<T>::reset;

    PerHeadGCodeStatistics() = default;

    HeadState<T>* clone() const override { return new PerHeadGCodeStatistics(*this); }
    // Books the move, then the head update.
    void extrude(const Vec3& position, T e, T f) override;
    // Empties the sums, then the working defaults.
    void reset() override;

    // Books one move: delta the nozzle displacement, de the extruder advance, extrusionState the
    // retraction balance before the move.
    void classifyTime(const Vec3& delta, double de, double time, double extrusionState);

    // The sums by kind name, holding the kinds that were booked.
    std::map<std::string, double> times() const { return sums(mTimes, mTimeBooked); }
    std::map<std::string, double> lengths() const { return sums(mLengths, mLengthBooked); }
    double time(MoveKind kind) const { return mTimes[static_cast<std::size_t>(kind)]; }
    double length(MoveKind kind) const { return mLengths[static_cast<std::size_t>(kind)]; }
    bool hasTime(MoveKind kind) const { return (mTimeBooked & bit(kind)) != 0; }
    bool hasLength(MoveKind kind) const { return (mLengthBooked & bit(kind)) != 0; }
    // Empties both maps.
    void clearSums();

    // Shares the once-per-replay report of degenerate moves with the other heads of a replay.
    void shareReport(const std::shared_ptr<bool>& reported) { mReported = reported; }

protected:
    void bookTime(MoveKind kind, double value)
    {
        mTimes[static_cast<std::size_t>(kind)] += value;
        mTimeBooked |= bit(kind);
    }
    void bookLength(MoveKind kind, double value)
    {
        mLengths[static_cast<std::size_t>(kind)] += value;
        mLengthBooked |= bit(kind);
    }
    // Logs a move that could not be timed, once per replay.
    void reportDegenerate(const char* what);
    // classifyTime with the move's length (the displacement's, or the extruder advance's without
    // one) worked out already.
    void book(const Vec3& delta, double de, double length, double time, double extrusionState);

private:
    static constexpr std::uint8_t bit(MoveKind kind) { return static_cast<std::uint8_t>(1u << static_cast<unsigned>(kind)); }
    static std::map<std::string, double> sums(const std::array<double, moveKindCount>& values, std::uint8_t booked);

    std::array<double, moveKindCount> mTimes{};
    std::array<double, moveKindCount> mLengths{};
    std::uint8_t mTimeBooked = 0;
    std::uint8_t mLengthBooked = 0;
    std::shared_ptr<bool> mReported = std::make_shared<bool>(false);
};

// The simulated printer whose head states book their moves: a command tree applied to it is timed
// and measured per head, a move's time being its length divided by its feed rate.
template <typename T>
class GCodeStatistics : public FdmPrinterState<T> {
public:
    // headCount head states (one, logged, for 0), then reset().
    GCodeStatistics(const FdmPrinter<T>* printer, std::size_t headCount);
    GCodeStatistics(const GCodeStatistics&) = default;
    GCodeStatistics(GCodeStatistics&&) noexcept = default;
    GCodeStatistics& operator=(const GCodeStatistics&) = default;
    GCodeStatistics& operator=(GCodeStatistics&&) noexcept = default;
    ~GCodeStatistics() override = default;

    // Adds a head state when there is none, then the printer state's reset (which empties every
    // head's sums); a new replay reports its degenerate moves afresh.
    void reset() override;

    // The head state at the index as a statistics head, or null outside the head states.
    PerHeadGCodeStatistics<T>* getHeadStat(int index);
    const PerHeadGCodeStatistics<T>* getHeadStat(int index) const;
    // The sums of a kind over all heads.
    double totalTime(MoveKind kind) const { return sumOverHeads(&PerHeadGCodeStatistics<T>::time, kind); }
    double totalLength(MoveKind kind) const { return sumOverHeads(&PerHeadGCodeStatistics<T>::length, kind); }

protected:
    struct NoHeads {};
    GCodeStatistics(const FdmPrinter<T>* printer, NoHeads);
    // Gives every head state one new shared report flag.
    void renewReport();

private:
    double sumOverHeads(double (PerHeadGCodeStatistics<T>::*sum)(MoveKind) const, MoveKind kind) const;
};

extern template class PerHeadGCodeStatistics<float>;
extern template class GCodeStatistics<float>;

} // namespace tarn::slicer
