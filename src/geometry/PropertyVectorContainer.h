#pragma once

#include <cstddef>

#include "core/DynamicArray.h"
#include "geometry/PropertyVector.h"
#include "geometry/PropertyVectorEntries.h"

namespace tarn::slicer {

// Owns the property vectors of one path, keyed by their tags. An entry is empty (null) after its
// vector was removed; the next addition reuses the first empty entry. Copies clone every vector.
template <typename TagType>
class PropertyVectorContainer {
public:
    using Base = PropertyVectorBase<TagType>;

    PropertyVectorContainer() = default;
    PropertyVectorContainer(const PropertyVectorContainer& other);
    // Clones only the vectors whose tag bits all lie inside `types`, stored without gaps.
    PropertyVectorContainer(const PropertyVectorContainer& other, TagType types);
    // Takes the vectors whose tag bits all lie inside `types` from `other` without cloning; their
    // entries in `other` become empty. The result stores them without gaps.
    PropertyVectorContainer(PropertyVectorContainer&& other, TagType types);
    // Takes every entry; `other` is left without vectors and with an empty flag set.
    PropertyVectorContainer(PropertyVectorContainer&& other) noexcept;
    PropertyVectorContainer& operator=(const PropertyVectorContainer& other);
    PropertyVectorContainer& operator=(PropertyVectorContainer&& other) noexcept;
    ~PropertyVectorContainer();

    // The vector of element type T tagged `type`, created (one default element per slot of the
    // first entry) when some bit of `type` is missing from the held flags.
    template <typename T>
    PropertyVectorT<T, TagType>& add(TagType type);
    // The vector of element type T tagged `type` that takes over the elements of `data` (left
    // empty); for a container without entries, whose first entry it becomes.
    template <typename T>
    PropertyVectorT<T, TagType>& adopt(TagType type, DynamicArray<T>&& data);

    // The vector of an entry, taken as element type T (the type its tag implies).
    template <typename T>
    PropertyVectorT<T, TagType>& property(PropertyVectorHandle handle);

    // One element of the vector whose tag equals `type` exactly; throws std::logic_error
    // "Property type is not present" when there is no such vector.
    template <typename T>
    T& propertyElement(TagType type, PropertyVectorElementHandleT<T> handle);

    // Deletes the vector of an entry and leaves the entry empty.
    void remove(PropertyVectorHandle handle);

    // The first entry whose vector's tag equals `type` exactly; invalid when there is none.
    PropertyVectorHandle find(TagType type) const;

    // Resizes every held vector; used to keep all vectors at the path's slot count.
    void resizeAll(std::size_t n);
    void reserveAll(std::size_t n);
    // Gives back the room every held vector reserved beyond its elements.
    void shrinkAll();

    // The number of entries, empty ones included, and an entry's vector (null when empty).
    std::size_t entryCount() const { return mProperties.size(); }
    Base* entry(std::size_t i) const { return mProperties[i]; }

    // The union of the tags of the held vectors.
    const TagType& flags() const { return mFlags; }

private:
    bool checkEntry(PropertyVectorHandle handle) const;
    void destroyAll();

    // Owned; null marks an empty entry.
    PropertyVectorEntries<Base*> mProperties;
    TagType mFlags{};
};

} // namespace tarn::slicer
