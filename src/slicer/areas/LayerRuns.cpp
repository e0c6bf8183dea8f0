/*
 * Runs a work function once per layer on several slice tasks, which draw layer indices from one
 * shared atomic counter. The calling thread waits for all of them and only then reports a
 * cancellation by throwing.
 */
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "slicer/driver/SlicerImpl.h"
#include "slicer/machine/FdmPrinter.h"

namespace tarn::slicer {

template <typename Printer>
void SlicerImpl<Printer>::runLayersOnWorkers(const std::function<void(Task&, Layer<float>&, float)>& work)
{
    const LayerMap<float> layers = mLayers.allLayers();
    // Each layer's equal share of 1, so 4 layers give 0.25; the empty case avoids a division by
    // zero.
    const float step = layers.empty() ? 0.0f : 1.0f / static_cast<float>(layers.size());
    std::vector<Layer<float>*> ordered;
    ordered.reserve(layers.size());
    for (const auto& entry : layers)
        ordered.push_back(entry.second);
    std::atomic<bool> cutShort{false};
    // One work item per worker; each takes the next layer not yet taken, bottom up, so that a
    // worker that met cheap layers takes more of them.
    std::atomic<std::size_t> next{0};
    const std::size_t workers = std::max<std::uint32_t>(1, maxTaskCount());
    const std::size_t items = std::min(ordered.size(), workers);
    const auto start = this->mState;
    for (std::size_t item = 0; item < items; ++item) {
        addSliceTask([this, &ordered, &cutShort, &next, &start, &work, step](Task* task) {
            for (std::size_t i = next.fetch_add(1, std::memory_order_relaxed); i < ordered.size();
                 i = next.fetch_add(1, std::memory_order_relaxed)) {
                if (mCancelled) {
                    cutShort = true;
                    return;
                }
                // A task handles several layers in turn, so each one starts from the same state
                // instead of what the previous layer left.
                task->restoreState(start);
                task->emitChangeLayer(*ordered[i]);
                work(*task, *ordered[i], step);
            }
        });
    }
    // The tasks hold references to locals of this function, so it must not return or throw before
    // they have finished.
    waitForSliceTasks();
    if (cutShort)
        throw SlicerCancelledException();
}

template void SlicerImpl<FdmPrinter<float>>::runLayersOnWorkers(const std::function<void(Task&, Layer<float>&, float)>&);

} // namespace tarn::slicer
