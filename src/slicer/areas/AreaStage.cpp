// The area stage of the slicing pipeline.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

#include "core/log.h"
#include "slicer/contours/GenerationAddress.h"
#include "slicer/driver/SlicerImpl.h"

namespace tarn::slicer {

namespace {

// The inner generation that an outer generation's value addresses: the lowest float the first,
// the highest the last, NaN none, any other value exactly that one.
GenerationAddress<float> addressOf(float value)
{
    using Address = GenerationAddress<float>;
    if (std::isnan(value))
        return Address(value, Address::None);
    if (value == std::numeric_limits<float>::lowest())
        return Address(value, Address::Min);
    if (value == std::numeric_limits<float>::max())
        return Address(value, Address::Max);
    return Address(value, Address::Value);
}

// The areas of one layer, on the task's slicer copy.
template <typename Printer>
void generateLayerAreas(Slicer<Printer>& slicer, Layer<float>& layer)
{
    for (ContourGenerations<float>& outer : layer.allContours()) {
        if (outer.polyId.role() != PolyId::OuterContour)
            continue;
        const PolyId areaId(outer.polyId, PolyId::Contour);
        slicer.emitChangeArea(areaId, layer.thickness());
        ContourGenerations<float>* inner = nullptr;
        for (ContourGenerations<float>& candidate : layer.allContours())
            if (candidate.polyId.typeIndex() == outer.polyId.typeIndex()
                && candidate.polyId.role() == PolyId::InnerContour) {
                inner = &candidate;
                break;
            }
        outer.forEachGeneration([&](float value, const Contour<float>& contour) {
            if (!contour.hasUsablePolygon())
                return;
            slicer.emitChangeGeneration(value);
            slicer.emitChangeHead(slicer.actualParameters().segmentParams.head);
            const Contour<float>* innerContour = nullptr;
            if (inner != nullptr && inner->hasGenerations()) {
                try {
                    innerContour = (*inner)[addressOf(value)];
                } catch (const std::logic_error&) {
                    // An area without its inner part would print over the walls: the slice fails,
                    // but the log names what the strategy must mend.
                    log::error("No inner contour for layer {} to {}, polygon type {}, generation {}",
                               layer.thickness().bottom, layer.thickness().top, outer.polyId.typeString(), value);
                    throw;
                }
            }
            const Area<float> area = Area<float>::createFromContours(&contour, innerContour);
            if (area.hasUsablePolygon())
                layer.addArea(area, areaId, value);
        });
    }
}

} // namespace

template <typename Printer>
void SlicerImpl<Printer>::generateAreas()
{
    // A work item makes the areas of a run of consecutive layers, announcing each layer on its own
    // task as the main thread would: a work item costs the main thread a copy of both parameter
    // sets, which the areas of one layer hardly outweigh. Four runs per worker keep the workers
    // evenly busy.
    resetState();
    const LayerMap<float> layers = mLayers.allLayers();
    const float step = layers.empty() ? 0.0f : 1.0f / static_cast<float>(layers.size());
    std::vector<Layer<float>*> ordered;
    ordered.reserve(layers.size());
    for (const auto& entry : layers)
        ordered.push_back(entry.second);
    std::atomic<bool> cutShort{false};
    const std::size_t workers = std::max<std::uint32_t>(1, maxTaskCount());
    const std::size_t runs = std::min(ordered.size(), std::size_t{4} * workers);
    // Every layer starts from the state of the reset, with only its own layer announced.
    const auto start = this->mState;
    for (std::size_t run = 0; run < runs; ++run) {
        const std::size_t begin = run * ordered.size() / runs;
        const std::size_t end = (run + 1) * ordered.size() / runs;
        this->emitChangeLayer(*ordered[begin]);
        addSliceTask([this, &ordered, &cutShort, &start, begin, end, step](Task* task) {
            for (std::size_t i = begin; i < end; ++i) {
                if (mCancelled) {
                    cutShort = true;
                    return;
                }
                if (i != begin)
                    task->restoreState(start);
                task->emitChangeLayer(*ordered[i]);
                generateLayerAreas(*task, *ordered[i]);
                advanceMinorProgress(step);
            }
        });
    }
    waitForSliceTasks();
    // A run stops at a cancel; what it left without areas must not reach the later stages.
    if (cutShort)
        throw SlicerCancelledException();
}

template void SlicerImpl<FdmPrinter<float>>::generateAreas();

} // namespace tarn::slicer
