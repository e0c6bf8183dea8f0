/*
 * Turns Qt mouse, hover and wheel input into pick requests and appends them to a list owned by the
 * caller. Each request takes its position from pickPoint, which snaps to a pixel centre and turns
 * y upwards; the wheel request starts as a hover request and then overwrites the button and the
 * delta. No state is kept here.
 */
#include "render/view/MousePickRequests.h"

#include <cmath>

#include <QMouseEvent>

namespace tarn::_3d {

namespace {

std::int32_t pickButtonCode(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 4;
    case Qt::MiddleButton:
        return 2;
    case Qt::BackButton:
        return 8;
    case Qt::ForwardButton:
        return 16;
    case Qt::AllButtons:
        return -1;
    default:
        return 0;
    }
}

std::int32_t heldButtonCode(Qt::MouseButtons held)
{
    for (const auto button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton, Qt::BackButton, Qt::ForwardButton}) {
        if (held.testFlag(button))
            return pickButtonCode(button);
    }
    return 0;
}

} // namespace

glm::vec2 pickPoint(const QPointF& position, double itemHeight)
{
    // Floor, not a cast, so that a position left of the item stays outside it: -0.3 gives column
    // -1. In an item 100 high, (10.7, 3.2) gives column 10 and row 3, so the point (10.5, 96.5).
    const double column = std::floor(position.x());
    const double row = std::floor(position.y());
    return {float(column + 0.5), float(itemHeight - row - 0.5)};
}

PickRequest<float> makePickRequest(const QMouseEvent& event, MouseBehavior behavior, double itemHeight)
{
    PickRequest<float> request;
    request.behavior = behavior;
    request.button = pickButtonCode(event.button());
    if (request.button == 0)
        request.button = heldButtonCode(event.buttons());
    const glm::vec2 point = pickPoint(event.localPos(), itemHeight);
    request.x = point.x;
    request.y = point.y;
    request.wheelDelta = 0;
    return request;
}

PickRequest<float> makeHoverPickRequest(const QPointF& position, MouseBehavior behavior, double itemHeight)
{
    PickRequest<float> request;
    request.behavior = behavior;
    request.button = 0;
    const glm::vec2 point = pickPoint(position, itemHeight);
    request.x = point.x;
    request.y = point.y;
    return request;
}

PickRequest<float> makeWheelPickRequest(const QPointF& position, int angleDeltaY, double itemHeight)
{
    PickRequest<float> request = makeHoverPickRequest(position, MouseBehavior::Wheel, itemHeight);
    request.button = 2;
    request.wheelDelta = angleDeltaY;
    return request;
}

void queuePickRequest(std::vector<PickRequest<float>>& queue, const PickRequest<float>& request)
{
    // Only the last entry is looked at: with move, press, move waiting, a further move replaces
    // the third and leaves the first.
    if (request.behavior == MouseBehavior::HoverMove && !queue.empty() && queue.back().behavior == MouseBehavior::HoverMove) {
        queue.back() = request;
        return;
    }
    queue.push_back(request);
}

} // namespace tarn::_3d
