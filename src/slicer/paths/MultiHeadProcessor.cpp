#include "slicer/paths/MultiHeadProcessor.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "core/Assert.h"
#include "geometry/HeadId.h"
#include "slicer/driver/Area.h"
#include "slicer/driver/Generations.h"
#include "slicer/driver/Layer.h"

namespace tarn::slicer {

namespace {

} // namespace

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
    int index = static_cast<int>(layers.size()) - 1;
    for (auto it = layers.rbegin(); it != layers.rend(); --index) {
        mCurrentLayer = &it->second;
        mNextLayer = it == layers.rbegin() ? nullptr : &std::prev(it)->second;
        bool merge = false;
        std::size_t position = 0;
        while (position < mCurrentLayer->areas.size()) {
            Area<T>* area = mCurrentLayer->areas[position];
            const int head = area != nullptr ? callback(*mCurrentLayer, index, *area, mMinLayerThickness, mMaxLayerThickness)
                                             : HeadId::None;
            if (head == HeadId::MultiHead)
                merge = processArea(position) || merge;
            else
                ++position;
        }
        if (merge && mNextLayer != nullptr) {
            mNextLayer->mergeWith(*mCurrentLayer);
            // Erasing through a reverse iterator: the element before the base.
            it = std::make_reverse_iterator(layers.erase(std::next(it).base()));
        } else {
            ++it;
        }
    }
    mCurrentLayer = nullptr;
    mNextLayer = nullptr;
}

template <typename T>
bool MultiHeadProcessor<T>::processArea(std::size_t& position)
{
    auto& areas = mCurrentLayer->areas;
    Area<T>* a = areas[position];
    auto* owner = a->parent();
    // Fold the similar areas of this layer into A.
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
    const DynamicArray<int> heads = getHeadsAt(mCurrentLayer->thickness);
    Area<T>* c = nullptr;
    std::size_t cPosition = 0;
    if (mNextLayer != nullptr) {
        for (std::size_t k = 0; k < mNextLayer->areas.size(); ++k) {
            if (mNextLayer->areas[k] != nullptr && similarAreas(*mNextLayer->areas[k], *a)) {
                c = mNextLayer->areas[k];
                cPosition = k;
                break;
            }
        }
    }
    ++position;
    if (c == nullptr)
        return false;
    const T lo = std::min(a->thickness.bottom, c->thickness.top);
    const T hi = std::max(a->thickness.bottom, c->thickness.top);
    const auto setTop = [](Area<T>* area, T top) {
        area->thickness.top = top;
        if (auto* generations = area->parent())
            generations->thickness.top = top;
    };
    if (heads.empty() && mMaxLayerThickness > hi - lo) {
        a->thickness = HeightRange<T>(lo, hi);
        if (owner != nullptr)
            owner->thickness = HeightRange<T>(lo, hi);
        mNextLayer->areas.erase(mNextLayer->areas.begin() + static_cast<std::ptrdiff_t>(cPosition));
        return true;
    }
    if (heads.size() == 1 && mMinLayerThickness > std::abs(c->thickness.top - a->thickness.top) && mMaxLayerThickness > hi - lo) {
        setTop(a, c->thickness.top);
        mNextLayer->areas.erase(mNextLayer->areas.begin() + static_cast<std::ptrdiff_t>(cPosition));
        return true;
    }
    // Balance: move the boundary between A and C.
    const T min = mMinLayerThickness;
    const T max = mMaxLayerThickness;
    const auto restBelowMin = [&](T s) { return s <= hi && hi - s < min; };
    T s;
    if (max > a->thickness.top - a->thickness.bottom) {
        s = a->thickness.bottom + max;
        if (restBelowMin(s))
            s = a->thickness.bottom + (max + min) * T(0.5);
        if (restBelowMin(s))
            s = a->thickness.bottom + min;
    } else {
        s = a->thickness.top;
    }
    if (restBelowMin(s))
        s = (a->thickness.top + c->thickness.bottom) * T(0.5);
    c->thickness = HeightRange<T>(s, hi);
    if (auto* generations = c->parent())
        generations->thickness = HeightRange<T>(s, hi);
    setTop(a, s);
    return false;
}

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
