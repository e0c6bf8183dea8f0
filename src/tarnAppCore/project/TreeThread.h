#pragma once

namespace tarn::app {

// The project tree belongs to the GUI thread (the thread of the Qt application object). A mutator
// asks this first: on another thread it logs the failed check naming the operation and answers
// false, and the mutator changes nothing. Without an application object every thread counts.
bool onTreeThread(const char* operation);

} // namespace tarn::app
