#pragma once

#include <QColor>
#include <QString>

namespace tarn::app {

// One entry of a choice list of the interface, copied into and out of the list models: the row it
// was given when its list was built, the value it stands for (an enum value, an option number or
// the row), whether it is collapsed out of the combo popup, the text shown and the colour square of
// colour combos (opaque black unless a page sets one).
struct EnumInternalData {
    int index = 0;
    int value = 0;
    bool hidden = false;
    QString viewName;
    QColor color = QColor(0, 0, 0, 255);
};

} // namespace tarn::app
