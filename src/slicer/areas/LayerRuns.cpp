#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "slicer/driver/SlicerImpl.h"
#include "slicer/machine/FdmPrinter.h"

namespace tarn::slicer {

template <typename Printer>
void SlicerImpl<Printer>::runLayersInRuns(const std::function<void(Task&, Layer<float>&, float)>& work)
{
    const LayerMap<float> layers = mLayers.allLayers();
    const float step = layers.empty() ? 0.0f : 1.0f / static_cast<float>(layers.size());
    std::vector<Layer<float>*> ordered;
    ordered.reserve(layers.size());
    for (const auto& entry : layers)
        ordered.push_back(entry.second);
    std::atomic<bool> cutShort{false};
    const std::size_t workers = std::max<std::uint32_t>(1, maxTaskCount());
    const std::size_t runs = std::min(ordered.size(), std::size_t{4} * workers);
    const auto start = this->mState;
    for (std::size_t run = 0; run < runs; ++run) {
        const std::size_t begin = run * ordered.size() / runs;
        const std::size_t end = (run + 1) * ordered.size() / runs;
        this->emitChangeLayer(*ordered[begin]);
        addSliceTask([this, &ordered, &cutShort, &start, &work, begin, end, step](Task* task) {
            for (std::size_t i = begin; i < end; ++i) {
                if (mCancelled) {
                    cutShort = true;
                    return;
                }
                if (i != begin)
                    task->restoreState(start);
                task->emitChangeLayer(*ordered[i]);
                work(*task, *ordered[i], step);
            }
        });
    }
    waitForSliceTasks();
    if (cutShort)
        throw SlicerCancelledException();
}

template void SlicerImpl<FdmPrinter<float>>::runLayersInRuns(const std::function<void(Task&, Layer<float>&, float)>&);

} // namespace tarn::slicer
