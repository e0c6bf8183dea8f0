/*
 * Builds and destroys the framed rectangle marker: two models, each with its own mesh and
 * technique, that take one colour and are switched on and off together.
 */
#include "tarnAppCore/tools/Indicators.h"

#include "core/Any.h"
#include "render/scene/images/Image.h"
#include "render/scene/techniques/GeneralTechnique.h"
#include "render/scene/techniques/LinePasses.h"
#include "render/scene/techniques/ModelPasses.h"

namespace tarn::app {

QuadLineIndicator::QuadLineIndicator(const glm::vec4& color)
    : quadModel(new _3d::Model<float>()), lineModel(new _3d::Model<float>()),
      quadMesh(std::make_shared<_3d::QuadMesh<float>>(1.0f, 1.0f)), lineMesh(std::make_shared<_3d::LineMesh<float>>())
{
    // The mesh starts as a 1 by 1 square; the user of the indicator writes the real size and the
    // line points into the meshes later.
    quadModel->setMesh(quadMesh);
    quadModel->setTexture(AssetManager::get<_3d::Image>("MatCap"), 0);
    auto quadTechnique = std::make_shared<_3d::GeneralTechnique<_3d::TransparentModelPass>>();
    quadTechnique->set<_3d::TransparentModelPass>("Color", Any(color));
    quadModel->setTechnique(quadTechnique);
    quadModel->setVisible(false);

    lineModel->setMesh(lineMesh);
    auto lineTechnique = std::make_shared<_3d::GeneralTechnique<_3d::HUDWideLinePass>>();
    lineTechnique->set<_3d::HUDWideLinePass>("Color", Any(color));
    lineTechnique->set<_3d::HUDWideLinePass>("LineWidth", Any(2.0f));
    lineModel->setTechnique(lineTechnique);
    lineModel->setVisible(false);
}

QuadLineIndicator::~QuadLineIndicator()
{
    // Only the models are raw pointers; the shared mesh pointers are released after this body, so
    // the meshes are still there while the models go.
    delete quadModel;
    delete lineModel;
}

void QuadLineIndicator::setVisible(bool visible)
{
    quadModel->setVisible(visible);
    lineModel->setVisible(visible);
}

} // namespace tarn::app
