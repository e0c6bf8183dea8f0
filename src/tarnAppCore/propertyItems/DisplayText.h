#pragma once

#include <QString>
#include <QVariant>

namespace tarn::app {

// The display texts of the numeric items, independent of the locale (a point, no grouping).

// The number in fixed notation with that many decimals; a value that rounds to zero shows without
// a minus sign ("0.00", not "-0.00").
QString fixedText(double value, int decimals);
// "-Infinity" for the lowest float, "+Infinity" for the largest (the other way round when the
// display value's sign is inverted), otherwise fixedText of the display value.
QString floatComponentText(float native, double display, int decimals);

} // namespace tarn::app

namespace tarn::app {

template <typename T> class UnitConverter;

// The text of one component of a QVector2D (components 2) or QVector3D (components 3) value (a
// zero vector when the value is neither), as floatComponentText gives it.
QString vectorComponentText(
    const QVariant& value, int componentIndex, int components, const UnitConverter<double>& converter, int decimals);

} // namespace tarn::app
