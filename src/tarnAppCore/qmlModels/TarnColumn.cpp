/*
 * Lays out child items from top to bottom and derives the column's implicit size from theirs. An
 * added child has its implicit size signals connected to positionChildren, which also runs after a
 * removal and recomputes the whole stack each time. A spacing set before the component is complete
 * only gets stored, as componentComplete does the first full placement with it.
 */
#include "tarnAppCore/qmlModels/TarnColumn.h"

#include <algorithm>

namespace tarn::app {

TarnColumn::TarnColumn(QQuickItem* parent) : QQuickItem(parent) {}

void TarnColumn::setSpacing(double spacing)
{
    if (spacing == mSpacing)
        return;
    mSpacing = spacing;
    Q_EMIT spacingChanged();
    if (isComponentComplete())
        positionChildren();
}

void TarnColumn::componentComplete()
{
    positionChildren();
    QQuickItem::componentComplete();
}

void TarnColumn::itemChange(ItemChange change, const ItemChangeData& value)
{
    if (change == ItemChildAddedChange) {
        // Placed by the next positioning, not now.
        connect(value.item, &QQuickItem::implicitWidthChanged, this, &TarnColumn::positionChildren,
                Qt::UniqueConnection);
        connect(value.item, &QQuickItem::implicitHeightChanged, this, &TarnColumn::positionChildren,
                Qt::UniqueConnection);
    } else {
        // A removed child may live on under another parent, so its size changes must no longer
        // trigger this column.
        if (change == ItemChildRemovedChange)
            disconnect(value.item, nullptr, this, nullptr);
        positionChildren();
    }
    QQuickItem::itemChange(change, value);
}

void TarnColumn::positionChildren()
{
    qreal y = 0;
    qreal width = 0;
    bool counted = false;
    // With spacing 4 and implicit heights 10, 0 and 20, the children get y 0, 14 and 14. The
    // running y ends at 38, and the implicit height becomes 34.
    for (QQuickItem* child : childItems()) {
        child->setY(y);
        width = std::max(width, child->implicitWidth());
        if (child->implicitHeight() > 0) {
            y += child->implicitHeight() + mSpacing;
            counted = true;
        }
    }
    setImplicitWidth(width);
    // Without the gap after the last counted child; nothing counted stacks to 0.
    setImplicitHeight(counted ? y - mSpacing : 0);
}

} // namespace tarn::app
