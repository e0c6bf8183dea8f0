#pragma once

#include <vector>

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace tarn::app {

// Where a panel that belongs to a point of the 3D view (the head's panel beside the head) stands:
// inside `room` and `gap` away from every panel of `panels`. Of those places it takes the one that
// covers the least of `keepClear` (the print's outline, grown by `gap`; nothing where it is empty)
// and of the square `nearest` round the point, and of these the one whose nearest corner lies
// nearest the point; first among equals is the usual place, `nearest` right of and above the point
// (left of it or below it where the room cuts the panel off there), then the other three corners
// at 45 degrees. An empty rectangle where the room holds no such place.
QRectF placePanelBesidePoint(const QPointF& point, const QSizeF& size, const QRectF& room,
                             const std::vector<QRectF>& panels, const QRectF& keepClear, qreal nearest, qreal gap);

// The corner of the rectangle nearest the point.
QPointF nearestCorner(const QRectF& rect, const QPointF& point);

} // namespace tarn::app
