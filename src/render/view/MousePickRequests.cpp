#include "render/view/MousePickRequests.h"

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

PickRequest<float> makePickRequest(const QMouseEvent& event, MouseBehavior behavior, double itemHeight)
{
    PickRequest<float> request;
    request.behavior = behavior;
    request.button = pickButtonCode(event.button());
    if (request.button == 0)
        request.button = heldButtonCode(event.buttons());
    request.x = float(qRound(event.localPos().x()));
    request.y = float(itemHeight - double(qRound(event.localPos().y())));
    request.wheelDelta = 0;
    return request;
}

PickRequest<float> makeHoverPickRequest(const QPointF& position, MouseBehavior behavior, double itemHeight)
{
    PickRequest<float> request;
    request.behavior = behavior;
    request.button = 0;
    request.x = float(position.x());
    request.y = float(itemHeight - position.y());
    return request;
}

PickRequest<float> makeWheelPickRequest(const QPointF& position, int angleDeltaY, double itemHeight)
{
    PickRequest<float> request = makeHoverPickRequest(position, MouseBehavior::Wheel, itemHeight);
    request.button = 2;
    request.wheelDelta = angleDeltaY;
    return request;
}

} // namespace tarn::_3d
