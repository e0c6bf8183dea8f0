#pragma once

#include <vector>

#include <QRectF>

namespace tarn::app {

// Whether every coordinate of the rectangle is a finite number.
bool finiteRect(const QRectF& rect);

// The part of the 3D view's area that the panels standing in it leave free, `gap` away from each:
// of the largest rectangles that touch no panel, the one whose shorter side is the longest (the
// larger one where two tie), since a framed bed or model grows with the shorter side of its room.
// The whole area where no panel lies in it; an empty rectangle where the panels cover it. Empty and
// not finite panels are left out.
QRectF freeRectBeside(const QRectF& area, const std::vector<QRectF>& covered, qreal gap = 0);
// The same beside one panel: of the parts of the area right of, below, left of and above it.
QRectF freeRectBeside(const QRectF& area, const QRectF& covered, qreal gap = 0);

} // namespace tarn::app
