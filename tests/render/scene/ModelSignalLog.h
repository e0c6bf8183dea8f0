/*
 * Turns the signals of watched models into text lines that a test can compare as one ordered list.
 * watch() names a model and connects a handler for each signal of interest; the handlers append to
 * one shared list, and take() hands that list over and starts a new one. The log does not
 * disconnect itself, so it must outlive the models it watches, or at least their last signal.
 */
#pragma once

#include <map>
#include <string>
#include <vector>

#include "render/scene/Model.h"
#include "render/scene/animations/Animation.h"

namespace tarn::test {

// Records the signals of a set of models, each line naming the model and the signal.
class SignalLog {
public:
    using Model = _3d::Model<float>;

    // Signals sent before this call are lost, so tests do their setup first and watch afterwards.
    void watch(Model& model, const std::string& name)
    {
        // The key is the address and is not erased when the model dies, so a later model at the
        // same address would show the old name until it is watched itself.
        mNames[&model] = name;
        model.childAttached.connect<&SignalLog::onChildAttached>(this);
        model.childDetached.connect<&SignalLog::onChildDetached>(this);
        model.parentChanged.connect<&SignalLog::onParentChanged>(this);
        model.absoluteTransformChanged.connect<&SignalLog::onAbsoluteTransform>(this);
        model.absoluteVisibleChanged.connect<&SignalLog::onAbsoluteVisible>(this);
        model.transformChanged.connect<&SignalLog::onTransform>(this);
        model.boundsChanged.connect<&SignalLog::onBounds>(this);
        model.deleted.connect<&SignalLog::onDeleted>(this);
        model.visibleChanged.connect<&SignalLog::onVisible>(this);
        model.meshChanged.connect<&SignalLog::onMesh>(this);
        model.textureChanged.connect<&SignalLog::onTexture>(this);
        model.techniqueChanged.connect<&SignalLog::onTechnique>(this);
        model.techniqueParamsChanged.connect<&SignalLog::onTechniqueParams>(this);
        model.animationChanged.connect<&SignalLog::onAnimation>(this);
    }
    std::vector<std::string> take()
    {
        auto lines = std::move(mLines);
        // A moved-from vector has no guaranteed content, so it is cleared before the next signals
        // are added.
        mLines.clear();
        return lines;
    }
    std::string name(Model* model) const
    {
        auto found = mNames.find(model);
        // Null and unknown get different texts: "C1.parentChanged P null" is a detach,
        // "C1.parentChanged P ?" a move to a model without a name.
        return model == nullptr ? "null" : found == mNames.end() ? "?" : found->second;
    }

    void onChildAttached(Model* model, Model* child)
    {
        mLines.push_back(name(model) + ".childAttached " + name(child));
    }
    void onChildDetached(Model* model, Model* child)
    {
        mLines.push_back(name(model) + ".childDetached " + name(child));
    }
    // The old parent is written before the new one: "M.parentChanged A B" is a move from A to B.
    void onParentChanged(Model* model, Model* from, Model* to)
    {
        mLines.push_back(name(model) + ".parentChanged " + name(from) + " " + name(to));
    }
    void onAbsoluteTransform(Model* model) { mLines.push_back(name(model) + ".absTransform"); }
    void onAbsoluteVisible(Model* model) { mLines.push_back(name(model) + ".absVisible"); }
    void onTransform(Model* model) { mLines.push_back(name(model) + ".transform"); }
    void onBounds(Model* model) { mLines.push_back(name(model) + ".bounds"); }
    // Only the address is used, as a key, so the line can be written while the model is being
    // destroyed.
    void onDeleted(Model* model) { mLines.push_back(name(model) + ".deleted"); }
    void onVisible(Model* model) { mLines.push_back(name(model) + ".visible"); }
    void onMesh(Model* model) { mLines.push_back(name(model) + ".mesh"); }
    void onTexture(Model* model) { mLines.push_back(name(model) + ".texture"); }
    void onTechnique(Model* model) { mLines.push_back(name(model) + ".technique"); }
    void onTechniqueParams(Model* model) { mLines.push_back(name(model) + ".techniqueParams"); }
    // The animation is left out, so a line does not tell setting one from clearing it.
    void onAnimation(Model* model, _3d::Animation*) { mLines.push_back(name(model) + ".animation"); }

private:
    std::map<Model*, std::string> mNames;
    std::vector<std::string> mLines;
};

} // namespace tarn::test
