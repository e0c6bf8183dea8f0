#pragma once

class QOpenGLContext;

namespace tarn::_3d {

// Refuses a context older than OpenGL 4.0 core (or none) with RenderError "OpenGL functions cannot
// be loaded!".
void checkRenderContext(const QOpenGLContext* context);

// Logs a pending GL error of the current context after a start-up step, naming the step.
void logGlErrorAfter(const char* step);

} // namespace tarn::_3d
