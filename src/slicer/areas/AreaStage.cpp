// The area stage of the slicing pipeline.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

#include "core/log.h"
#include "slicer/areas/SharedMinuends.h"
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
void generateLayerAreas(Slicer<Printer>& slicer, Layer<float>& layer, SharedMinuends<float>& minuends)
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
            std::shared_ptr<Polygon2D<float>> difference;
            if (innerContour != nullptr && innerContour->hasUsablePolygon())
                difference = minuends.subtract(contour.polygon, *innerContour->polygon);
            const Area<float> area = difference
                                         ? Area<float>::createFromDifference(contour, *innerContour, std::move(difference))
                                         : Area<float>::createFromContours(&contour, innerContour);
            if (area.hasUsablePolygon())
                layer.addArea(area, areaId, value);
        });
    }
}

} // namespace

template <typename Printer>
void SlicerImpl<Printer>::generateAreas()
{
    resetState();
    // The layers at one height subtract their own inner outlines from one shared outer one.
    SharedMinuends<float> minuends;
    runLayersOnWorkers([this, &minuends](Task& task, Layer<float>& layer, float step) {
        generateLayerAreas(task, layer, minuends);
        advanceMinorProgress(step);
    });
}

template void SlicerImpl<FdmPrinter<float>>::generateAreas();

} // namespace tarn::slicer
