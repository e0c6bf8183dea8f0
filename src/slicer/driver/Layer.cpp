/*
 * Builds, copies and searches one layer of the layer tree, filing the contours and areas handed to
 * it under their polygon ids. Both add paths first look for a matching entry through the find
 * methods, append one only when none matches, and then store the value as a generation of that
 * entry. Entries point back to their layer, so each place that creates or transfers them sets that
 * link. The neighbour lookups go through the parent sequence and need a layer that is linked to
 * it.
 */
#include "slicer/driver/Layer.h"

#include <utility>

#include "core/Assert.h"
#include "slicer/driver/LayerTree.h"

namespace tarn::slicer {

template <typename T>
Layer<T>::Layer(const Layer& other)
    : LayerTreeChildElement<LayerSequence<T>>(other),
      IterableContainer<Layer<T>, true, true>(other),
      mContours(other.mContours),
      mAreas(other.mAreas),
      mThickness(other.mThickness),
      mId(other.mId),
      mIndex(other.mIndex),
      mPartsKeptApart(other.mPartsKeptApart)
{
    // The parent has to be this copy rather than the source, which may be destroyed earlier.
    for (auto& entry : mContours)
        entry.setParent(this);
    for (auto& entry : mAreas)
        entry.setParent(this);
}

// The tree element base receives the source as an lvalue, so that part is copied; the lists and
// the id are moved.
template <typename T>
Layer<T>::Layer(Layer&& other) noexcept
    : LayerTreeChildElement<LayerSequence<T>>(other),
      IterableContainer<Layer<T>, true, true>(std::move(other)),
      mContours(std::move(other.mContours)),
      mAreas(std::move(other.mAreas)),
      mThickness(other.mThickness),
      mId(std::move(other.mId)),
      mIndex(other.mIndex),
      mPartsKeptApart(other.mPartsKeptApart)
{
    for (auto& entry : mContours)
        entry.setParent(this);
    for (auto& entry : mAreas)
        entry.setParent(this);
}

template <typename T>
void Layer<T>::setParent(LayerSequence<T>* sequence)
{
    LayerTreeChildElement<LayerSequence<T>>::setParent(sequence);
    // Without a sequence, or with one not yet attached, the cached id keeps its former value.
    if (sequence != nullptr && sequence->isAttached())
        mId = sequence->id();
}

namespace {

// The first entry of the list that the test accepts, or null.
template <typename List, typename Accept>
auto* firstEntry(List& entries, Accept&& accept)
{
    for (auto& entry : entries) {
        if (accept(entry.polyId))
            return &entry;
    }
    // The type comes from an unevaluated front(), so an empty list is fine here; the cast gives
    // both returns the same pointer type.
    return static_cast<decltype(&entries.front())>(nullptr);
}

} // namespace

template <typename T>
ContourGenerations<T>* Layer<T>::findContours(const PolyId& polyId)
{
    return firstEntry(mContours, [&](const PolyId& id) {
        // Two ids of one type with different roles get two contour entries, while findAreas would
        // give them a single shared one.
        return id.typeIndex() == polyId.typeIndex() && id.role() == polyId.role();
    });
}

template <typename T>
const ContourGenerations<T>* Layer<T>::findContours(const PolyId& polyId) const
{
    // The search modifies nothing, and the result turns const again on return.
    return const_cast<Layer*>(this)->findContours(polyId);
}

template <typename T>
AreaGenerations<T>* Layer<T>::findAreas(const PolyId& polyId)
{
    return firstEntry(mAreas, [&](const PolyId& id) { return id.typeIndex() == polyId.typeIndex(); });
}

template <typename T>
const AreaGenerations<T>* Layer<T>::findAreas(const PolyId& polyId) const
{
    return const_cast<Layer*>(this)->findAreas(polyId);
}

template <typename T>
void Layer<T>::addContour(const Contour<T>& contour, const PolyId& polyId, const T& generation)
{
    if (ContourGenerations<T>* entry = findContours(polyId)) {
        if (contour.thickness.isValid()) {
            entry->addGeneration(generation, contour);
        } else {
            // The caller's contour is const, so the entry's range goes into a copy.
            Contour<T> ranged(contour);
            ranged.thickness = entry->thickness;
            entry->addGeneration(generation, ranged);
        }
        return;
    }
    auto& entry = mContours.emplace_back(polyId, contour.thickness.isValid() ? contour.thickness : mThickness);
    entry.setParent(this);
    entry.addGeneration(generation, contour);
}

template <typename T>
void Layer<T>::addArea(const Area<T>& area, const PolyId& polyId, const T& generation)
{
    if (AreaGenerations<T>* entry = findAreas(polyId)) {
        entry->addGeneration(generation, area);
        return;
    }
    // The entry keeps the polygon id and range of its first area; later areas of the same type
    // only add generations.
    auto& entry = mAreas.emplace_back(polyId, area.thickness);
    entry.setParent(this);
    entry.addGeneration(generation, area);
}

template <typename T>
void Layer<T>::addArea(Area<T>&& area, const PolyId& polyId, const T& generation)
{
    AreaGenerations<T>* entry = findAreas(polyId);
    if (entry == nullptr) {
        // The range is read here, before the area is moved from below.
        entry = &mAreas.emplace_back(polyId, area.thickness);
        entry->setParent(this);
    }
    entry->addGeneration(generation, std::move(area));
}

template <typename T>
Layer<T>* Layer<T>::prevLayer() const
{
    const LayerSequence<T>* sequence = this->parent();
    if (sequence == nullptr)
        return nullptr;
    // The lookup uses the layer's current range, so a range changed after insertion also changes
    // what is found.
    const auto it = sequence->find(mThickness);
    TARN_ASSERT_TEXT(it != sequence->children().end(), "it != this->parent()->end()",
                     "The LayerSequence does not contain the this child Layer");
    if (it == sequence->children().begin())
        return nullptr;
    return *std::prev(it);
}

template <typename T>
Layer<T>* Layer<T>::nextLayer() const
{
    const LayerSequence<T>* sequence = this->parent();
    if (sequence == nullptr)
        return nullptr;
    const auto it = sequence->find(mThickness);
    const auto end = sequence->children().end();
    TARN_ASSERT_TEXT(it != end, "it != this->parent()->end()", "The LayerSequence does not contain the this child Layer");
    // With layers 0 to 1 and 1 to 2, the second has end as its successor and yields null.
    if (it == end || std::next(it) == end)
        return nullptr;
    return *std::next(it);
}

template class Layer<float>;

} // namespace tarn::slicer
