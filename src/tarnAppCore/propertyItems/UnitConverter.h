#pragma once

#include <QVariant>

#include "slicer/parameters/SlicerParameterUnit.h"

namespace tarn::app {

// Converts between the native value of a parameter (millimetres, seconds, radians ...) and the
// value shown and typed in a display unit, with an optional sign inversion (inverter -1 for
// inverted parameters; never 0). The unit conversion is toUnit/fromUnit of the slicer parameters,
// so the open-end marks (the type's largest and lowest finite values) pass unchanged.
template <typename T> class UnitConverter {
public:
    // fromUnit(unit, display) × inverter.
    T nativeValue(const T& display) const;
    // toUnit(unit, native) / inverter; the int form divides as integers.
    T displayValue(const T& native) const;
    // The same after reading the QVariant as a T (0 when it does not convert).
    T nativeValue(const QVariant& display) const;
    T displayValue(const QVariant& native) const;

    const T& inverter() const { return mInverter; }
    void setInverter(const T& inverter) { mInverter = inverter; }
    slicer::SlicerParameterUnit parameterUnit() const { return mParameterUnit; }
    void setParameterUnit(slicer::SlicerParameterUnit unit) { mParameterUnit = unit; }

private:
    T mInverter = T(1);
    slicer::SlicerParameterUnit mParameterUnit = slicer::SlicerParameterUnit::None;
};

extern template class UnitConverter<double>;
extern template class UnitConverter<float>;
extern template class UnitConverter<int>;

} // namespace tarn::app
