/*
 * Lays out rows by walking the child items from top to bottom, and answers drag queries by
 * measuring from the rows' centres. Layout runs on completion, on a new spacing and on item
 * changes, and the drop and drag methods read the y values it left. The drop query and the drop
 * bar share one nearest-row search, so both pick the same row for the same position.
 */
#include "tarnAppCore/qmlModels/TreeView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QPainter>

namespace tarn::app {

namespace {

constexpr float Pi = 3.14159265358979f;

// The cosine interpolation from (s, u) to (e, w) at d.
float cosInter(float d, float s, float e, float u, float w)
{
    // At d = s the cosine is 1 and the result is u; at d = e it is -1 and the result is w. The
    // slope is zero at both ends, so adjoining pieces meet without a kink.
    return u + (std::cos((d - s) / (e - s) * Pi) * 0.5f * (u - w) - (u - w) * 0.5f);
}

double centreOf(const QQuickItem& row)
{
    return row.y() + row.implicitHeight() / 2.0;
}

} // namespace

TreeView::TreeView(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setFlag(ItemHasContents, true);
}

QVariant TreeView::model() const
{
    return QVariant::fromValue(mModel.data());
}

void TreeView::setModel(const QVariant& model)
{
    // A variant that holds no QObject pointer gives null. The QPointer also turns null when the
    // model is destroyed, so the view never owns the model or keeps it alive.
    mModel = model.value<QObject*>();
    Q_EMIT modelChanged();
}

void TreeView::setSpacing(double spacing)
{
    // A negative spacing would give rows no pitch and the drag offset no finite amplitude.
    if (!std::isfinite(spacing) || spacing < 0)
        spacing = 0;
    if (spacing == mSpacing)
        return;
    mSpacing = spacing;
    Q_EMIT spacingChanged();
    // Before completion the new value is only stored; componentComplete then lays out with it.
    if (isComponentComplete())
        positionItems();
}

void TreeView::componentComplete()
{
    positionItems();
    QQuickPaintedItem::componentComplete();
}

void TreeView::itemChange(ItemChange change, const ItemChangeData& value)
{
    if (change == ItemChildAddedChange && value.item != nullptr) {
        // A new row is placed once its implicit size changes or another item change arrives. The
        // unique connection keeps a child that is added again from triggering the layout twice per
        // change.
        connect(value.item, &QQuickItem::implicitWidthChanged, this, &TreeView::positionItems, Qt::UniqueConnection);
        connect(value.item, &QQuickItem::implicitHeightChanged, this, &TreeView::positionItems, Qt::UniqueConnection);
    } else {
        positionItems();
    }
    QQuickPaintedItem::itemChange(change, value);
}

void TreeView::positionItems()
{
    // With spacing 4 and heights 20, 0 and 30 the rows get y = 4, 28 and 28, and the implicit
    // height becomes 62. A row without height takes no room and adds no second gap.
    double y = mSpacing;
    double width = 0;
    for (QQuickItem* child : childItems()) {
        child->setY(y);
        width = std::max(width, child->implicitWidth());
        if (child->implicitHeight() > 0)
            y += child->implicitHeight() + mSpacing;
    }
    setImplicitWidth(width);
    setImplicitHeight(y);
}

int TreeView::getClosestIndex(double yPos) const
{
    float best = std::numeric_limits<float>::max();
    int closest = -1;
    const QList<QQuickItem*> rows = childItems();
    for (int position = 0; position < rows.size(); ++position) {
        const QQuickItem* row = rows.at(position);
        if (row->implicitHeight() == 0)
            continue;
        // The comparison below is strict, so of two equally near rows the upper one in child order
        // wins.
        const auto distance = static_cast<float>(std::abs(yPos - centreOf(*row)));
        if (distance < best) {
            best = distance;
            closest = position;
        }
    }
    return closest;
}

QVariantList TreeView::getDropIndex(double yPos) const
{
    const QList<QQuickItem*> rows = childItems();
    if (rows.isEmpty())
        return {false, 0};
    const int closest = std::max(getClosestIndex(yPos), 0);
    return {yPos < centreOf(*rows.at(closest)), closest};
}

void TreeView::setDropRect(double yPos)
{
    const QList<QQuickItem*> rows = childItems();
    if (rows.isEmpty()) {
        // No row to drop beside: no bar.
        clearDropRect();
        return;
    }
    const QQuickItem* row = rows.at(std::max(getClosestIndex(yPos), 0));
    // Both sides of a gap give the same bar: with spacing 4, below a row at y 4 of height 20 and
    // above the next row at y 28 the top is 24 either way.
    const double top = yPos < centreOf(*row) ? row->y() - mSpacing : row->y() + row->implicitHeight();
    const int topPixel = static_cast<int>(top);
    // This QRect constructor takes inclusive corners, hence the -1. A spacing below 1 gives an
    // empty rectangle, and paint then draws nothing.
    mDropRect = QRect(QPoint(0, topPixel),
                      QPoint(static_cast<int>(width()) - 1, topPixel + static_cast<int>(mSpacing) - 1));
    Q_EMIT dropRectChanged();
    update();
}

void TreeView::clearDropRect()
{
    mDropRect = QRect();
    Q_EMIT dropRectChanged();
    update();
}

float TreeView::dragOffset(float d, float c, double spacing)
{
    // Written as a negation so that a NaN distance also gives no offset.
    if (!(std::abs(d) < c))
        return 0.0f;
    // The curve runs 0, a, 0, -a, 0 at d = -c, -c/2, 0, c/2 and c. With spacing 4, a is 1: for c =
    // 24 a row whose centre lies 12 below the drag moves down by 1, one 12 above it moves up by 1.
    const float a = 5.0f / static_cast<float>(spacing + 1.0);
    if (d < -c / 2)
        return cosInter(d, -c, -c / 2, 0.0f, a);
    if (d < 0)
        return cosInter(d, -c / 2, 0.0f, a, 0.0f);
    if (d < c / 2)
        return cosInter(d, 0.0f, c / 2, 0.0f, -a);
    return cosInter(d, c / 2, c, -a, 0.0f);
}

void TreeView::updateDragPosition(double yPos)
{
    for (QQuickItem* row : childItems()) {
        if (row->implicitHeight() == 0)
            continue;
        const auto d = static_cast<float>(yPos - centreOf(*row));
        const auto c = static_cast<float>(row->implicitHeight() + mSpacing);
        const float offset = dragOffset(d, c, mSpacing);
        // The size of the shift becomes the stacking order, so the row pushed furthest is drawn
        // over its neighbours.
        row->setProperty("z", std::abs(offset));
        row->setProperty("offsetY", offset);
    }
}

void TreeView::resetOffsets()
{
    for (QQuickItem* row : childItems())
        row->setProperty("offsetY", 0.0);
}

void TreeView::paint(QPainter* painter)
{
    if (mDropRect.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->fillRect(mDropRect, Qt::black);
}

} // namespace tarn::app
