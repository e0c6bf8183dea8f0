/*
 * Marks the model under the pointer by writing a position and radius into its technique
 * parameters. activate() hooks onMouseMove() to the layer's hover and drag signals, and each event
 * passes through brush(), which clears the old model before the new one is written. setRadius()
 * and the deletion signal act on that same remembered model, and deactivate() takes back both
 * hooks and mark.
 */
#include "tarnAppCore/handlers/BrushHandler.h"

#include <utility>

#include <glm/vec4.hpp>

#include "core/Any.h"
#include "render/scene/Model.h"
#include "render/scene/PickResult.h"
#include "render/scene/techniques/RenderTechnique.h"
#include "render/view/GraphicsLayer.h"

namespace tarn::app {

namespace {

void writeBrush(_3d::Model<float>& model, const glm::vec4& position, float radius)
{
    const std::shared_ptr<_3d::RenderTechnique>& technique = model.technique();
    if (!technique)
        return;
    technique->params().offer("BrushPosition", Any(position));
    technique->params().offer("BrushRadius", Any(radius));
}

void clearBrush(_3d::Model<float>& model)
{
    // The parameters are overwritten, not removed, so the zero radius is what stands for no brush.
    writeBrush(model, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f), 0.0f);
}

} // namespace

BrushHandler::BrushHandler(std::function<_3d::GraphicsLayer*()> layer) : mLayer(std::move(layer)) {}

BrushHandler::~BrushHandler()
{
    deactivate();
}

void BrushHandler::activate()
{
    _3d::GraphicsLayer* layer = mLayer ? mLayer() : nullptr;
    if (layer == nullptr || layer == mActiveLayer)
        return;
    mActiveLayer = layer;
    layer->pickHandler().mouseHoverMove.connect<&BrushHandler::onMouseMove>(this);
    layer->pickHandler().mouseMove.connect<&BrushHandler::onMouseMove>(this);
}

void BrushHandler::deactivate()
{
    _3d::GraphicsLayer* layer = mActiveLayer;
    mActiveLayer = nullptr;
    // Only the layer that is still the program's: one that went took its signals with it.
    if (layer != nullptr && mLayer && layer == mLayer()) {
        layer->pickHandler().mouseHoverMove.disconnect<&BrushHandler::onMouseMove>(this);
        layer->pickHandler().mouseMove.disconnect<&BrushHandler::onMouseMove>(this);
    }
    // Runs even when the layer is gone, since the brushed model can outlive it and would keep its
    // last mark.
    brush(nullptr);
}

void BrushHandler::setRadius(float radius)
{
    mRadius = radius;
    // Only the radius is renewed, so the mark changes size in place without waiting for a pointer
    // move.
    if (mBrushedModel != nullptr) {
        const std::shared_ptr<_3d::RenderTechnique>& technique = mBrushedModel->technique();
        if (technique)
            technique->params().offer("BrushRadius", Any(radius));
    }
}

void BrushHandler::brush(_3d::Model<float>* model)
{
    if (model == mBrushedModel)
        return;
    if (mBrushedModel != nullptr) {
        clearBrush(*mBrushedModel);
        mBrushedModel->deleted.disconnect<&BrushHandler::onBrushedModelDeleted>(this);
    }
    mBrushedModel = model;
    if (model != nullptr)
        model->deleted.connect<&BrushHandler::onBrushedModelDeleted>(this);
}

void BrushHandler::onBrushedModelDeleted(_3d::Model<float>* model)
{
    if (model == mBrushedModel)
        mBrushedModel = nullptr;
}

void BrushHandler::onMouseMove(_3d::PickEvent<float>& event)
{
    brush(event.result.model);
    // Written on every move, because brush() returns early while the pointer stays on one model.
    if (mBrushedModel != nullptr)
        writeBrush(*mBrushedModel, glm::vec4(event.result.position, 1.0f), mRadius);
}

} // namespace tarn::app
