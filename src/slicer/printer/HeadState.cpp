/*
 * Keeps one head's state in step with the moves applied to it. A move becomes an advance from the
 * stored E and is settled against the retraction balance before position, E and feed rate are
 * overwritten. Setting the position shifts the origin of the next advance, leaving the balance and
 * the filament sum alone.
 */
#include "slicer/printer/HeadState.h"

#include "core/Assert.h"

namespace tarn::slicer {

template <typename T>
void HeadState<T>::extrude(const Vec3& position, T e, T f)
{
    TARN_ASSERT_TEXT(f > T(0), "f > 0", "Non-Positive speed is not acceptable");
    TARN_ASSERT_TEXT(!isInvalid(position) && !isInvalid(e), "!isInvalid<Real>(pos) && !isInvalid<Real>(e)",
                     "Position or extrusion is invalid!");
    // The advance in double, rounded to the precision of every E.
    const T advance = static_cast<T>(static_cast<double>(e) - mExtrusion);
    const T balance = mExtrusionState + advance;
    // Only the part beyond the outstanding retraction is booked: from a balance of -2, an advance
    // of 3 books 1, while 1.5 books nothing and leaves -0.5.
    if (advance > -mExtrusionState)
        mSumE += balance;
    mExtrusionState = balance > T(0) ? T(0) : balance;
    mPosition = position;
    mExtrusion = e;
    mSpeed = f;
}

template <typename T>
void HeadState<T>::reset(const Vec3& position, T e)
{
    if (!std::isnan(position.x))
        mPosition.x = position.x;
    if (!std::isnan(position.y))
        mPosition.y = position.y;
    if (!std::isnan(e))
        mExtrusion = e;
}

template <typename T>
void HeadState<T>::reset()
{
    *this = HeadState();
    mSpeed = T(60);
}

template <typename T>
void HeadState<T>::setObjectFan(T value)
{
    TARN_ASSERT_TEXT(value >= T(0) && value <= T(1), "speed >= 0 && speed <= 1", "");
    mObjectFan = value;
}

template <typename T>
void HeadState<T>::setExtruderFan(T value)
{
    TARN_ASSERT_TEXT(value >= T(0) && value <= T(1), "speed >= 0 && speed <= 1", "");
    mExtruderFan = value;
}

template <typename T>
T HeadState<T>::gCodeFeed() const
{
    constexpr T unlimited = std::numeric_limits<T>::max();
    // Multiplying these by 60 would overflow to infinity.
    if (mSpeed == unlimited || mSpeed == -unlimited)
        return mSpeed;
    return mSpeed * T(60);
}

template class HeadState<float>;

} // namespace tarn::slicer
