/*
 * Stores the items of one polygon id by generation value and keeps each linked to its entry.
 * Numbered values live in an ordered map and NaN in a separate slot, and lookups by value go
 * through one helper that chooses between them. Adding first settles the entry's thickness, then
 * inserts a new item or rewrites the stored one in place, and finally sets its parent and range.
 * The area variant wraps this to write the generation value into the stored area as well.
 */
#include "slicer/driver/Generations.h"

#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include "core/log.h"
#include "slicer/driver/Layer.h"
#include "slicer/driver/LayerTree.h"

namespace tarn::slicer {

template <typename Item>
GenerationsBase<Item>::GenerationsBase(const GenerationsBase& other)
    : IterableContainer<GenerationsBase<Item>, true, true>(other),
      LayerTreeChildElement<Layer<T>>(other),
      thickness(other.thickness),
      polyId(other.polyId),
      mGenerations(other.mGenerations),
      mNone(other.mNone)
{
    // The items now live inside this entry, so their parent must be this one and not the source;
    // the loop also reaches the None item.
    forEachGeneration([this](T, Item& item) { item.setParent(this); });
}

template <typename Item>
GenerationsBase<Item>::GenerationsBase(GenerationsBase&& other) noexcept
    : IterableContainer<GenerationsBase<Item>, true, true>(std::move(other)),
      LayerTreeChildElement<Layer<T>>(other),
      thickness(other.thickness),
      polyId(other.polyId),
      mGenerations(std::move(other.mGenerations)),
      mNone(std::move(other.mNone))
{
    // A moved-from optional still holds a value, so without the reset the source would go on
    // reporting a None generation.
    other.mNone.reset();
    // Moving the map hands over its nodes with the items untouched, so they would still name
    // `other` as their parent.
    forEachGeneration([this](T, Item& item) { item.setParent(this); });
}

template <typename Item>
Item* GenerationsBase<Item>::slot(T value)
{
    // NaN compares false with every number, so the map would take it as equivalent to any key it
    // meets and could return an unrelated item.
    if (std::isnan(value))
        return noneGeneration();
    const auto found = mGenerations.find(value);
    return found != mGenerations.end() ? &found->second : nullptr;
}

template <typename Item>
Item& GenerationsBase<Item>::placed(Item& stored, const Item& item)
{
    // Falls back on the entry's range, so checkThickness has to run before this: it may be what
    // gives the entry a range at all.
    stored.setParent(this);
    stored.thickness = item.thickness.isValid() ? item.thickness : thickness;
    return stored;
}

template <typename Item>
Item& GenerationsBase<Item>::insertNew(T value, const Item& item)
{
    // Callers have already found the value absent. For a value already present, the None slot
    // would replace its item, while the map would keep the old one.
    if (std::isnan(value))
        return placed(mNone.emplace(item), item);
    return placed(mGenerations.emplace(value, item).first->second, item);
}

template <typename Item>
Item& GenerationsBase<Item>::insertNew(T value, Item&& item)
{
    // The stored item took the range over with the rest.
    Item& stored = std::isnan(value) ? mNone.emplace(std::move(item))
                                     : mGenerations.emplace(value, std::move(item)).first->second;
    // The stored item is passed as its own source because `item` has been moved from and its range
    // is no longer to be relied on.
    return placed(stored, stored);
}

namespace {

// The root of the layer tree that holds the layer, or null where some link is missing.
template <typename T>
const Layers<T>* treeOf(const Layer<T>* layer)
{
    // Each step up tests the link before it, so an entry not yet in a layer, or a layer outside a
    // full tree, gives null instead of a null dereference.
    const LayerSequence<T>* sequence = layer != nullptr ? layer->parent() : nullptr;
    const ObjectSequences<T>* object = sequence != nullptr ? sequence->parent() : nullptr;
    const StrategyObjectSequences<T>* strategy = object != nullptr ? object->parent() : nullptr;
    return strategy != nullptr ? strategy->parent() : nullptr;
}

} // namespace

template <typename Item>
void GenerationsBase<Item>::checkThickness(const Item& item)
{
    if (thickness.isValid()) {
        // An item without a range is no disagreement; it gets the entry's range when it is placed.
        if (item.thickness.isValid() && !(item.thickness == thickness)) {
            // A rule that makes its results span several layers (the contraction's over the infill
            // of its span) asks for a thickness of its own: the item keeps it, the layer's entry its
            // own. Said once a slice for each strategy and type.
            const std::string strategy =
                this->parent() != nullptr ? this->parent()->id().strategyString() : std::string();
            const Layers<T>* tree = treeOf<T>(this->parent());
            // Without a tree there is nowhere to keep the note, so the line is then logged at
            // every such item.
            if (tree == nullptr || tree->firstNote("thickness " + strategy + " " + polyId.typeString()))
                log::info("{} {} keeps a thickness of its own beside its layer's (at first {} in a layer of {})", strategy,
                          polyId.typeString(), item.thickness.to_string(), thickness.to_string());
        }
    } else {
        log::error("implicit thickness assignment on Generation");
        // The first item with a valid range fixes the range of the entry, and later items are
        // compared with that. If this item has none either, the entry stays without one and the
        // next item comes here again.
        thickness = item.thickness;
    }
}

template <typename Item>
void GenerationsBase<Item>::addGeneration(T value, Item&& item)
{
    // A value already stored goes to the copying overload, chosen by the cast, and the item is not
    // moved from. The call is virtual, so an area entry runs its own override. Returning here also
    // keeps the thickness check from running twice.
    if (slot(value) != nullptr) {
        addGeneration(value, static_cast<const Item&>(item));
        return;
    }
    checkThickness(item);
    insertNew(value, std::move(item));
}

template <typename Item>
void GenerationsBase<Item>::addGeneration(T value, const Item& item)
{
    checkThickness(item);
    Item* existing = slot(value);
    if (existing == nullptr) {
        insertNew(value, item);
        return;
    }
    // Compares the shared pointers, not the shapes: adding the same polygon again changes nothing
    // in the stored item, while an equal shape in another polygon object counts as a rewrite.
    if (existing->polygon == item.polygon)
        return;
    const std::string strategy = this->parent() != nullptr ? this->parent()->id().strategyString() : std::string();
    // The item is changed in place rather than replaced, so pointers that callers got from a
    // lookup stay valid and see the new polygon.
    existing->polygon = item.polygon;
    placed(*existing, item);
    if constexpr (std::is_same_v<Item, Area<T>>)
        existing->takeFillPathsFrom(item);
    log::error("ReWriting generation {}: {} {}", value, strategy, polyId.typeString());
}

template <typename Item>
const Item* GenerationsBase<Item>::find(T value) const
{
    // The cast only lets both versions share one lookup; slot changes nothing, and the result is
    // const again.
    return const_cast<GenerationsBase*>(this)->slot(value);
}

template <typename Item>
Item* GenerationsBase<Item>::find(T value)
{
    return slot(value);
}

template <typename Item>
Item* GenerationsBase<Item>::operator[](const GenerationAddress<T>& address)
{
    // An empty entry gives null even for a Value address; the exception below is only for entries
    // that hold something.
    if (!hasGenerations())
        return nullptr;
    switch (address.addressType) {
    case GenerationAddress<T>::Min:
        // With generations -1, 0 and 2 and a None item, Min gives -1 and Max gives 2; the None
        // item is reached only when the map is empty.
        return mGenerations.empty() ? noneGeneration() : &mGenerations.begin()->second;
    case GenerationAddress<T>::Max:
        return mGenerations.empty() ? noneGeneration() : &mGenerations.rbegin()->second;
    case GenerationAddress<T>::Value: {
        // Exact equality: a NaN value equals no generation (and never meets the map's order).
        if (std::isnan(address.generationValue))
            throw std::logic_error("No such addresstype");
        const auto found = mGenerations.find(address.generationValue);
        if (found == mGenerations.end())
            throw std::logic_error("No such addresstype");
        return &found->second;
    }
    default:
        return nullptr;
    }
}

template <typename Item>
const Item* GenerationsBase<Item>::operator[](const GenerationAddress<T>& address) const
{
    return (*const_cast<GenerationsBase*>(this))[address];
}

template <typename T>
AreaGenerations<T>::AreaGenerations(const AreaGenerations& other) : GenerationsBase<Area<T>>(other)
{
    // Sets the value anew from the key each copy is stored under; the None area gets NaN.
    this->forEachGeneration([](T value, Area<T>& area) { area.setGenerationValue(value); });
}

template <typename T>
void AreaGenerations<T>::addGeneration(T value, const Area<T>& area)
{
    // The qualified call runs the base version directly; an unqualified one would come back to
    // this override without end.
    GenerationsBase<Area<T>>::addGeneration(value, area);
    if (Area<T>* stored = this->slot(value))
        stored->setGenerationValue(value);
}

template <typename T>
void AreaGenerations<T>::addGeneration(T value, Area<T>&& area)
{
    GenerationsBase<Area<T>>::addGeneration(value, std::move(area));
    if (Area<T>* stored = this->slot(value))
        stored->setGenerationValue(value);
}

// The member definitions are in this source file, so only the types instantiated here can be
// linked from elsewhere; another value type needs its own lines here and in the header's extern
// list.
template class GenerationsBase<Contour<float>>;
template class GenerationsBase<Area<float>>;
template class ContourGenerations<float>;
template class AreaGenerations<float>;

} // namespace tarn::slicer
