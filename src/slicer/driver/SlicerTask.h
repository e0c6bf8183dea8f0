#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <future>
#include <optional>

#include "slicer/driver/Semaphore.h"
#include "slicer/driver/Slicer.h"

namespace tarn::slicer {

template <typename T>
class Layers;

// A complete slicer on which one slice work item at a time runs: its own parameters handler (the
// overrides of the pipeline slicer, cloned and connected to the task), state and live parameters,
// copied from the pipeline slicer when the task is made and, for the state and both parameter
// sets, again whenever the task is handed a new work item. The work item moves the task's state,
// so the overrides matching its layer, area or head apply to the task's parameters only.
//
// The work item runs on one of the semaphore's worker threads (not the slicing thread) under a
// slot of the pipeline's semaphore; the task's future holds its outcome until it is collected
// (wait). Destroying a task waits for a work item still running on it.
template <typename Printer>
class SlicerTask : public Slicer<Printer> {
public:
    using Function = std::function<void(SlicerTask*)>;

    // layers: the pipeline's layer tree (not owned; the pipeline outlives its tasks), which the
    // overrides' layer conditions count layers in; null for a task without a pipeline.
    SlicerTask(const Slicer<Printer>& source, Semaphore& semaphore, const Layers<float>* layers = nullptr);
    ~SlicerTask() override;

    // Copies the source's whole state, its handler's base parameters and its live parameters; the
    // overrides and the saved base parameters stay as they were.
    void takeWorkingState(const Slicer<Printer>& source);
    // Puts the task back at a state taken earlier (layer, area, generation, active head and the
    // rest) and rebuilds the live parameters for it, so that a work item that covers several
    // layers starts each one from the same position, not from where the previous one ended.
    void restoreState(const typename Slicer<Printer>::State& state);
    // Takes a slot of the semaphore (waiting while none is free) and hands the function with this
    // task to the semaphore's workers; the slot is given back when the function returns or throws.
    // A failure to start gives the slot back and propagates.
    void runTask(Function function);
    // Collects the outcome of the last work item, waiting for it; rethrows its failure. Nothing
    // when there is none.
    void wait();
    // No work item, or the last one has ended (its outcome may still be uncollected).
    bool isFree() const;

    // The number of layers of the sequence in the pipeline's layer tree.
    std::optional<std::size_t> layerSequenceLength(const SequenceId& sequence) override;

private:
    std::future<void> mFuture;
    // What the last work item threw, written by its worker before mFuture turns ready and taken
    // (and rethrown) by wait.
    std::exception_ptr mFailure;
    Semaphore& mTaskSemaphore;
    const Layers<float>* mLayers;
};

extern template class SlicerTask<FdmPrinter<float>>;

} // namespace tarn::slicer
