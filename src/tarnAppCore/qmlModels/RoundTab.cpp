/*
 * Paints a filled tab shape whose whole geometry comes from one radius and the item's size. A new
 * radius travels through its own change signal to the implicit size, and then a repaint is
 * requested.
 */
#include "tarnAppCore/qmlModels/RoundTab.h"

#include <QPainter>
#include <QPainterPath>

namespace tarn::app {

RoundTab::RoundTab(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    connect(this, &RoundTab::radiusChanged, this, &RoundTab::onRadiusChanged);
}

void RoundTab::setColor(const QColor& color)
{
    if (color == mColor)
        return;
    mColor = color;
    Q_EMIT colorChanged();
    update();
}

void RoundTab::setRadius(double radius)
{
    // Two NaN values count as different.
    if (radius == mRadius)
        return;
    mRadius = radius;
    Q_EMIT radiusChanged();
    update();
}

void RoundTab::onRadiusChanged()
{
    updateImplicitSize();
}

void RoundTab::updateImplicitSize()
{
    // Each flare and each rounded corner takes one radius of width, so a radius of 8 gives 32 x
    // 16.
    setImplicitSize(4 * mRadius, 2 * mRadius);
}

void RoundTab::componentComplete()
{
    // Covers a radius that was never set, since no change signal has sized the item then.
    updateImplicitSize();
    QQuickPaintedItem::componentComplete();
}

void RoundTab::paint(QPainter* painter)
{
    const qreal r = mRadius;
    const qreal w = width();
    const qreal h = height();
    painter->setRenderHint(QPainter::Antialiasing, true);
    QPainterPath path(QPointF(0, h));
    // The concave flare of the lower left corner, the rounded top corners, the flare at the right.
    path.arcTo(QRectF(-r, h - 2 * r, 2 * r, 2 * r), 270, 90);
    path.lineTo(r, r);
    path.arcTo(QRectF(r, 0, 2 * r, 2 * r), 180, -90);
    path.lineTo(w - 2 * r, 0);
    // With w = 40 and r = 8 the top edge ends at x = 24 and this arc ends at x = 32, where the
    // right side runs down.
    path.arcTo(QRectF(w - 3 * r, 0, 2 * r, 2 * r), 90, -90);
    path.lineTo(w - r, h - r);
    path.arcTo(QRectF(w - r, h - 2 * r, 2 * r, 2 * r), 180, 90);
    painter->fillPath(path, QBrush(mColor));
}

} // namespace tarn::app
