#pragma once

#include <QString>

namespace tarn::app {

// The order in which a person reads names in a list: letters without regard to case, runs of
// digits by their number ("Tarn_PLA (2)" before "Tarn_PLA (10)"); names that compare equal so
// keep their byte order, so that the order is total.
bool naturalLess(const QString& a, const QString& b);

} // namespace tarn::app
