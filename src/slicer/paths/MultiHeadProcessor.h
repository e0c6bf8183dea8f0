#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <utility>

#include "core/DynamicArray.h"
#include "slicer/parameters/HeightRange.h"
#include "slicer/paths/OptimizationLayer.h"

namespace tarn::slicer {

template <typename T>
class Area;

// Orders height ranges by top, then bottom (exact comparisons).
template <typename T>
struct HeightRangeOrder {
    bool operator()(const HeightRange<T>& a, const HeightRange<T>& b) const
    {
        return a.top < b.top || (a.top == b.top && a.bottom < b.bottom);
    }
};

// Records which heads print at which layer ranges during the fill stage, reduces the record to the
// real head changes, and reshapes the multi-head areas across layers so that each head's start
// share is laid within the heads' layer thickness limits. insertHeadChange may be called from the
// fill tasks (it locks); everything else runs on the slicing thread after them.
template <typename T>
class MultiHeadProcessor {
public:
    using Layers = std::map<T, OptimizationLayer>;
    // (layer, layer index, area, min thickness, max thickness) -> the area's head; raises the
    // area's events and sets the thickness limits of the area and of the heads at the layer.
    using AreaCallback = std::function<int(OptimizationLayer&, int, Area<T>&, T&, T&)>;
    using HeadChanges = std::multimap<HeightRange<T>, int, HeightRangeOrder<T>>;

    void insertHeadChange(const HeightRange<T>& range, int head);
    HeadChanges headChanges() const;
    DynamicArray<int> getHeadsAt(const HeightRange<T>& range) const;
    void filterOutRealHeadChanges();
    void processLayers(Layers& layers, const AreaCallback& callback);
    // Reshapes the multi-head area at the position (and moves the position on); true when the
    // current layer has to merge into the layer above.
    bool processArea(std::size_t& position);
    bool similarAreas(const Area<T>& a, const Area<T>& b) const;

private:
    mutable std::mutex mMutex;
    HeadChanges mHeadChanges;
    HeightRange<T> mPendingRange;
    OptimizationLayer* mCurrentLayer = nullptr;
    OptimizationLayer* mNextLayer = nullptr;
    T mMinLayerThickness = T(0);
    T mMaxLayerThickness = T(0);
};

extern template class MultiHeadProcessor<float>;

} // namespace tarn::slicer
