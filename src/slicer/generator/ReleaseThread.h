#pragma once

#include "slicer/generator/JobThread.h"

namespace tarn::slicer {

// A thread of its own that lets go of what the printer commands are done with, so that freeing a
// layer's paths and outlines does not hold up the commands of the next layer. The jobs run in the
// order posted; a job that throws is dropped (freeing memory has no outcome to report). finish()
// runs every job posted and ends the thread; the destructor does the same.
class ReleaseThread : public JobThread {
public:
    ReleaseThread() : JobThread(Failures::Drop) {}
};

} // namespace tarn::slicer
