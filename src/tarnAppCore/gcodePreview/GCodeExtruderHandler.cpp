#include "tarnAppCore/gcodePreview/GCodeExtruderHandler.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "render/scene/AssetManager.h"
#include "render/scene/images/Image.h"
#include "render/scene/meshes/GraphMesh.h"
#include "render/scene/techniques/ModelPasses.h"
#include "render/scene/techniques/ModelTechnique.h"
#include "slicer/machine/FdmPrinter.h"
#include "tarnAppCore/gcodePreview/GCodeExtruderModel.h"
#include "tarnAppCore/project/ProjectedBox.h"

namespace tarn::app {

GCodeExtruderHandler::GCodeExtruderHandler(GCodeExtruderModel& model, _3d::Model<float>& scene)
    : mModel(model),
      mExtruderModel(new _3d::Model<float>(&scene, AssetManager::get<_3d::GraphMesh<float>>(meshAsset),
                                           AssetManager::get<_3d::Image>("MatCap")))
{
    mExtruderModel->setVisible(false);
    if (_3d::ModelTechnique* technique = mExtruderModel->modelTechnique()) {
        technique->setPassEnabled<_3d::ModelPass>(false);
        technique->setPassEnabled<_3d::TransparentModelPass>(true);
        technique->set<_3d::TransparentModelPass>("Color", Any(defaultColor));
    }
    mModel.setShow(false);
    mModel.headIndexChanged.connect<&GCodeExtruderHandler::onPrinterHeadChanged>(this);
}

GCodeExtruderHandler::~GCodeExtruderHandler()
{
    mModel.headIndexChanged.disconnect<&GCodeExtruderHandler::onPrinterHeadChanged>(this);
    setCamera(nullptr);
    clear();
    delete mExtruderModel;
}

void GCodeExtruderHandler::setCamera(_3d::Camera<float>* camera)
{
    if (camera == mCamera)
        return;
    const bool subscribed = mSubscribed;
    unsubscribeFromCamera();
    mCamera = camera;
    if (subscribed)
        subscribeToCamera();
    updatePosition();
}

void GCodeExtruderHandler::setPrinter(const slicer::FdmPrinter<float>& printer)
{
    mHeadColors.clear();
    for (const auto& head : printer.heads)
        mHeadColors.push_back(glm::vec4(glm::vec3(head.filament.color), 0.3f));
    onPrinterHeadChanged(mHeadIndex);
}

void GCodeExtruderHandler::onPrinterHeadChanged(int index)
{
    mHeadIndex = index;
    if (mHeadColors.empty() || index < 0)
        return;
    const std::size_t entry = std::min(static_cast<std::size_t>(index), mHeadColors.size() - 1);
    if (const auto& technique = mExtruderModel->technique())
        technique->params().offer("Color", Any(mHeadColors[entry]));
}

glm::vec4 GCodeExtruderHandler::color() const
{
    if (_3d::ModelTechnique* technique = mExtruderModel->modelTechnique()) {
        const auto& blocks = technique->params().passParams();
        const std::size_t index = _3d::ModelTechnique::passIndex<_3d::TransparentModelPass>();
        if (index < blocks.size() && blocks[index])
            return blocks[index]->get("Color").get<glm::vec4>();
    }
    return defaultColor;
}

void GCodeExtruderHandler::onExtruderPositionChanged(const glm::vec3& position)
{
    if (position == mPosition)
        return;
    mPosition = position;
    updatePosition();
}

void GCodeExtruderHandler::setPrintBox(const AABBox3T<float>& box)
{
    mPrintBox = box;
    updatePosition();
}

QRectF GCodeExtruderHandler::projectedPrintRect(const glm::vec4& viewport) const
{
    if (mCamera == nullptr)
        return {};
    return projectedBoxRect(*mCamera, viewport, mPrintBox);
}

void GCodeExtruderHandler::setVisible(bool visible)
{
    mWanted = visible;
    if (visible) {
        subscribeToCamera();
        updatePosition();
    } else {
        unsubscribeFromCamera();
    }
    mModel.setShow(visible);
    mExtruderModel->setVisible(mShowExtruderModel);
}

void GCodeExtruderHandler::setShowExtruderModel(bool show)
{
    if (show == mShowExtruderModel)
        return;
    mShowExtruderModel = show;
    mExtruderModel->setVisible(show);
}

void GCodeExtruderHandler::subscribeToCamera()
{
    if (mSubscribed || mCamera == nullptr)
        return;
    mCamera->translationChanged.connect<&GCodeExtruderHandler::onCameraChanged>(this);
    mCamera->rotationChanged.connect<&GCodeExtruderHandler::onCameraChanged>(this);
    mCamera->projectionChanged.connect<&GCodeExtruderHandler::onCameraChanged>(this);
    mCamera->viewportChanged.connect<&GCodeExtruderHandler::onCameraChanged>(this);
    mSubscribed = true;
}

void GCodeExtruderHandler::unsubscribeFromCamera()
{
    if (!mSubscribed || mCamera == nullptr) {
        mSubscribed = false;
        return;
    }
    mCamera->translationChanged.disconnect<&GCodeExtruderHandler::onCameraChanged>(this);
    mCamera->rotationChanged.disconnect<&GCodeExtruderHandler::onCameraChanged>(this);
    mCamera->projectionChanged.disconnect<&GCodeExtruderHandler::onCameraChanged>(this);
    mCamera->viewportChanged.disconnect<&GCodeExtruderHandler::onCameraChanged>(this);
    mSubscribed = false;
}

void GCodeExtruderHandler::updatePosition()
{
    if (mExtruderModel->transform().translation() != mPosition) {
        _3d::Transform<float> placement = mExtruderModel->transform();
        placement.setTranslation(mPosition);
        mExtruderModel->setTransform(placement);
    }
    if (mCamera == nullptr) {
        mModel.setVisibleInCamera(false);
        return;
    }
    const glm::vec4 viewport = mCamera->viewportRect().vector();
    const float depth = glm::dot(mPosition - mCamera->position(), mCamera->forward());
    // A camera without a viewport projects nothing: the panel hides rather than show a NaN place.
    const bool inFront = depth > 0.0f && std::isfinite(depth) && viewport.z > 0.0f && viewport.w > 0.0f;
    mModel.setVisibleInCamera(inFront);
    if (!inFront)
        return;
    mModel.setPrintRect(projectedPrintRect(viewport));
    const glm::vec3 window = mCamera->project(mPosition, viewport);
    if (std::isfinite(window.x) && std::isfinite(window.y))
        mModel.setPosition(QPointF(window.x, viewport.w - window.y));
}

void GCodeExtruderHandler::clear()
{
    mPosition = glm::vec3(0.0f);
    mHeadIndex = 0;
    mPrintBox = AABBox3T<float>();
    mModel.setPrintRect(QRectF());
    updatePosition();
    mHeadColors.clear();
    mModel.clear();
}

} // namespace tarn::app
