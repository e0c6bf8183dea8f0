#pragma once

#include "render/scene/PickResult.h"

class QMouseEvent;
class QPointF;

namespace tarn::_3d {

// Pick requests from Qt input of an item `itemHeight` pixels high: y counts upwards from the item's
// bottom edge, as the pick images have it.
//
// A mouse event: its button (left 1, middle 2, right 4, back 8, forward 16, all -1); an event
// without a button of its own (a move) takes the held buttons, tested left, right, middle, back,
// forward; none gives 0. The position is rounded to whole pixels (halves up).
PickRequest<float> makePickRequest(const QMouseEvent& event, MouseBehavior behavior, double itemHeight);

// A hover enter, leave or move: button 0, the position unrounded.
PickRequest<float> makeHoverPickRequest(const QPointF& position, MouseBehavior behavior, double itemHeight);

// A wheel turn: button 2 whatever is held, the unrounded position, the vertical angle delta in
// eighths of a degree.
PickRequest<float> makeWheelPickRequest(const QPointF& position, int angleDeltaY, double itemHeight);

} // namespace tarn::_3d
