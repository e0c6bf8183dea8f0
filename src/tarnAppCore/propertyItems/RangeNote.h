#pragma once

#include <QString>

namespace tarn::app {

// The short note beside a number field that says which numbers it takes: "From 0 to 100 %",
// "At least 1", "At most 5 mm"; empty when both ends are open. The ends are display values, the
// lower one first; a number is shown with at most that many decimals (trailing zeros dropped).
// The unit is the item's postfix, whose markup (entities, superscripts) becomes plain text.
QString rangeNoteText(double low, bool lowOpen, double high, bool highOpen, int decimals, const QString& postfix);

// The postfix of a unit as plain text: "&deg;C" is "°C", "mm<sup>2</sup>" is "mm²".
QString plainUnitText(const QString& postfix);

} // namespace tarn::app
