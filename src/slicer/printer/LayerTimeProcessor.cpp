/*
 * Times a node of commands by replaying it on this object's own heads and, when it is too quick,
 * scales the node's feed rates by measured over required time.
 */
#include "slicer/printer/LayerTimeProcessor.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "slicer/parameters/SlicerParameters.h"
#include "slicer/printer/FeedRates.h"

namespace tarn::slicer {

template <typename T>
void LayerTimeProcessor<T>::processIslandCommands(PrinterCommands* commands, const SlicerParameters<float>& parameters)
{
    process(commands, parameters.islandParameters.minimumTime, parameters.islandParameters.minimumSpeed);
}

template <typename T>
void LayerTimeProcessor<T>::processLayerCommands(PrinterCommands* commands, const SlicerParameters<float>& parameters)
{
    process(commands, parameters.layerParams.minimumTime, parameters.layerParams.minimumSpeed);
}

template <typename T>
void LayerTimeProcessor<T>::process(PrinterCommands* commands, T minimumTime, T minimumSpeed)
{
    if (commands == nullptr)
        return;
    // Position and feed rate stay, but the sums must go before the replay, or totalTime would add
    // the time of earlier nodes to this one.
    for (HeadState<T>* head : this->heads()) {
        if (auto* statistics = dynamic_cast<PerHeadGCodeStatistics<T>*>(head))
            statistics->clearSums();
    }
    commands->applyOn(*this);
    const T time = static_cast<T>(this->totalTime(MoveKind::Total));
    // A minimum of 0 switches the slowdown off, and a node without any time is left alone. 6 s
    // against a minimum of 10 s gives the factor 0.6 below.
    if (!(minimumTime > T(0) && time > T(0) && time < minimumTime))
        return;
    const T minimumFeed = speedToFeed(minimumSpeed);
    commands->scaleFeedrate(time / minimumTime, minimumFeed, true);
}

template class LayerTimeProcessor<float>;

} // namespace tarn::slicer
