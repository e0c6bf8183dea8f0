#pragma once

namespace tarn {

// Lowers the calling thread's scheduling priority (its nice value to ten) for long work in the
// background: the window's threads (the GUI thread, the render thread and the rasteriser's) then
// come first on few processors, and the work gets what they leave. Threads the caller starts
// afterwards inherit it. Where the system refuses, the thread goes on as it was.
void lowerThisThreadsPriority();

} // namespace tarn
