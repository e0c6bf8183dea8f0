#pragma once

#include <QRectF>

namespace tarn::app {

// The part of the 3D view's area beside a panel that stands in it: of the rectangles of the area
// right of, below, left of and above the panel, the one whose shorter side is the longest (the
// larger one where two tie), since a framed bed grows with the shorter side of its room. The whole
// area where the panel is empty or lies outside it; an empty rectangle where the panel covers it.
QRectF freeRectBeside(const QRectF& area, const QRectF& covered, qreal gap = 0);

} // namespace tarn::app
