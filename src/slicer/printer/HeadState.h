#pragma once

#include <cmath>
#include <limits>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "reflection/Inheritance.h"
#include "reflection/Property.h"
#include "reflection/ReflectionInstances.h"

namespace tarn::slicer {

// A real value that is not given is NaN; a vector is not given as soon as one component is NaN.
template <typename T>
bool isInvalid(T value)
{
    return std::isnan(value);
}

template <typename T>
bool isInvalid(const glm::vec<2, T>& value)
{
    return std::isnan(value.x) || std::isnan(value.y);
}

template <typename T>
bool isInvalid(const glm::vec<3, T>& value)
{
    return std::isnan(value.x) || std::isnan(value.y) || std::isnan(value.z);
}

// The simulated state of one print head: where its nozzle stands, where its extruder axis (E)
// stands, the retraction balance, the feed rate of the last update (millimetres per second), its
// temperature and its fans (fractions 0 to 1). Derived classes (the statistics heads) see every
// change through the virtual extrude(position, e, f).
template <typename T>
class HeadState {
public:
    using Vec2 = glm::vec<2, T>;
    using Vec3 = glm::vec<3, T>;

    // Every field 0, the feed rate too; reset() gives the working defaults.
    HeadState() = default;
    HeadState(const HeadState&) = default;
    HeadState& operator=(const HeadState&) = default;
    virtual ~HeadState() = default;

    // A new copy of the same class, owned by the caller.
    virtual HeadState* clone() const { return new HeadState(*this); }

    // The head update: moves to position with the extruder axis at e and the feed rate f, books
    // the retraction balance and the filament that left the nozzle. A feed rate that is not
    // positive and a NaN position or E are logged and applied as given.
    virtual void extrude(const Vec3& position, T e, T f);
    // Sets x, y and E where they are given (not NaN) without moving: the set-position command.
    virtual void reset(const Vec3& position, T e);
    // The working defaults: every field 0 except the feed rate, 60.
    virtual void reset();

    void extrude(T e) { extrude(mPosition, e, mSpeed); }
    void extrude(T e, T f) { extrude(mPosition, e, f); }
    void extrude(const Vec2& xy, T e) { extrude(Vec3(xy.x, xy.y, mPosition.z), e, mSpeed); }
    void extrude(const Vec2& xy, T e, T f) { extrude(Vec3(xy.x, xy.y, mPosition.z), e, f); }
    void extrude(const Vec3& xyz, T e) { extrude(xyz, e, mSpeed); }
    void move(T z) { extrude(Vec3(mPosition.x, mPosition.y, z), getE(), mSpeed); }
    void move(T z, T f) { extrude(Vec3(mPosition.x, mPosition.y, z), getE(), f); }
    void move(const Vec2& xy) { extrude(Vec3(xy.x, xy.y, mPosition.z), getE(), mSpeed); }
    void move(const Vec2& xy, T f) { extrude(Vec3(xy.x, xy.y, mPosition.z), getE(), f); }
    void move(const Vec3& xyz) { extrude(xyz, getE(), mSpeed); }
    void move(const Vec3& xyz, T f) { extrude(xyz, getE(), f); }

    void reset(T e) { reset(Vec3(nan(), nan(), nan()), e); }
    void reset(const Vec2& xy, T e) { reset(Vec3(xy.x, xy.y, nan()), e); }

    // Sets the height of the nozzle only; nothing is booked.
    void setBedHeight(T z) { mPosition.z = z; }

    void setTemperature(T temperature) { mTemperature = temperature; }
    T getTemperature() const { return mTemperature; }
    // Values outside 0 to 1 (NaN included) are logged and stored all the same.
    void setObjectFan(T value);
    T getObjectFan() const { return mObjectFan; }
    void setExtruderFan(T value);
    T getExtruderFan() const { return mExtruderFan; }

    double getSumE() const { return mSumE; }
    T getExtrusionState() const { return mExtrusionState; }
    // E in single precision, as every E that reached the head was.
    T getE() const { return static_cast<T>(mExtrusion); }
    // E as the state holds it.
    double getExactE() const { return mExtrusion; }
    T getF() const { return mSpeed; }
    const Vec3& getPosition() const { return mPosition; }
    Vec3& getPosition() { return mPosition; }
    // The feed rate in millimetres per minute; the largest finite value and its negative (the
    // markers of an unlimited speed) are given back unchanged.
    T gCodeFeed() const;

protected:
    static constexpr T nan() { return std::numeric_limits<T>::quiet_NaN(); }

    // The balance of the retraction: 0 while primed, negative by the length retracted.
    T mExtrusionState = T(0);
    Vec3 mPosition{T(0), T(0), T(0)};
    // Held in double, only ever assigned from single-precision values.
    double mExtrusion = 0.0;
    T mSpeed = T(0);
    T mTemperature = T(0);
    T mObjectFan = T(0);
    T mExtruderFan = T(0);
    // The length that really left the nozzle since the last reset(); not a property.
    double mSumE = 0.0;

public:
    TARN_PROPERTIES(HeadState,
        TARN_PROP_NAMED("extrusionState", mExtrusionState),
        TARN_PROP_NAMED("position", mPosition),
        TARN_PROP_NAMED("extrusion", mExtrusion),
        TARN_PROP_NAMED("speed", mSpeed),
        TARN_PROP_NAMED("temperature", mTemperature),
        TARN_PROP_NAMED("objectFan", mObjectFan),
        TARN_PROP_NAMED("extruderFan", mExtruderFan))
};

extern template class HeadState<float>;

} // namespace tarn::slicer

TARN_EXTERN_REFLECTION(tarn::slicer::HeadState<float>)
TARN_DECLARE_INHERITANCE(tarn::slicer::HeadState<float>)
