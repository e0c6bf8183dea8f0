#pragma once

namespace tarn {

// Mesa's software rasteriser compiles a machine-code variant of a shader for every state it is
// first drawn with, on the thread that draws, and its optimising passes take most of that time: the
// window's first frames and the first frames of a model waited most of a second for them, during
// which the window answered no click. Without those passes the first frames wait about half as
// long; the code they make runs a little slower where shading bounds a frame (the engine's model
// frames within a few per cent, the G-code preview turned by about a fifth). Asks the rasteriser
// to compile without them unless the user's environment already says how it compiles
// (GALLIVM_PERF, an empty value included). Only Mesa's LLVM-based software drivers read it; a
// hardware driver is not touched. Called before the first OpenGL context is made.
void preferQuickSoftwareShaderCompiles();

} // namespace tarn
