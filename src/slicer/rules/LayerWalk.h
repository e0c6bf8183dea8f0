#pragma once

#include <stdexcept>

#include "core/log.h"

#include "slicer/contours/AddresserId.h"
#include "slicer/contours/ContourEnums.h"
#include "slicer/driver/LayerTree.h"

// The walk of a contour addresser over the layers of its scope, and the steps every addresser takes
// on a visited layer. Read-only: the walks run on the slice tasks without locks.
namespace tarn::slicer {

// Calls visit(layer) for each layer that the scope reaches from the current layer and the id
// accepts, sequences bottom first. The id is a copy: it is completed from the current layer's
// sequence (its negative components) before the walk. A scope outside the five visits nothing.
template <typename T, typename Visit>
void forEachAddressedLayer(AddressScope scope, AddresserId id, const Layer<T>& layer, Visit&& visit)
{
    const LayerSequence<T>* sequence = layer.parent();
    id.substitute(layer.id());
    const auto visitSequence = [&](const LayerSequence<T>& candidate) {
        if (!id.isSequenceAcceptable(candidate.id()))
            return;
        for (const Layer<T>* visited : candidate.children())
            visit(*visited);
    };
    const auto visitObject = [&](const ObjectSequences<T>& object) {
        for (const LayerSequence<T>* candidate : object.children())
            visitSequence(*candidate);
    };
    const auto visitGroup = [&](const StrategyObjectSequences<T>& group) {
        for (const ObjectSequences<T>* object : group.children()) {
            if (id.mayObjectAcceptable(object->objectIndex()))
                visitObject(*object);
        }
    };
    switch (scope) {
    case AddressScope::Layer:
        if (id.isSequenceAcceptable(layer.id()))
            visit(layer);
        return;
    case AddressScope::Sequence:
        if (sequence != nullptr)
            visitSequence(*sequence);
        return;
    default:
        break;
    }
    const ObjectSequences<T>* object = sequence != nullptr ? sequence->parent() : nullptr;
    const StrategyObjectSequences<T>* group = object != nullptr ? object->parent() : nullptr;
    switch (scope) {
    case AddressScope::Object:
        if (object != nullptr && id.mayObjectAcceptable(object->objectIndex())
            && id.mayStrategyAcceptable(group != nullptr ? SequenceId::strategyIdx(group->strategy()) : -1))
            visitObject(*object);
        return;
    case AddressScope::Group:
        if (group != nullptr && id.mayStrategyAcceptable(SequenceId::strategyIdx(group->strategy())))
            visitGroup(*group);
        return;
    case AddressScope::All: {
        const Layers<T>* root = group != nullptr ? group->parent() : nullptr;
        if (root == nullptr)
            return;
        for (const StrategyObjectSequences<T>* candidate : root->children()) {
            if (id.mayStrategyAcceptable(SequenceId::strategyIdx(candidate->strategy())))
                visitGroup(*candidate);
        }
        return;
    }
    default:
        return;
    }
}

// The contour that the address selects among the layer's contours of the polygon id (type and
// role), or null. A Value address whose generation the layer lacks selects nothing there (logged
// as a warning naming the layer and the polygon type), so that one missing generation does not
// fail the whole slice.
template <typename T>
const Contour<T>* selectContour(const Layer<T>& layer, const PolyId& polyId, const GenerationAddress<T>& address)
{
    const ContourGenerations<T>* kind = layer.findContours(polyId);
    if (kind == nullptr || !kind->hasGenerations())
        return nullptr;
    if (address.addressType == GenerationAddress<T>::Value && kind->find(address.generationValue) == nullptr) {
        spdlog::warn("No generation {} of {} on layer {} of {}", address.generationValue, polyId.typeString(),
                  layer.thickness().to_string(), layer.id().to_string());
        return nullptr;
    }
    return (*kind)[address];
}

// The height test: the height lies strictly inside, or on an end the containment includes.
template <typename T>
bool holdsHeight(const HeightRange<T>& range, T height, typename HeightRange<T>::ContainmentType containment)
{
    return range.contains(height, containment);
}

// Widens the range by the height (lowers the bottom, raises the top).
template <typename T>
void widen(HeightRange<T>& range, T height)
{
    if (height < range.bottom)
        range.bottom = height;
    if (height > range.top)
        range.top = height;
}

template <typename T>
void widen(HeightRange<T>& range, const HeightRange<T>& by)
{
    widen(range, by.bottom);
    widen(range, by.top);
}

} // namespace tarn::slicer
