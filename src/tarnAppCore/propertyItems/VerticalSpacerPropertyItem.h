#pragma once

#include "tarnAppCore/propertyItems/PropertyItem.h"

namespace tarn::app {

// Space between rows: the value is the height (times the interface scale in QML), with an optional
// line across it.
class VerticalSpacerPropertyItem : public PropertyItem {
    Q_OBJECT
    Q_PROPERTY(bool drawSeparator READ drawSeparator CONSTANT)
public:
    VerticalSpacerPropertyItem(QObject* parent, bool drawSeparator, int height);

    bool drawSeparator() const { return mDrawSeparator; }
    void setDrawSeparator(bool draw) { mDrawSeparator = draw; }

private:
    bool mDrawSeparator = false;
};

} // namespace tarn::app
