#pragma once

#include <vector>

#include <QRectF>
#include <QSizeF>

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

// The free part of freeRectBeside, keeping room for a box of the size `keep` that stands beside
// what is framed there, `gap` away from it and from the panels (the head's panel beside the
// print): the free part itself where the area holds such a box outside it; else the free part less
// a band on the side that leaves the most room and holds the box; the free part where no band does.
// An empty `keep` keeps nothing.
QRectF freeRectKeeping(const QRectF& area, const std::vector<QRectF>& covered, qreal gap, const QSizeF& keep);

// Whether the place lies inside the area (but for rounding) and meets none of the obstacles
// (touching one does not count).
bool isFreePlace(const QRectF& place, const QRectF& area, const std::vector<QRectF>& obstacles);

// The places of a box of that size inside the area that meet none of the obstacles (touching one
// does not count), left to right and top to bottom: those whose left edge lies on the area's left
// edge, on an obstacle's right edge, on the area's or an obstacle's left edge less the width, or at
// one of `lefts`, and whose top edge lies likewise (`tops`). Wherever a box fits, it also fits at
// one of them.
std::vector<QRectF> freePlacesFor(const QSizeF& size, const QRectF& area, const std::vector<QRectF>& obstacles,
                                  const std::vector<qreal>& lefts = {}, const std::vector<qreal>& tops = {});

} // namespace tarn::app
