#pragma once

#include "core/Container.h"
#include "core/LinkedList.h"
#include "slicer/driver/Generations.h"
#include "slicer/driver/LayerTreeElement.h"
#include "slicer/parameters/HeightRange.h"
#include "slicer/paths/PolyId.h"
#include "slicer/paths/SequenceId.h"

namespace tarn::slicer {

template <typename T>
class LayerSequence;

// One slab of height of a layer sequence with everything the stages compute for it: the contour
// generations (outlines, one entry per polygon id) and the area generations (regions with their
// fill paths, one entry per polygon type). The entries are held by value in linked lists, so their
// addresses stay fixed while the layer lives; nothing is ever erased from them.
//
// The id is a cached copy of the sequence's id (strategy, object index, role), refreshed when the
// layer is linked to a sequence that hangs in a tree (setParent, LayerSequence::addLayer,
// LayerSequence::operator[], Layers::updateChildrenParent). The index is the layer's position in
// its sequence, -1 for a layer that was not added through addLayer. Iterating a layer visits its
// contour generations.
template <typename T>
class Layer : public LayerTreeChildElement<LayerSequence<T>>, public IterableContainer<Layer<T>, true, true> {
public:
    using Key = HeightRange<T>;
    using ContourList = LinkedList<ContourGenerations<T>>;
    using AreaList = LinkedList<AreaGenerations<T>>;

    Layer() = default;
    explicit Layer(const HeightRange<T>& range) : mThickness(range) {}
    // Copies both lists entry by entry (the copied entries linked to the copy), the range, the id
    // and the index; the copy itself is unlinked.
    Layer(const Layer& other);
    Layer(Layer&& other) noexcept;
    Layer& operator=(const Layer&) = delete;
    ~Layer() override = default;

    // Links the layer and takes the sequence's id when the sequence hangs under an object and a
    // strategy.
    void setParent(LayerSequence<T>* sequence) override;

    const Key& key() const { return mThickness; }
    // Exact equality of both ends.
    bool matchesKey(const Key& range) const { return mThickness == range; }

    const HeightRange<T>& thickness() const { return mThickness; }
    void setThickness(const HeightRange<T>& range) { mThickness = range; }
    const SequenceId& id() const { return mId; }
    void setId(const SequenceId& id) { mId = id; }
    int index() const { return mIndex; }
    void setIndex(int index) { mIndex = index; }
    // Whether the layer's outline keeps parts of one section apart (at a flat top in its middle
    // plane), so that the layers around read what its whole section holds beside the parts.
    bool partsKeptApart() const { return mPartsKeptApart; }
    void setPartsKeptApart(bool kept) { mPartsKeptApart = kept; }

    ContourList& allContours() { return mContours; }
    const ContourList& allContours() const { return mContours; }
    AreaList& allAreas() { return mAreas; }
    const AreaList& allAreas() const { return mAreas; }
    ContourList& container() { return mContours; }
    const ContourList& container() const { return mContours; }

    // Stores the contour under the polygon id (type index and role) and the generation value; a
    // new entry takes the contour's range when it is valid, else the layer's. A contour without a
    // valid range takes the entry's.
    void addContour(const Contour<T>& contour, const PolyId& polyId, const T& generation);
    // Stores the area under the polygon id's type (the role is not compared) and the value.
    void addArea(const Area<T>& area, const PolyId& polyId, const T& generation);
    // The same, taking the area (its fill paths) over instead of copying it.
    void addArea(Area<T>&& area, const PolyId& polyId, const T& generation);

    // The first entry with the id's type index and role, or null.
    ContourGenerations<T>* findContours(const PolyId& polyId);
    const ContourGenerations<T>* findContours(const PolyId& polyId) const;
    // The first entry with the id's type index, or null.
    AreaGenerations<T>* findAreas(const PolyId& polyId);
    const AreaGenerations<T>* findAreas(const PolyId& polyId) const;

    // The neighbours in the sequence, found by the layer's range (the first layer with an equal
    // range stands for all of them); null at the ends and without a sequence.
    Layer* prevLayer() const;
    Layer* nextLayer() const;

private:
    // Declared before the areas: a layer destroys its area generations first.
    ContourList mContours;
    AreaList mAreas;
    HeightRange<T> mThickness;
    SequenceId mId;
    int mIndex = -1;
    bool mPartsKeptApart = false;
};

extern template class Layer<float>;

} // namespace tarn::slicer
