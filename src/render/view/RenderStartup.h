#pragma once

class QOpenGLContext;

namespace tarn::_3d {

class RenderDevice;

// Refuses a context older than OpenGL 4.0 core (or none) with RenderError "OpenGL functions cannot
// be loaded!".
void checkRenderContext(const QOpenGLContext* context);

// Logs a pending GL error of the current context after a start-up step, naming the step.
void logGlErrorAfter(const char* step);

// Builds every technique of the catalogue on the device once, so that a shader that does not
// compile on this driver is logged with its pass and stage at start-up rather than at first use.
void compileEveryPass(RenderDevice* device);

} // namespace tarn::_3d
