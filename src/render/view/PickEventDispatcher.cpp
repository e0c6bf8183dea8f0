/*
 * Turns answered picks into handler signals that climb from the picked model through its parents
 * to the scene handler and the camera handler. fire() copies request and result into one event and
 * chooses the signal by behaviour; hoverMove() compares the picked model with the remembered one
 * to make enter and leave. The press point, the drag flag and the hovered model live on between
 * calls, so answers must be fired in the order of the input.
 */
#include "render/view/PickEventDispatcher.h"

#include <cmath>

#include "render/scene/Model.h"

namespace tarn::_3d {

PickEventDispatcher::PickEventDispatcher(PickHandler<float>& sceneHandler, PickHandler<float>& cameraHandler)
    : mSceneHandler(sceneHandler), mCameraHandler(cameraHandler)
{
}

void PickEventDispatcher::forgetHoverModel(const Model<float>* model)
{
    if (mHoverModel == model) {
        mHoverModel = nullptr;
        mHoverResult = PickResult<float>();
    }
}

void PickEventDispatcher::bubble(EventSignal signal, Model<float>* from, PickEvent<float>& event)
{
    for (Model<float>* model = from; model; model = model->parent()) {
        (model->pickHandler().*signal)(event);
        if (event.accepted)
            return;
    }
    (mSceneHandler.*signal)(event);
    if (event.accepted)
        return;
    (mCameraHandler.*signal)(event);
}

// Notices carry no event and so cannot be accepted: the model, its ancestors and both view
// handlers are told in turn.
void PickEventDispatcher::notifyAll(NoticeSignal signal, Model<float>* from)
{
    for (Model<float>* model = from; model; model = model->parent())
        (model->pickHandler().*signal)();
    (mSceneHandler.*signal)();
    (mCameraHandler.*signal)();
}

void PickEventDispatcher::fire(const PickEventCommand& command, const Registered& registered)
{
    Model<float>* model = command.result.model;
    // An answer for a removed model is dropped whole, leaving press point, drag flag and hover as
    // they were. A null model is empty space and goes straight to the scene handler.
    if (model && !registered(model))
        return;

    PickEvent<float> event;
    event.behavior = command.request.behavior;
    event.button = command.request.button;
    event.x = command.request.x;
    event.y = command.request.y;
    event.wheelDelta = command.request.wheelDelta;
    event.result = command.result;

    switch (command.request.behavior) {
    case MouseBehavior::Press:
        bubble(&PickHandler<float>::mousePress, model, event);
        mDragging = false;
        mPressX = event.x;
        mPressY = event.y;
        break;
    case MouseBehavior::Release:
        bubble(&PickHandler<float>::mouseRelease, model, event);
        // The same event goes out again as the click; left accepted by the release, it would stop
        // after the first handler.
        event.accepted = false;
        if (!mDragging)
            bubble(&PickHandler<float>::mouseClick, model, event);
        mDragging = false;
        break;
    case MouseBehavior::DoubleClick:
        bubble(&PickHandler<float>::mouseDoubleClick, model, event);
        break;
    case MouseBehavior::HoverEnter:
        notifyAll(&PickHandler<float>::mouseEnter, model);
        break;
    case MouseBehavior::HoverLeave:
        // The pointer left the view: the model under it is left too, so that nothing stays lit
        // and coming back onto it enters it again.
        if (mHoverModel && registered(mHoverModel)) {
            PickEvent<float> leave = event;
            leave.result = mHoverResult;
            bubble(&PickHandler<float>::mouseHoverLeave, mHoverModel, leave);
        }
        mHoverModel = nullptr;
        mHoverResult = PickResult<float>();
        notifyAll(&PickHandler<float>::mouseLeave, model);
        break;
    case MouseBehavior::HoverMove:
        hoverMove(event, command, registered);
        break;
    case MouseBehavior::Move: {
        // With a threshold of 2, a move of exactly 2 pixels is swallowed and one of 3 starts the
        // drag. From then on moves go out even back near the press point.
        const float distance = std::hypot(event.x - mPressX, event.y - mPressY);
        if (!mDragging && !(distance > mMoveThreshold))
            break;
        bubble(&PickHandler<float>::mouseMove, model, event);
        mDragging = true;
        break;
    }
    case MouseBehavior::Wheel:
        bubble(&PickHandler<float>::mouseWheel, model, event);
        break;
    }
}

void PickEventDispatcher::hoverMove(PickEvent<float>& event, const PickEventCommand& command, const Registered& registered)
{
    Model<float>* model = command.result.model;
    if (model != mHoverModel) {
        // Enter and leave each get a copy, so that accepting one of them does not stop the hover
        // move sent below.
        PickEvent<float> enter = event;
        bubble(&PickHandler<float>::mouseHoverEnter, model, enter);
        if (mHoverModel && registered(mHoverModel)) {
            PickEvent<float> leave = event;
            leave.result = mHoverResult;
            leave.accepted = false;
            bubble(&PickHandler<float>::mouseHoverLeave, mHoverModel, leave);
        }
    }
    mHoverModel = model;
    mHoverResult = command.result;
    bubble(&PickHandler<float>::mouseHoverMove, model, event);
}

} // namespace tarn::_3d
