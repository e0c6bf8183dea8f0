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
// real head changes, and merges the like multi-head areas of each layer into one, which the heads
// then share; every area stays on its own layer. insertHeadChange may be called from the fill
// tasks (it locks); everything else runs on the slicing thread after them.
template <typename T>
class MultiHeadProcessor {
public:
    using Layers = std::map<T, OptimizationLayer>;
    // (layer, layer index from the lowest, area) -> the area's head; raises the area's events.
    using AreaCallback = std::function<int(OptimizationLayer&, int, Area<T>&)>;
    using HeadChanges = std::multimap<HeightRange<T>, int, HeightRangeOrder<T>>;

    void insertHeadChange(const HeightRange<T>& range, int head);
    HeadChanges headChanges() const;
    DynamicArray<int> getHeadsAt(const HeightRange<T>& range) const;
    void filterOutRealHeadChanges();
    // Reduces the record, then merges into each multi-head area the like areas that follow it in
    // its layer's list (same role, area type and generation).
    void processLayers(Layers& layers, const AreaCallback& callback);
    bool similarAreas(const Area<T>& a, const Area<T>& b) const;

private:
    mutable std::mutex mMutex;
    HeadChanges mHeadChanges;
    HeightRange<T> mPendingRange;

    void foldSimilarAreas(OptimizationLayer& layer, std::size_t position);
};

extern template class MultiHeadProcessor<float>;

} // namespace tarn::slicer
