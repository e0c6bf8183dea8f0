#pragma once

#include "render/scene/animations/Animation.h"

namespace tarn::_3d {

template <typename T>
class Model;

// An endless animation bound to one model that, at every step, announces that the parameter
// blocks of the model's technique changed, so that time-dependent patterns keep moving. It stops
// while the model is hidden and returns to its state when the model is shown again; it forgets
// the model when the model is deleted.
template <typename T>
class TechniqueAnimation : public Animation {
public:
    explicit TechniqueAnimation(Model<T>* model);
    // The same model, saved state and visibility, with the same two connections to the model.
    TechniqueAnimation(const TechniqueAnimation& other);
    ~TechniqueAnimation() override;

    Animation* clone() const override { return new TechniqueAnimation(*this); }

    Model<T>* model() const { return mModel; }

    void onModelDeleted(Model<T>* model);
    void onModelAbsoluteVisibleChanged(Model<T>* model);

protected:
    void onStart() override {}
    void onAnimation(double step) override;
    void onStop() override {}

private:
    void follow();

    Model<T>* mModel;
    AnimationState mSavedState = AnimationState::Stopped;
    bool mLastVisible;
};

extern template class TechniqueAnimation<float>;

} // namespace tarn::_3d
