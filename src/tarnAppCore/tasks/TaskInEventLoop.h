#pragma once

#include <functional>

namespace tarn::app {

template <typename Result>
class AsyncTask;

// Starts the task with the work and turns the calling thread's event loop until the work is
// through, as a modal popup does: the window keeps drawing and the task's popup follows it while
// the work runs on the task's worker. The task ends finished, or failed with the text of the
// work's exception, which is thrown here once the loop is left. GUI thread; the work's data is the
// caller's, untouched by it until this returns.
void runTurningEventLoop(AsyncTask<void>& task, const std::function<void()>& work);

} // namespace tarn::app
