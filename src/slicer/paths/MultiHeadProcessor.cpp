/*
 * Turns the record of which heads print which height ranges into a list of head changes, and joins
 * like areas that several heads share. Fill tasks feed the record through insertHeadChange; after
 * them, processLayers thins it out and walks the layers from the lowest up, asking the callback
 * for each area's head. An area reported as multi-head then absorbs the similar areas behind it in
 * the same list. The mutex guards recording and copying the record; the other methods use it
 * without the lock.
 */
#include "slicer/paths/MultiHeadProcessor.h"

#include <algorithm>

#include "core/Assert.h"
#include "geometry/HeadId.h"
#include "slicer/driver/Area.h"
#include "slicer/driver/Generations.h"
#include "slicer/driver/Layer.h"

namespace tarn::slicer {

// Entries of one range stay sorted by head and hold no head twice. A None call parks its range,
// and the next real head is filed under that range instead of its own; a second None before that
// replaces the first.
template <typename T>
void MultiHeadProcessor<T>::insertHeadChange(const HeightRange<T>& range, int head)
{
    if (head == HeadId::MultiHead)
        return;
    std::lock_guard lock(mMutex);
    if (head == HeadId::None) {
        mPendingRange = range;
        return;
    }
    HeightRange<T> key = range;
    if (mPendingRange.isValid()) {
        key = mPendingRange;
        mPendingRange = HeightRange<T>();
    }
    const auto [first, last] = mHeadChanges.equal_range(key);
    auto at = last;
    for (auto it = first; it != last; ++it) {
        if (it->second == head)
            return;
        if (it->second > head) {
            at = it;
            break;
        }
    }
    // With heads 0 and 2 stored, head 1 gets the hint at 2 and lands between them.
    mHeadChanges.emplace_hint(at, key, head);
}

template <typename T>
typename MultiHeadProcessor<T>::HeadChanges MultiHeadProcessor<T>::headChanges() const
{
    std::lock_guard lock(mMutex);
    return mHeadChanges;
}

template <typename T>
DynamicArray<int> MultiHeadProcessor<T>::getHeadsAt(const HeightRange<T>& range) const
{
    DynamicArray<int> heads;
    const auto [first, last] = mHeadChanges.equal_range(range);
    for (auto it = first; it != last; ++it)
        heads.push_back(it->second);
    return heads;
}

// Drops a range printed by one head when the range before it was printed by that same head alone.
// Heads {1}, {1}, {1, 2}, {1} become {1}, {1, 2}, {1}: the last stays because its predecessor has
// two heads.
template <typename T>
void MultiHeadProcessor<T>::filterOutRealHeadChanges()
{
    DynamicArray<int> previous;
    for (auto it = mHeadChanges.begin(); it != mHeadChanges.end();) {
        const auto last = mHeadChanges.upper_bound(it->first);
        DynamicArray<int> heads;
        for (auto k = it; k != last; ++k)
            heads.push_back(k->second);
        if (heads.empty())
            reportAssertion("heads.size() > 0", "No heads in layer after collecting heads from layer, this should never happen");
        const bool repeated = heads.size() == 1 && previous.size() == 1 && previous[0] == heads[0];
        previous = heads;
        it = repeated ? mHeadChanges.erase(it, last) : last;
    }
}

template <typename T>
void MultiHeadProcessor<T>::processLayers(Layers& layers, const AreaCallback& callback)
{
    filterOutRealHeadChanges();
    int index = 0;
    for (auto& [top, layer] : layers) {
        std::size_t position = 0;
        // Folding erases entries behind position, so the size is read afresh on each pass, and a
        // folded area never reaches the callback.
        while (position < layer.areas.size()) {
            Area<T>* area = layer.areas[position];
            if (area != nullptr && callback(layer, index, *area) == HeadId::MultiHead)
                foldSimilarAreas(layer, position);
            ++position;
        }
        ++index;
    }
}

// A multi-head area stays on its layer, at the height the layer prints at: joining it with the
// like area of the layer above, or moving the boundary between them, would print it at a height
// of its own (or take the whole layer, its other areas too, into the layer above), so that a
// layer marker would hold lines of two heights.
template <typename T>
void MultiHeadProcessor<T>::foldSimilarAreas(OptimizationLayer& layer, std::size_t position)
{
    auto& areas = layer.areas;
    Area<T>* a = areas[position];
    auto* owner = a->parent();
    // After an erase k stays put, because the next area slides into its place.
    for (std::size_t k = position + 1; k < areas.size();) {
        Area<T>* b = areas[k];
        if (b == nullptr || !similarAreas(*b, *a)) {
            ++k;
            continue;
        }
        // The merged area covers B's material: the lower bottom and the higher top of both.
        a->thickness.bottom = std::min(a->thickness.bottom, b->thickness.bottom);
        a->thickness.top = std::max(a->thickness.top, b->thickness.top);
        if (owner != nullptr) {
            owner->thickness.bottom = std::min(owner->thickness.bottom, b->thickness.bottom);
            owner->thickness.top = std::max(owner->thickness.top, b->thickness.top);
        }
        areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(k));
    }
}

// Thickness is not compared, so areas of different heights can match. A missing layer or parent on
// either side means no match.
template <typename T>
bool MultiHeadProcessor<T>::similarAreas(const Area<T>& a, const Area<T>& b) const
{
    const Layer<T>* layerA = a.layer();
    const Layer<T>* layerB = b.layer();
    const auto* ownerA = a.parent();
    const auto* ownerB = b.parent();
    if (layerA == nullptr || layerB == nullptr || ownerA == nullptr || ownerB == nullptr)
        return false;
    return layerA->id().objectRole() == layerB->id().objectRole() && ownerA->polyId.typeIndex() == ownerB->polyId.typeIndex()
           && ownerA->polyId.role() == ownerB->polyId.role() && a.generationValue() == b.generationValue();
}

template class MultiHeadProcessor<float>;

} // namespace tarn::slicer
