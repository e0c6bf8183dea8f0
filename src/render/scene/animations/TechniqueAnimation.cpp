/*
 * Keeps a model's technique announcing changed parameters at each step, and follows the model
 * through two signal connections. Hiding the model saves the state and stops the animation;
 * showing it restores that state. Once the model is deleted the pointer is null, and the handlers,
 * the step and the destructor check for that.
 */
#include "render/scene/animations/TechniqueAnimation.h"

#include <limits>

#include "render/scene/Model.h"
#include "render/scene/techniques/RenderTechnique.h"

namespace tarn::_3d {

template <typename T>
TechniqueAnimation<T>::TechniqueAnimation(Model<T>* model)
    : mModel(model), mLastVisible(model != nullptr && model->absoluteVisible())
{
    // Infinity makes the animation system call onAnimation at each step without ever finishing it.
    setDuration(std::numeric_limits<double>::infinity());
    follow();
}

template <typename T>
TechniqueAnimation<T>::TechniqueAnimation(const TechniqueAnimation& other)
    : Animation(other), mModel(other.mModel), mSavedState(other.mSavedState), mLastVisible(other.mLastVisible)
{
    follow();
}

template <typename T>
TechniqueAnimation<T>::~TechniqueAnimation()
{
    if (mModel != nullptr) {
        mModel->deleted.template disconnect<&TechniqueAnimation::onModelDeleted>(this);
        mModel->absoluteVisibleChanged.template disconnect<&TechniqueAnimation::onModelAbsoluteVisibleChanged>(this);
    }
}

template <typename T>
void TechniqueAnimation<T>::follow()
{
    if (mModel == nullptr)
        return;
    mModel->deleted.template connect<&TechniqueAnimation::onModelDeleted>(this);
    mModel->absoluteVisibleChanged.template connect<&TechniqueAnimation::onModelAbsoluteVisibleChanged>(this);
}

template <typename T>
void TechniqueAnimation<T>::onAnimation(double)
{
    if (mModel == nullptr) {
        stop();
        return;
    }
    if (const auto& technique = mModel->technique()) {
        TechniqueParams& params = technique->params();
        // No parameter is modified here; the signal alone tells the receivers to treat the block
        // as changed.
        params.changed(&params);
    }
}

template <typename T>
void TechniqueAnimation<T>::onModelDeleted(Model<T>*)
{
    // Stopping comes before the pointer is cleared, so receivers of stateDispatched still find the
    // model through model().
    stop();
    mModel = nullptr;
}

template <typename T>
void TechniqueAnimation<T>::onModelAbsoluteVisibleChanged(Model<T>*)
{
    if (mModel == nullptr)
        return;
    const bool visible = mModel->absoluteVisible();
    // Only a real flip may pass: a second hidden notice would save Stopped over the state to
    // restore.
    if (visible == mLastVisible)
        return;
    mLastVisible = visible;
    if (!visible) {
        mSavedState = state();
        stop();
    } else if (mSavedState != state()) {
        // Restores by setState rather than start(), so an animation hidden while Running goes back
        // to Running, not to Started.
        setState(mSavedState);
    }
}

template class TechniqueAnimation<float>;

} // namespace tarn::_3d
