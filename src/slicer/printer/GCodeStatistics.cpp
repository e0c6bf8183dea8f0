/*
 * Books the time and length of each head's moves by kind and adds them up over the heads. A
 * resolved move reaches the head's extrude(), which measures it against the state before the move,
 * passes it to book() and only then lets the base class update position and E. The heads of one
 * replay share a flag, so that moves without a usable time are reported once; reset() hands out a
 * new flag.
 */
#include "slicer/printer/GCodeStatistics.h"

#include <cmath>
#include <string>

#include <glm/geometric.hpp>

#include "core/Assert.h"

namespace tarn::slicer {

// A head that was given no shared flag makes its own on first use, and the limit of one report
// then holds for that head alone.
template <typename T>
void PerHeadGCodeStatistics<T>::reportDegenerate(const char* what)
{
    if (!mReported)
        mReported = std::make_shared<bool>(false);
    if (*mReported)
        return;
    *mReported = true;
    reportAssertion("divisor > 0 && std::isfinite(time)",
                    std::string(what) + ": the move is booked without time (reported once per replay)");
}

// Bit n of the mask stands for kind n: a mask of binary 101 lists kinds 0 and 2. A kind booked
// with a sum of 0 is therefore listed, while one never booked is left out. The mask is one byte,
// so it has room for eight kinds.
template <typename T>
std::map<std::string, double> PerHeadGCodeStatistics<T>::sums(const std::array<double, moveKindCount>& values,
                                                                std::uint8_t booked)
{
    std::map<std::string, double> result;
    for (std::size_t kind = 0; kind < moveKindCount; ++kind) {
        if ((booked & (1u << kind)) != 0)
            result.emplace(moveKindNames[kind], values[kind]);
    }
    return result;
}

template <typename T>
void PerHeadGCodeStatistics<T>::clearSums()
{
    // Sums and masks are cleared together; a mask bit left set would list its kind with 0.
    mTimes.fill(0.0);
    mLengths.fill(0.0);
    mTimeBooked = 0;
    mLengthBooked = 0;
}

// Books a move whose time is already known, without changing position or E. A move without
// distance is measured by its amount of E instead.
template <typename T>
void PerHeadGCodeStatistics<T>::classifyTime(const Vec3& delta, double de, double time, double extrusionState)
{
    double length = static_cast<double>(glm::length(delta));
    if (length == 0.0)
        length = std::abs(de);
    book(delta, de, length, time, extrusionState);
}

template <typename T>
void PerHeadGCodeStatistics<T>::book(const Vec3& delta, double de, double length, double time, double extrusionState)
{
    if (!std::isfinite(length) || !std::isfinite(time)) {
        reportDegenerate("A move beyond the float range");
        return;
    }
    // Total receives time only. The other bookings divide the move by kind, so one move counts
    // under several of them.
    bookTime(MoveKind::Total, time);
    // Only E beyond what extrusionState still lacks counts as extrusion. At a state of -2, a de of
    // 2 extrudes nothing, while a de of 3 books a length of 1.
    const bool extrudes = de > -extrusionState;
    if (extrudes)
        bookLength(MoveKind::Extrusion, extrusionState + de);
    // Movement in x or y decides first, so a move that also changes z is booked as Move and not as
    // ZMove.
    if (delta.x != T(0) || delta.y != T(0)) {
        bookTime(MoveKind::Move, time);
        bookLength(MoveKind::Move, length);
        const MoveKind kind = extrudes ? MoveKind::ExtrusionMove : MoveKind::Travel;
        bookTime(kind, time);
        bookLength(kind, length);
    } else if (delta.z != T(0)) {
        bookTime(MoveKind::ZMove, time);
        bookLength(MoveKind::ZMove, length);
    } else {
        bookTime(MoveKind::Prime, time);
        bookLength(MoveKind::Prime, length);
    }
}

template <typename T>
void PerHeadGCodeStatistics<T>::extrude(const Vec3& position, T e, T f)
{
    const Vec3 delta = position - this->mPosition;
    const double de = static_cast<double>(e) - this->mExtrusion;
    double length = static_cast<double>(glm::length(delta));
    if (length == 0.0)
        length = std::abs(de);
    double time = 0.0;
    // Dividing the length by f gives minutes for an f in millimetres per minute: 5 mm at 300 take
    // 1/60. Otherwise the time stays 0 and the length is still booked.
    if (f > T(0) && std::isfinite(f))
        time = length / static_cast<double>(f);
    else
        reportDegenerate("A feed rate of 0 or below");
    book(delta, de, length, time, static_cast<double>(this->mExtrusionState));
    // Has to come last, since the differences and the extrusion state above are those from before
    // this move.
    HeadState<T>::extrude(position, e, f);
}

template <typename T>
void PerHeadGCodeStatistics<T>::reset()
{
    clearSums();
    HeadState<T>::reset();
}

// Starts the base class without heads, so that the list holds statistics heads instead of plain
// ones. A count of 0 is reported and treated as 1.
template <typename T>
GCodeStatistics<T>::GCodeStatistics(const FdmPrinter<T>* printer, std::size_t headCount)
    : FdmPrinterState<T>(printer, typename FdmPrinterState<T>::NoHeads{})
{
    if (!TARN_ASSERT_TEXT(headCount > 0, "headCount > 0", ""))
        headCount = 1;
    this->heads().reserve(headCount);
    for (std::size_t i = 0; i < headCount; ++i)
        this->addHeadState(new PerHeadGCodeStatistics<T>());
    GCodeStatistics::reset();
}

template <typename T>
GCodeStatistics<T>::GCodeStatistics(const FdmPrinter<T>* printer, NoHeads)
    : FdmPrinterState<T>(printer, typename FdmPrinterState<T>::NoHeads{})
{
}

template <typename T>
void GCodeStatistics<T>::reset()
{
    // Has to precede the base reset(), which would fill an empty list with a plain head state that
    // books nothing.
    if (this->heads().empty())
        this->addHeadState(new PerHeadGCodeStatistics<T>());
    FdmPrinterState<T>::reset();
    renewReport();
}

template <typename T>
void GCodeStatistics<T>::renewReport()
{
    // A new flag replaces the old one instead of being cleared, so any other holder of the old
    // flag is unaffected.
    const auto reported = std::make_shared<bool>(false);
    for (HeadState<T>* head : this->heads()) {
        if (auto* statistics = dynamic_cast<PerHeadGCodeStatistics<T>*>(head))
            statistics->shareReport(reported);
    }
}

template <typename T>
PerHeadGCodeStatistics<T>* GCodeStatistics<T>::getHeadStat(int index)
{
    // Null for an index outside the list and also for a head state of another class.
    return dynamic_cast<PerHeadGCodeStatistics<T>*>(this->headState(index));
}

template <typename T>
const PerHeadGCodeStatistics<T>* GCodeStatistics<T>::getHeadStat(int index) const
{
    return dynamic_cast<const PerHeadGCodeStatistics<T>*>(this->headState(index));
}

// The member pointer selects which per-head sum is added, so one loop serves them all. Heads that
// are not statistics heads add nothing.
template <typename T>
double GCodeStatistics<T>::sumOverHeads(double (PerHeadGCodeStatistics<T>::*sum)(MoveKind) const, MoveKind kind) const
{
    double total = 0.0;
    for (const HeadState<T>* head : this->heads()) {
        if (const auto* statistics = dynamic_cast<const PerHeadGCodeStatistics<T>*>(head))
            total += (statistics->*sum)(kind);
    }
    return total;
}

template class PerHeadGCodeStatistics<float>;
template class GCodeStatistics<float>;

} // namespace tarn::slicer
