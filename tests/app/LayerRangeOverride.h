#pragma once

#include <QString>
#include <QVector2D>

namespace tarn::app {
class OverridesListModel;
}

namespace tarn::test {

// Adds to the strategy the override on the layers of the range (from, to in mm) that binds the
// parameter at the path to the value, through the overrides editor's model as its override
// manager and binding manager make it; whether it did. The new override's row is named
// "Layer from <from> mm to <to> mm" (one decimal).
bool addLayerRangeOverride(app::OverridesListModel& model, const QString& strategy, QVector2D range,
                           const QString& path, double value);

} // namespace tarn::test
