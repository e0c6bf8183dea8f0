#pragma once

#include <string>

#include "slicer/parameters/SlicerParameterUnit.h"

namespace tarn::slicer {

// Conversions between the internal unit of a slicer parameter (millimetres, seconds, radians,
// fractions, degrees Celsius, grams ...) and a display unit. The largest and the lowest finite value
// of T mark open ends and pass unchanged, as does every value for None or a unit outside the table.
// Exist for float, double and int:
// - float: float arithmetic with float constants; inch, foot, ounce and pound in double, rounded.
// - double: double arithmetic.
// - int: whole factors in integers (divisions cut toward zero), the others in double and cut
//   toward zero; a result beyond the range of int is saturated.
// A finite value whose result would overflow the type gives the largest or lowest finite value.

// The internal value expressed in the display unit.
template <typename T>
T toUnit(const SlicerParameterUnit& unit, const T& value);

// A value given in the display unit, brought back to the internal unit.
template <typename T>
T fromUnit(const SlicerParameterUnit& unit, const T& value);

extern template float toUnit<float>(const SlicerParameterUnit&, const float&);
extern template double toUnit<double>(const SlicerParameterUnit&, const double&);
extern template int toUnit<int>(const SlicerParameterUnit&, const int&);
extern template float fromUnit<float>(const SlicerParameterUnit&, const float&);
extern template double fromUnit<double>(const SlicerParameterUnit&, const double&);
extern template int fromUnit<int>(const SlicerParameterUnit&, const int&);

// The text shown after a value in the unit: its symbol in plain characters (UTF-8: "mm²", "°C"),
// no markup and no character entity, so that it reads the same in plain and in rich text. A value
// outside the table throws the text "Unknown Slicer parameter Type" (a bare C string, const char*).
std::string SlicerParameterUnitToPostfix(const SlicerParameterUnit& unit);

} // namespace tarn::slicer
