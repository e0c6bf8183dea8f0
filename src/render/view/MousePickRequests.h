#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "render/scene/PickResult.h"

class QMouseEvent;
class QPointF;

namespace tarn::_3d {

// The centre of the pixel that holds an item position (y down, pixel i spanning [i, i + 1)), in
// pick coordinates: x to the right, y up from the item's bottom edge.
glm::vec2 pickPoint(const QPointF& position, double itemHeight);

// Pick requests from Qt input of an item `itemHeight` pixels high: y counts upwards from the item's
// bottom edge, as the pick images have it. Every request, whatever its kind, stands for the pixel
// under the cursor and carries that pixel's centre (pickPoint), so that a press picks what a hover
// at the same place showed, and both what the picture shows there.
//
// A mouse event: its button (left 1, middle 2, right 4, back 8, forward 16, all -1); an event
// without a button of its own (a move) takes the held buttons, tested left, right, middle, back,
// forward; none gives 0.
PickRequest<float> makePickRequest(const QMouseEvent& event, MouseBehavior behavior, double itemHeight);

// A hover enter, leave or move: button 0.
PickRequest<float> makeHoverPickRequest(const QPointF& position, MouseBehavior behavior, double itemHeight);

// A wheel turn: button 2 whatever is held, the vertical angle delta in eighths of a degree.
PickRequest<float> makeWheelPickRequest(const QPointF& position, int angleDeltaY, double itemHeight);

// Appends the request to the requests waiting for an answer. Only where the pointer is now matters
// to hovering: a hover move replaces a hover move waiting last, so that moving never leaves picks to
// catch up on; any other request keeps its place, and the hover moves before it stay in order.
void queuePickRequest(std::vector<PickRequest<float>>& queue, const PickRequest<float>& request);

} // namespace tarn::_3d
