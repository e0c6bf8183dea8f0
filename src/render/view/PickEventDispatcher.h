#pragma once

#include <functional>

#include "render/scene/PickHandler.h"
#include "render/scene/PickResult.h"

namespace tarn::_3d {

// Turns the answered pick requests of one view into pick events. An event goes to the picked model,
// then up its ancestors until a subscriber accepts it, then to the view's scene-level handler and
// last to the camera handler. It also tells a click from a drag: a move counts once the pointer is
// farther than the threshold from where the press was seen, and a release after that is no click.
// The hovered model is the view's own: two views never share it.
class PickEventDispatcher {
public:
    using Registered = std::function<bool(const Model<float>*)>;

    PickEventDispatcher(PickHandler<float>& sceneHandler, PickHandler<float>& cameraHandler);

    // Fires one answer. Whether a model is still in the view is asked just before the event goes
    // out: an earlier subscriber may have removed it.
    void fire(const PickEventCommand& command, const Registered& registered);

    float moveThreshold() const { return mMoveThreshold; }
    void setMoveThreshold(float pixels) { mMoveThreshold = pixels; }
    bool dragging() const { return mDragging; }
    const Model<float>* hoverModel() const { return mHoverModel; }
    // Forgets the hovered model, so that one removed from the view is not told that it was left.
    void forgetHoverModel(const Model<float>* model);

private:
    using EventSignal = PickHandler<float>::EventSignal PickHandler<float>::*;
    using NoticeSignal = PickHandler<float>::NoticeSignal PickHandler<float>::*;

    void bubble(EventSignal signal, Model<float>* from, PickEvent<float>& event);
    void notifyAll(NoticeSignal signal, Model<float>* from);
    void hoverMove(PickEvent<float>& event, const PickEventCommand& command, const Registered& registered);

    PickHandler<float>& mSceneHandler;
    PickHandler<float>& mCameraHandler;
    Model<float>* mHoverModel = nullptr;
    PickResult<float> mHoverResult;
    bool mDragging = false;
    float mPressX = 0.0f;
    float mPressY = 0.0f;
    float mMoveThreshold = 2.0f;
};

} // namespace tarn::_3d
