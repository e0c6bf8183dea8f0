#pragma once

#include <cstddef>

#include "slicer/printer/GCodeStatistics.h"
#include "slicer/printer/PrinterCommands.h"

namespace tarn::slicer {

template <typename T>
struct SlicerParameters;

// Slows down islands and layers that print faster than their minimum time, so that each has time
// to cool before the next one lands on it. It times every node it is given by replaying it on its
// own statistics; its simulated state runs on from one call to the next (only the sums are
// cleared), so the first move of a node is timed from where the previous node ended. Only the
// extruding moves are slowed down, in proportion, never below the minimum speed; travels keep
// their speed.
template <typename T>
class LayerTimeProcessor : public GCodeStatistics<T> {
public:
    LayerTimeProcessor(const FdmPrinter<T>* printer, std::size_t headCount) : GCodeStatistics<T>(printer, headCount) {}

    // Times an island (the node holding its area nodes) against islandParameters' minimum time.
    void processIslandCommands(PrinterCommands* commands, const SlicerParameters<float>& parameters);
    // Times a layer node against layerParams' minimum time.
    void processLayerCommands(PrinterCommands* commands, const SlicerParameters<float>& parameters);
    // Times the node against the minimum time, slowing down to no less than the minimum speed.
    void process(PrinterCommands* commands, T minimumTime, T minimumSpeed);
};

extern template class LayerTimeProcessor<float>;

} // namespace tarn::slicer
