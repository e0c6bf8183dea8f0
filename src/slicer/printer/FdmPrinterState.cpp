/*
 * Tracks a simulated printer while moves, homing, head changes and mode switches are applied to
 * it. Commands arrive with positions and E in the current absolute or relative mode; they are
 * resolved to absolute values here, checked for being finite and then handed to the active head
 * state. A resolved height also goes to the other heads and to the bed height, so these stay in
 * step. The active index, the active head state and the printer's own head object describe the
 * same choice, so code that changes the index or the head list must renew both pointers. The list
 * owns its head states through raw pointers, which shapes the copy, move and failure handling.
 */
#include "slicer/printer/FdmPrinterState.h"

#include <cmath>
#include <string>
#include <typeinfo>
#include <utility>

#include "core/Assert.h"
#include "core/log.h"

namespace tarn::slicer {

namespace {

// A resolved coordinate, E or feed rate that is not finite stays out of the state.
template <typename T>
bool keepsFinite(T value)
{
    // The test rejects NaN as well as both infinities, so callers sort out a NaN coordinate or E
    // beforehand, where it means "not given" and is no error.
    if (std::isfinite(value))
        return true;
    reportAssertion("std::isfinite(value)",
                    "A coordinate, extrusion or feed rate beyond the float range is ignored: " + std::to_string(value));
    return false;
}

} // namespace

// Builds plain head states and leaves the starting values to reset(). The qualified call runs this
// class's reset(), since no derived part exists yet during construction.
template <typename T>
FdmPrinterState<T>::FdmPrinterState(const FdmPrinter<T>* printer) : mPrinter(printer)
{
    const std::size_t count = printer != nullptr ? printer->headCount() : 0;
    mHeads.reserve(count > 0 ? count : 1);
    for (std::size_t i = 0; i < count; ++i)
        addHeadState(new HeadState<T>());
    FdmPrinterState::reset();
}

// Leaves the list empty and both active pointers null until the derived class adds its heads and
// calls reset().
template <typename T>
FdmPrinterState<T>::FdmPrinterState(const FdmPrinter<T>* printer, NoHeads) : mPrinter(printer)
{
}

// Clones the head states but shares the printer, so mActHead can be copied as it is: it points
// into the printer, not into the list.
template <typename T>
FdmPrinterState<T>::FdmPrinterState(const FdmPrinterState& other)
    : mPrinter(other.mPrinter),
      mActHead(other.mActHead),
      mActHeadIndex(other.mActHeadIndex),
      mBedTemperature(other.mBedTemperature),
      mChamberTemperature(other.mChamberTemperature),
      mBedHeight(other.mBedHeight),
      mAreaThickness(other.mAreaThickness),
      mAreaType(other.mAreaType),
      mRelativeMovement(other.mRelativeMovement),
      mRelativeExtrusion(other.mRelativeExtrusion)
{
    // No destructor runs for an object whose constructor throws, so the clones made so far have to
    // be deleted here before the exception goes on.
    try {
        mHeads.reserve(other.mHeads.size());
        for (const HeadState<T>* head : other.mHeads)
            addHeadState(head->clone());
    } catch (...) {
        deleteHeads();
        throw;
    }
    // The active pointer must lead to this state's own clone. Copying the other's pointer would
    // leave it dangling once the other state is gone. An index outside the list gives null.
    const bool inside = mActHeadIndex >= 0 && mActHeadIndex < static_cast<int>(mHeads.size());
    mActHeadState = inside ? mHeads[static_cast<std::size_t>(mActHeadIndex)] : nullptr;
}

// Takes over the head list together with the pointer into it. The source is left with a null
// active head state, so it no longer refers to a head it has given away.
template <typename T>
FdmPrinterState<T>::FdmPrinterState(FdmPrinterState&& other) noexcept
    : mPrinter(other.mPrinter),
      mActHead(other.mActHead),
      mHeads(std::move(other.mHeads)),
      mActHeadState(std::exchange(other.mActHeadState, nullptr)),
      mActHeadIndex(other.mActHeadIndex),
      mBedTemperature(other.mBedTemperature),
      mChamberTemperature(other.mChamberTemperature),
      mBedHeight(other.mBedHeight),
      mAreaThickness(other.mAreaThickness),
      mAreaType(std::move(other.mAreaType)),
      mRelativeMovement(other.mRelativeMovement),
      mRelativeExtrusion(other.mRelativeExtrusion)
{
}

template <typename T>
FdmPrinterState<T>& FdmPrinterState<T>::operator=(const FdmPrinterState& other)
{
    if (this != &other) {
        // All cloning happens in the temporary. If it throws, this state is unchanged; if it
        // succeeds, the temporary receives the old heads and deletes them at the end of the block.
        FdmPrinterState copy(other);
        *this = std::move(copy);
    }
    return *this;
}

template <typename T>
FdmPrinterState<T>& FdmPrinterState<T>::operator=(FdmPrinterState&& other) noexcept
{
    if (this == &other)
        return *this;
    // The other state takes the previous head list and deletes it with itself.
    mHeads.container().swap(other.mHeads.container());
    // Swapped along with the lists, so that each active pointer still belongs to the list its
    // state now holds.
    std::swap(mActHeadState, other.mActHeadState);
    mPrinter = other.mPrinter;
    mActHead = other.mActHead;
    mActHeadIndex = other.mActHeadIndex;
    mBedTemperature = other.mBedTemperature;
    mChamberTemperature = other.mChamberTemperature;
    mBedHeight = other.mBedHeight;
    mAreaThickness = other.mAreaThickness;
    mAreaType.swap(other.mAreaType);
    mRelativeMovement = other.mRelativeMovement;
    mRelativeExtrusion = other.mRelativeExtrusion;
    return *this;
}

template <typename T>
FdmPrinterState<T>::~FdmPrinterState()
{
    deleteHeads();
}

// Clears the list and the active pointer after deleting, so no pointer to a deleted head stays
// behind and a second call finds nothing to delete.
template <typename T>
void FdmPrinterState<T>::deleteHeads() noexcept
{
    for (HeadState<T>* head : mHeads)
        delete head;
    mHeads.clear();
    mActHeadState = nullptr;
}

// Ownership passes with the call, even when it fails: if the list cannot grow, the head is deleted
// before the exception goes on. Callers must not delete it themselves.
template <typename T>
void FdmPrinterState<T>::addHeadState(HeadState<T>* head)
{
    try {
        mHeads.push_back(head);
    } catch (...) {
        delete head;
        throw;
    }
}

// Looks up the printer's head for mActHeadIndex, so it has to run after the index is set. Without
// a printer or heads the pointer is null, while mActHeadState may still be valid.
template <typename T>
void FdmPrinterState<T>::refreshActHead()
{
    if (mPrinter == nullptr || mPrinter->heads.empty()) {
        mActHead = nullptr;
        return;
    }
    // The state may write the active head by property path; see the class comment.
    mActHead = const_cast<Head<T>*>(&mPrinter->safeHead(static_cast<std::size_t>(mActHeadIndex)));
}

// Resolves each axis on its own, so one missing or rejected coordinate does not stop the others.
// With a current x of 10, a given x of 5 ends at 15 in relative mode and at 5 in absolute mode.
template <typename T>
void FdmPrinterState<T>::extrude(const Vec3& position, T e, T f)
{
    HeadState<T>* head = mActHeadState;
    if (!TARN_ASSERT_TEXT(head != nullptr, "mActHeadState", ""))
        return;
    const Vec3 current = head->getPosition();
    const T currentE = head->getE();
    Vec3 target = current;
    bool heightGiven = false;
    for (int axis = 0; axis < 3; ++axis) {
        // Checked before the addition below, because NaN plus the current value is NaN again and
        // would be reported as a bad coordinate.
        if (std::isnan(position[axis]))
            continue;
        // The check follows the addition because two finite values can still overflow when added.
        const T value = mRelativeMovement ? position[axis] + current[axis] : position[axis];
        if (!keepsFinite(value))
            continue;
        target[axis] = value;
        // Only a height that was given and accepted counts; a move in x and y alone leaves the
        // other heads and the bed height as they are.
        heightGiven = heightGiven || axis == 2;
    }
    T extrusion = currentE;
    if (!std::isnan(e)) {
        // E has its own mode, independent of that of the positions: with E at 100, a given 2
        // resolves to 102 when relative and to 2 when absolute.
        const T value = mRelativeExtrusion ? e + currentE : e;
        if (keepsFinite(value))
            extrusion = value;
    }
    const T feed = keepsFinite(f) ? f : head->getF();
    // The head receives resolved absolute values in either mode, so head states need not know
    // about the modes.
    head->extrude(target, extrusion, feed);
    if (heightGiven) {
        const T height = std::isnan(target.z) ? mBedHeight : target.z;
        // The heads share one height, so the inactive ones follow too. This comes after the active
        // head's move, which therefore still starts from its old height.
        for (HeadState<T>* each : mHeads)
            each->setBedHeight(height);
        mBedHeight = height;
    }
}

// Follows the same E rule as the full move but touches neither positions nor heights. A rejected E
// drops the whole update, including the feed rate.
template <typename T>
void FdmPrinterState<T>::extrude(T e, T f)
{
    HeadState<T>* head = mActHeadState;
    if (!TARN_ASSERT_TEXT(head != nullptr, "mActHeadState", ""))
        return;
    if (std::isnan(e))
        return;
    const T value = mRelativeExtrusion ? e + head->getE() : e;
    if (!keepsFinite(value))
        return;
    head->extrude(value, keepsFinite(f) ? f : head->getF());
}

template <typename T>
void FdmPrinterState<T>::extrude(const Vec3& xyz, T e)
{
    // Keeps the active head's feed rate. Without an active head the NaN is never used, since the
    // called overload stops at its own check first.
    extrude(xyz, e, mActHeadState != nullptr ? mActHeadState->getF() : nan());
}

template <typename T>
void FdmPrinterState<T>::move(const Vec3& xyz)
{
    extrude(xyz, nan(), mActHeadState != nullptr ? mActHeadState->getF() : nan());
}

template <typename T>
void FdmPrinterState<T>::setBedHeight(T height)
{
    // NaN is tested first, so it selects the current height in both modes. Under relative movement
    // a bed height of 0.2 and a given 0.2 lead to 0.4.
    const T value = std::isnan(height) ? mBedHeight : (mRelativeMovement ? mBedHeight + height : height);
    if (!keepsFinite(value))
        return;
    // Reached only with a finite height, so the heads and mBedHeight change together or not at
    // all.
    for (HeadState<T>* head : mHeads)
        head->setBedHeight(value);
    mBedHeight = value;
}

// Each head gets a target made from its own position with only the homed axes replaced. home(true,
// false, true) sends the active head to its park x, its own y and height 0, while the others keep
// x and y and go to height 0.
template <typename T>
void FdmPrinterState<T>::home(bool x, bool y, bool z)
{
    if (!x && !y && !z)
        return;
    // Without a printer or heads there is no park position, so homing x or y then leaves the
    // coordinates as they are.
    const bool parks = mPrinter != nullptr && !mPrinter->heads.empty();
    for (std::size_t index = 0; index < mHeads.size(); ++index) {
        HeadState<T>* head = mHeads[index];
        Vec3 target = head->getPosition();
        if (parks && static_cast<int>(index) == mActHeadIndex) {
            // Homing parks the head; its home position is not used.
            const Vec2& park = mPrinter->safeHead(index).parkPosition;
            if (x)
                target.x = park.x;
            if (y)
                target.y = park.y;
        }
        if (z)
            target.z = T(0);
        head->move(target);
    }
    if (z)
        mBedHeight = T(0);
}

// Grows the list up to the index before switching. With one head state, changeHead(3) adds states
// 1, 2 and 3 and activates the last one.
template <typename T>
void FdmPrinterState<T>::changeHead(int index)
{
    if (index == mActHeadIndex)
        return;
    // The upper limit bounds the growth below, which adds a head state for every missing index.
    if (!TARN_ASSERT_TEXT(index >= 0 && index <= maxHeadIndex, "index >= 0 && index <= maxHeadIndex",
                          "No head change to head " + std::to_string(index)))
        return;
    if (mHeads.empty())
        addHeadState(new HeadState<T>());
    while (mHeads.size() <= static_cast<std::size_t>(index)) {
        // Cloning the last head gives the new one the same class, such as a statistics head; the
        // later reset() drops the copied values. The list owns the clone before reset() is called
        // on it.
        HeadState<T>* added = mHeads.back()->clone();
        addHeadState(added);
        added->reset();
    }
    mActHeadIndex = index;
    mActHeadState = mHeads[static_cast<std::size_t>(index)];
    refreshActHead();
}

// Restores the values in place and deletes no head, so pointers to head states stay valid. The
// index is set before refreshActHead(), which reads it.
template <typename T>
void FdmPrinterState<T>::reset()
{
    mActHeadIndex = 0;
    mBedTemperature = T(0);
    mChamberTemperature = T(0);
    mBedHeight = T(0);
    mAreaThickness = T(0);
    mAreaType = "Unknown";
    mRelativeMovement = false;
    mRelativeExtrusion = false;
    // A plain head state is the fallback for an empty list, so mHeads[0] below exists. A derived
    // class that needs another head class must add its own before calling this.
    if (mHeads.empty())
        addHeadState(new HeadState<T>());
    mActHeadState = mHeads[0];
    for (HeadState<T>* head : mHeads)
        head->reset();
    refreshActHead();
}

// The check only reports: the stored pointer is returned either way and can be null, so callers
// have to be ready for that.
template <typename T>
HeadState<T>* FdmPrinterState<T>::actHeadState()
{
    TARN_ASSERT_TEXT(mActHeadIndex >= 0 && mActHeadIndex < static_cast<int>(mHeads.size()),
                     "mActHeadIndex >= 0 && mActHeadIndex < static_cast<int>(heads.size())", "");
    return mActHeadState;
}

template <typename T>
const HeadState<T>* FdmPrinterState<T>::actHeadState() const
{
    // The cast only shares the check with the other overload, which changes no member.
    return const_cast<FdmPrinterState*>(this)->actHeadState();
}

template <typename T>
HeadState<T>* FdmPrinterState<T>::headState(int index)
{
    if (!TARN_ASSERT_TEXT(index >= 0 && index < static_cast<int>(mHeads.size()),
                          "headIndex >= 0 && headIndex < static_cast<int>(heads.size())", ""))
        return nullptr;
    return mHeads[static_cast<std::size_t>(index)];
}

template <typename T>
const HeadState<T>* FdmPrinterState<T>::headState(int index) const
{
    return const_cast<FdmPrinterState*>(this)->headState(index);
}

// The setters for the active head report a missing head state and do nothing, while the matching
// getters return 0 without a report.
template <typename T>
void FdmPrinterState<T>::setHeadTemperature(T temperature)
{
    if (TARN_ASSERT_TEXT(mActHeadState != nullptr, "mActHeadState", ""))
        mActHeadState->setTemperature(temperature);
}

template <typename T>
T FdmPrinterState<T>::getHeadTemperature() const
{
    return mActHeadState != nullptr ? mActHeadState->getTemperature() : T(0);
}

template <typename T>
void FdmPrinterState<T>::setObjectFan(T value)
{
    if (TARN_ASSERT_TEXT(mActHeadState != nullptr, "mActHeadState", ""))
        mActHeadState->setObjectFan(value);
}

template <typename T>
T FdmPrinterState<T>::getObjectFan() const
{
    return mActHeadState != nullptr ? mActHeadState->getObjectFan() : T(0);
}

template <typename T>
void FdmPrinterState<T>::setExtruderFan(T value)
{
    if (TARN_ASSERT_TEXT(mActHeadState != nullptr, "mActHeadState", ""))
        mActHeadState->setExtruderFan(value);
}

template <typename T>
T FdmPrinterState<T>::getExtruderFan() const
{
    return mActHeadState != nullptr ? mActHeadState->getExtruderFan() : T(0);
}

namespace {

// Temperature access by index logs an error for an unknown head, whereas fan access goes through
// an assertion. Both return false, on which setters do nothing and getters return 0.
template <typename Heads>
bool temperatureHeadExists(const Heads& heads, int index)
{
    if (index >= 0 && index < static_cast<int>(heads.size()))
        return true;
    log::error("Nonexistent head addressed");
    return false;
}

template <typename Heads>
bool fanHeadExists(const Heads& heads, int index)
{
    return TARN_ASSERT_TEXT(index >= 0 && index < static_cast<int>(heads.size()),
                            "head >= 0 && head < static_cast<int>(heads.size())", "");
}

} // namespace

template <typename T>
void FdmPrinterState<T>::setHeadTemperature(int index, T temperature)
{
    if (temperatureHeadExists(mHeads, index))
        mHeads[static_cast<std::size_t>(index)]->setTemperature(temperature);
}

template <typename T>
T FdmPrinterState<T>::getHeadTemperature(int index) const
{
    return temperatureHeadExists(mHeads, index) ? mHeads[static_cast<std::size_t>(index)]->getTemperature() : T(0);
}

template <typename T>
void FdmPrinterState<T>::setObjectFan(int index, T value)
{
    if (fanHeadExists(mHeads, index))
        mHeads[static_cast<std::size_t>(index)]->setObjectFan(value);
}

template <typename T>
T FdmPrinterState<T>::getObjectFan(int index) const
{
    return fanHeadExists(mHeads, index) ? mHeads[static_cast<std::size_t>(index)]->getObjectFan() : T(0);
}

template <typename T>
void FdmPrinterState<T>::setExtruderFan(int index, T value)
{
    if (fanHeadExists(mHeads, index))
        mHeads[static_cast<std::size_t>(index)]->setExtruderFan(value);
}

template <typename T>
T FdmPrinterState<T>::getExtruderFan(int index) const
{
    return fanHeadExists(mHeads, index) ? mHeads[static_cast<std::size_t>(index)]->getExtruderFan() : T(0);
}

// Overwriting in place keeps the addresses of the head states, so pointers held by callers
// survive. The copy assignment taken otherwise replaces every head state, and earlier pointers to
// them become invalid.
template <typename T>
void FdmPrinterState<T>::assignValues(const FdmPrinterState& other)
{
    if (this == &other)
        return;
    bool inPlace = mHeads.size() == other.mHeads.size();
    for (std::size_t i = 0; inPlace && i < mHeads.size(); ++i) {
        // The classes must be exactly HeadState. Assigning through the base type would copy only
        // the base part of a derived head and lose what it adds.
        inPlace = typeid(*mHeads[i]) == typeid(HeadState<T>) && typeid(*other.mHeads[i]) == typeid(HeadState<T>);
    }
    if (!inPlace) {
        *this = other;
        // The copy assignment has already carried over every printer-wide value and the active
        // pointers.
        return;
    }
    for (std::size_t i = 0; i < mHeads.size(); ++i)
        *mHeads[i] = *other.mHeads[i];
    mPrinter = other.mPrinter;
    mActHead = other.mActHead;
    mActHeadIndex = other.mActHeadIndex;
    // The active pointer is found again in this state's own list, because the other's pointer
    // leads to a head that the other state owns.
    const bool inside = mActHeadIndex >= 0 && mActHeadIndex < static_cast<int>(mHeads.size());
    mActHeadState = inside ? mHeads[static_cast<std::size_t>(mActHeadIndex)] : nullptr;
    mBedTemperature = other.mBedTemperature;
    mChamberTemperature = other.mChamberTemperature;
    mBedHeight = other.mBedHeight;
    mAreaThickness = other.mAreaThickness;
    mAreaType = other.mAreaType;
    mRelativeMovement = other.mRelativeMovement;
    mRelativeExtrusion = other.mRelativeExtrusion;
}

template <typename T>
bool operator==(const FdmPrinterState<T>& a, const FdmPrinterState<T>& b)
{
    if (!TARN_ASSERT_TEXT(a.headCount() == b.headCount(), "a.headCount() == b.headCount()",
                          "Number of toolheads differ when trying to compare two different printer states"))
        return false;
    // The counts are equal here, so each index lies inside both lists and headState() returns no
    // null to dereference.
    for (std::size_t i = 0; i < a.headCount(); ++i) {
        const HeadState<T>& x = *a.headState(static_cast<int>(i));
        const HeadState<T>& y = *b.headState(static_cast<int>(i));
        if (!(x.getExtrusionState() == y.getExtrusionState() && x.getPosition().x == y.getPosition().x
              && x.getPosition().y == y.getPosition().y && x.getPosition().z == y.getPosition().z
              && static_cast<double>(x.getE()) == static_cast<double>(y.getE()) && x.getF() == y.getF()
              && x.getTemperature() == y.getTemperature() && x.getObjectFan() == y.getObjectFan()
              && x.getExtruderFan() == y.getExtruderFan() && x.getSumE() == y.getSumE()))
            return false;
    }
    return a.getActHeadIndex() == b.getActHeadIndex() && a.getBedTemperature() == b.getBedTemperature()
           && a.getChamberTemperature() == b.getChamberTemperature() && a.getBedHeight() == b.getBedHeight()
           && a.getAreaThickness() == b.getAreaThickness() && a.areaType() == b.areaType()
           && a.relativeMovement() == b.relativeMovement() && a.relativeExtrusion() == b.relativeExtrusion();
}

// The member definitions are visible only in this source file, so another value type would need
// its own instantiation here.
template class FdmPrinterState<float>;
template bool operator==(const FdmPrinterState<float>&, const FdmPrinterState<float>&);

} // namespace tarn::slicer
