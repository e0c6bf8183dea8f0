#pragma once

#include <QString>

namespace tarn::app {

// A parameter's description as a tooltip shows it: without the style blocks that every
// description begins with (a tooltip's styled text would show their rules as text), trimmed.
QString shownDescription(const QString& description);

} // namespace tarn::app
