#include "render/view/RenderStartup.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <spdlog/spdlog.h>

#include "render/scene/AssetManager.h"
#include "render/scene/ecs/RenderComponents.h"
#include "render/scene/techniques/ModelTechniqueFwd.h"
#include "render/scene/techniques/TechniqueCatalogue.h"

namespace tarn::_3d {

void checkRenderContext(const QOpenGLContext* context)
{
    if (!context)
        throw RenderError("OpenGL functions cannot be loaded!");
    const QSurfaceFormat format = context->format();
    const bool core = format.profile() == QSurfaceFormat::CoreProfile;
    if (!core || format.version() < qMakePair(4, 0))
        throw RenderError("OpenGL functions cannot be loaded!");
}

void logGlErrorAfter(const char* step)
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!context)
        return;
    const unsigned error = context->functions()->glGetError();
    if (error != 0)
        spdlog::error("Assertion failed [(error = GL::glGetError()) == GL_NO_ERROR] : OpenGL error #{} during "
                      "initialization! ({})",
                      error, step);
}

void compileEveryPass(RenderDevice* device)
{
    const std::vector<std::shared_ptr<RenderTechnique>> techniques{
        createModelTechnique(),
        AssetManager::create<PlaneTechnique>(),
        AssetManager::create<EnvironmentTechnique>(),
        projectionTechnique(),
        AssetManager::create<ViewCubeTechnique>(),
        AssetManager::create<TransparentModelTechnique>(),
        AssetManager::create<PivotTechnique>(),
        AssetManager::create<CageTechnique>(),
        AssetManager::create<CutPlaneTechnique>(),
        AssetManager::create<HUDWideLineTechnique>(),
        AssetManager::create<GizmoTechnique>(),
        AssetManager::create<DialerTechnique>(),
        AssetManager::create<ContourTechnique>(),
        createGCodeTechnique(),
        AssetManager::create<GCodeCoverTechnique>(),
        AssetManager::create<BiasedTransparentTechnique>(),
        AssetManager::create<BuildVolumeTechnique>(),
        AssetManager::create<LineTechnique>(),
        AssetManager::create<TransparentImageTechnique>(),
        AssetManager::create<BedTechnique>(),
        AssetManager::create<SurfaceCutTechnique>(),
    };
    for (const auto& technique : techniques)
        technique->init(device);
}

} // namespace tarn::_3d
