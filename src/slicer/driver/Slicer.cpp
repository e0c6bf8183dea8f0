/*
 * Moves the slicer state to a given layer and instantiates the slicer templates for the float FDM
 * printer.
 */
#include "slicer/driver/Slicer.h"

#include "slicer/driver/Layer.h"

namespace tarn::slicer {

template <typename Printer>
bool Slicer<Printer>::emitChangeLayer(const Layer<float>& layer)
{
    if (mState.layerIndex == layer.index() && mState.layerThickness == layer.thickness() && mState.seqId == layer.id())
        return false;
    mState.layerIndex = layer.index();
    mState.layerThickness = layer.thickness();
    mState.seqId = layer.id();
    // Fired once, after all three fields are stored, so no listener sees a mix of two layers.
    fire(mLayerChanged);
    return true;
}

template class SlicerEventArg<FdmPrinter<float>>;
template class Slicer<FdmPrinter<float>>;

} // namespace tarn::slicer
