#pragma once

namespace tarn {

// Mesa's software rasteriser compiles a machine-code variant of a shader for every state it is
// first drawn with, on the thread that draws, and its optimising passes take most of that time: the
// window's first frames and the first frames of a model waited most of a second for them, during
// which the window answered no click. The shaders this program draws are short and bound by their
// texture and memory reads, so they run as fast without those passes (the engine's frames measured
// within a few per cent). Asks the rasteriser to compile without them unless the user's environment
// already says how it compiles (GALLIVM_PERF). Only Mesa's LLVM-based software drivers read it; a
// hardware driver is not touched. Called before the first OpenGL context is made.
void preferQuickSoftwareShaderCompiles();

} // namespace tarn
