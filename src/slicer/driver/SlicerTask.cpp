#include "slicer/driver/SlicerTask.h"

#include <chrono>

#include "slicer/driver/LayerTree.h"
#include "slicer/driver/WorkerPool.h"

namespace tarn::slicer {

template <typename Printer>
SlicerTask<Printer>::SlicerTask(const Slicer<Printer>& source, Semaphore& semaphore, const Layers<float>* layers)
    : mTaskSemaphore(semaphore), mLayers(layers)
{
    this->setParams(source.paramsHandler());
    // setParams saves the handler's current base, which holds the overrides of the source's
    // current layer and area; every rebuild on this task must start from the strategy's own base,
    // or a task made at one layer and reused at another keeps the first layer's overrides.
    this->mParamsHandler.setSavedBaseParameters(source.paramsHandler().savedBaseParameters());
    takeWorkingState(source);
}

template <typename Printer>
SlicerTask<Printer>::~SlicerTask()
{
    if (mFuture.valid())
        mFuture.wait();
}

template <typename Printer>
void SlicerTask<Printer>::takeWorkingState(const Slicer<Printer>& source)
{
    this->mState = source.state();
    this->mParamsHandler.resumeWithBaseParameters(source.paramsHandler().baseParameters());
    this->mActualParameters = source.actualParameters();
}

template <typename Printer>
void SlicerTask<Printer>::restoreState(const typename Slicer<Printer>::State& state)
{
    this->mState = state;
    this->fire(this->mLayerChanged);
}

template <typename Printer>
void SlicerTask<Printer>::runTask(Function function)
{
    TaskLimiter limiter(mTaskSemaphore);
    // Workers are started (when the limit grew) before the slot moves into the item, so that a
    // failure to start one gives the slot back here.
    WorkerPool& workers = mTaskSemaphore.workers();
    WorkerPool::Job item([this, work = std::move(function), slot = std::move(limiter)]() mutable {
        // The slot goes back as soon as the work ends, before the future turns ready.
        const TaskLimiter held(std::move(slot));
        // The item may borrow idle workers for a share of its work (shareWork).
        const WorkLenderScope lending(&mTaskSemaphore);
        // The failure is handed over in the task, not in the future's shared state: the worker
        // lets go of that state after the future turns ready, and the last owner of a failure
        // must be the thread that collects it.
        try {
            work(this);
        } catch (...) {
            mFailure = std::current_exception();
        }
    });
    mFuture = item.get_future();
    workers.post(std::move(item));
}

template <typename Printer>
void SlicerTask<Printer>::wait()
{
    if (!mFuture.valid())
        return;
    std::future<void> outcome = std::move(mFuture);
    outcome.get();
    if (mFailure) {
        const std::exception_ptr failure = std::move(mFailure);
        mFailure = nullptr;
        std::rethrow_exception(failure);
    }
}

template <typename Printer>
bool SlicerTask<Printer>::isFree() const
{
    return !mFuture.valid() || mFuture.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

template <typename Printer>
std::optional<std::size_t> SlicerTask<Printer>::layerSequenceLength(const SequenceId& sequence)
{
    if (mLayers == nullptr)
        return Slicer<Printer>::layerSequenceLength(sequence);
    if (const LayerSequence<float>* found = mLayers->findSequence(sequence))
        return found->children().size();
    return std::nullopt;
}

template class SlicerTask<FdmPrinter<float>>;

} // namespace tarn::slicer
