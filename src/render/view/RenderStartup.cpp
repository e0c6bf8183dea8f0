/*
 * Checks OpenGL at startup: an unusable context throws, while a GL error is only logged.
 */
#include "render/view/RenderStartup.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <spdlog/spdlog.h>

#include "render/scene/ecs/RenderComponents.h"

namespace tarn::_3d {

void checkRenderContext(const QOpenGLContext* context)
{
    if (!context)
        throw RenderError("OpenGL functions cannot be loaded!");
    const QSurfaceFormat format = context->format();
    const bool core = format.profile() == QSurfaceFormat::CoreProfile;
    // Pairs compare the major number first, so 3.3 fails and 4.0 passes; a compatibility profile
    // is refused at any version.
    if (!core || format.version() < qMakePair(4, 0))
        throw RenderError("OpenGL functions cannot be loaded!");
}

void logGlErrorAfter(const char* step)
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!context)
        return;
    // Reading the error also clears it, so a later step doesn't report it again.
    const unsigned error = context->functions()->glGetError();
    if (error != 0)
        spdlog::error("Assertion failed [(error = GL::glGetError()) == GL_NO_ERROR] : OpenGL error #{} during "
                      "initialization! ({})",
                      error, step);
}

} // namespace tarn::_3d
