#pragma once

#include <QColor>
#include <QString>

namespace tarn::app {

// One choice of a choice list of the interface: its position, its value, whether it is hidden,
// the text shown and its colour.
struct EnumInternalData {
    int index = 0;
    int value = 0;
    bool hidden = false;
    QString text;
    QColor color;
};

} // namespace tarn::app
