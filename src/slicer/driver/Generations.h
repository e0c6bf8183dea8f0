#pragma once

#include <cmath>
#include <cstddef>
#include <limits>
#include <map>
#include <optional>

#include "core/Container.h"
#include "slicer/contours/GenerationAddress.h"
#include "slicer/driver/Area.h"
#include "slicer/driver/Contour.h"
#include "slicer/driver/LayerTreeElement.h"
#include "slicer/parameters/HeightRange.h"
#include "slicer/paths/PolyId.h"

namespace tarn::slicer {

template <typename T>
class Layer;

// The items (contours or areas) of one polygon id on a layer, by generation value. Generation
// values are float keys compared exactly, kept in ascending order: the first is the Min generation,
// the last the Max generation. A NaN value (the "None" generation that a rule without a target
// generation stores under) has no place in that order; it is kept in a slot of its own, after the
// numbered generations, and is what Min and Max give only when there is no numbered generation.
//
// The entry owns its items (by value; their addresses stay fixed until the entry is destroyed, as
// nothing is ever erased). The parent link names the layer that holds the entry; it must be set
// before items are added (the log lines name the layer's strategy).
template <typename Item>
class GenerationsBase : public IterableContainer<GenerationsBase<Item>, true, true>,
                        public LayerTreeChildElement<Layer<typename Item::value_type>> {
public:
    using T = typename Item::value_type;
    using Map = std::map<T, Item>;

    GenerationsBase() = default;
    GenerationsBase(const PolyId& id, const HeightRange<T>& range) : thickness(range), polyId(id) {}
    // Copies the range, the id and every generation; the copied items are linked to the copy, the
    // copy itself is unlinked.
    GenerationsBase(const GenerationsBase& other);
    GenerationsBase(GenerationsBase&& other) noexcept;
    GenerationsBase& operator=(const GenerationsBase&) = delete;
    ~GenerationsBase() override = default;

    // Stores the item under the value (see the implementation for the thickness and rewrite
    // rules).
    virtual void addGeneration(T value, const Item& item);
    // The same, taking the item over instead of copying it when the value is new (a rewrite of a
    // stored generation copies as above).
    virtual void addGeneration(T value, Item&& item);

    // The item that the address picks: Min the lowest, Max the highest, Value the one whose value
    // equals the address's (std::logic_error "No such addresstype" when there is none); None and
    // every other type, and an entry without generations, give null.
    Item* operator[](const GenerationAddress<T>& address);
    const Item* operator[](const GenerationAddress<T>& address) const;

    // The item stored under exactly that value (NaN: the None generation), or null.
    Item* find(T value);
    const Item* find(T value) const;

    // The numbered generations in ascending order (the None generation is not among them).
    Map& container() { return mGenerations; }
    const Map& container() const { return mGenerations; }
    Item* noneGeneration() { return mNone ? &*mNone : nullptr; }
    const Item* noneGeneration() const { return mNone ? &*mNone : nullptr; }
    // Number of generations, the None generation included.
    std::size_t generationCount() const { return mGenerations.size() + (mNone ? 1 : 0); }
    bool hasGenerations() const { return generationCount() != 0; }

    // Calls f(value, item) for every generation: ascending values, then the None generation (value
    // NaN).
    template <typename F>
    void forEachGeneration(F&& f)
    {
        for (auto& [value, item] : mGenerations)
            f(value, item);
        if (mNone)
            f(std::numeric_limits<T>::quiet_NaN(), *mNone);
    }
    template <typename F>
    void forEachGeneration(F&& f) const
    {
        for (const auto& [value, item] : mGenerations)
            f(value, item);
        if (mNone)
            f(std::numeric_limits<T>::quiet_NaN(), *mNone);
    }

    // Items without a valid range take this one.
    HeightRange<T> thickness;
    PolyId polyId;

protected:
    // The slot of the value: the map entry or the None slot; null when absent.
    Item* slot(T value);
    // Stores a new item under the value and returns it.
    Item& insertNew(T value, const Item& item);
    Item& insertNew(T value, Item&& item);

private:
    // Logs a thickness that disagrees with the entry's, or takes the item's when the entry has none.
    void checkThickness(const Item& item);
    // Links the stored item to the entry and gives it the item's range, or the entry's when the
    // item has none.
    Item& placed(Item& stored, const Item& item);

    Map mGenerations;
    std::optional<Item> mNone;
};

// The contours of one polygon id on a layer.
template <typename T>
class ContourGenerations : public GenerationsBase<Contour<T>> {
public:
    using GenerationsBase<Contour<T>>::GenerationsBase;
    ContourGenerations(const ContourGenerations&) = default;
    ~ContourGenerations() override = default;
};

// The areas of one polygon id on a layer; a stored area knows the value it is stored under.
template <typename T>
class AreaGenerations : public GenerationsBase<Area<T>> {
public:
    using GenerationsBase<Area<T>>::GenerationsBase;
    // The copied areas keep the values they are stored under (a lone copy of an area reports 0).
    AreaGenerations(const AreaGenerations& other);
    ~AreaGenerations() override = default;

    void addGeneration(T value, const Area<T>& area) override;
    void addGeneration(T value, Area<T>&& area) override;
};

extern template class GenerationsBase<Contour<float>>;
extern template class GenerationsBase<Area<float>>;
extern template class ContourGenerations<float>;
extern template class AreaGenerations<float>;

} // namespace tarn::slicer
