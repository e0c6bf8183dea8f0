#pragma once

#include <QString>

namespace tarn::app {

// The short note beside a number field that says which numbers it takes: "From 0 to 100 %",
// "At least 1", "At most 5 mm"; empty when both ends are open. The ends are display values, the
// lower one first; a number is shown with at most that many decimals (trailing zeros dropped).
// The unit is the item's postfix as plain text (see plainUnitText).
QString rangeNoteText(double low, bool lowOpen, double high, bool highOpen, int decimals, const QString& postfix);

// A postfix as plain text. The units' own postfixes are plain symbols already; a postfix in the
// markup form units were once written in reads as its symbol: "&deg;C" is "°C", "mm<sup>2</sup>"
// is "mm²".
QString plainUnitText(const QString& postfix);

} // namespace tarn::app
