#pragma once

#include <QString>

namespace tarn::app {

// The texts a numeric input field lets through while the user types, independent of the locale:
// a point is the decimal separator, there is no grouping, a comma is no part of a number.
// Acceptable: the empty text, "-", "+", ".", a text ending in "inf" or "infinity", a whole number
// (base 10) or, unless `integer`, a float with an optional exponent; besides, the beginnings of
// these that the user passes through while typing ("-.", "1e", "1e-", "i", "+infin").
bool isNumberTextAcceptable(const QString& text, bool integer);

} // namespace tarn::app
