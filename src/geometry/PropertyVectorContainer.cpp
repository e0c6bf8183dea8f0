/*
 * Owns a list of heap-allocated property vectors, and keeps in mFlags the union of the tags
 * present. A handle is an index into that list: find turns a tag into a handle, and property turns
 * the handle into a typed vector. Removing or moving out a vector leaves a null entry, so the
 * other handles stay valid; add fills the first such gap, and every walk over the list has to
 * allow for null. List and mask must change together, because add and propertyElement consult the
 * mask before searching.
 */
#include "geometry/PropertyVectorContainer.h"

#include <stdexcept>
#include <utility>

#include "core/Assert.h"
#include "geometry/PathPropertyTypes.h"

namespace tarn::slicer {

namespace {

// True when tag has no bit outside types. With types 6, tag 2 gives 2 & ~6 = 0 and is inside,
// while tag 8 leaves 8 and is not.
template <typename TagType>
bool containerTagInside(TagType tag, TagType types)
{
    using U = std::underlying_type_t<TagType>;
    return (static_cast<U>(tag) & ~static_cast<U>(types)) == 0;
}

// True when all bits of type are set in flags. With flags 5, type 4 passes, but type 6 gives 5 & 6
// = 4 and fails.
template <typename TagType>
bool containerHasAll(TagType flags, TagType type)
{
    using U = std::underlying_type_t<TagType>;
    return (static_cast<U>(flags) & static_cast<U>(type)) == static_cast<U>(type);
}

} // namespace

template <typename TagType>
PropertyVectorContainer<TagType>::PropertyVectorContainer(const PropertyVectorContainer& other) : mFlags(other.mFlags)
{
    mProperties.reserve(other.mProperties.size());
    // Gaps are copied as gaps, so a handle into other names the same property in the copy.
    for (Base* vector : other.mProperties)
        mProperties.push_back(vector ? vector->clone() : nullptr);
}

template <typename TagType>
PropertyVectorContainer<TagType>::PropertyVectorContainer(const PropertyVectorContainer& other, TagType types)
{
    using U = std::underlying_type_t<TagType>;
    // Only matching vectors are appended, without gaps, so handles into other do not carry over to
    // this container.
    for (Base* vector : other.mProperties) {
        if (vector && containerTagInside(vector->type(), types)) {
            mProperties.push_back(vector->clone());
            mFlags = static_cast<TagType>(static_cast<U>(mFlags) | static_cast<U>(vector->type()));
        }
    }
}

template <typename TagType>
PropertyVectorContainer<TagType>::PropertyVectorContainer(PropertyVectorContainer&& other, TagType types)
{
    using U = std::underlying_type_t<TagType>;
    // Iterates by reference to the pointer so that the source entry can be nulled. Otherwise both
    // containers would delete the same vector.
    for (Base*& vector : other.mProperties) {
        if (vector && containerTagInside(vector->type(), types)) {
            mProperties.push_back(vector);
            mFlags = static_cast<TagType>(static_cast<U>(mFlags) | static_cast<U>(vector->type()));
            other.mFlags = static_cast<TagType>(static_cast<U>(other.mFlags) & ~static_cast<U>(vector->type()));
            vector = nullptr;
        }
    }
}

template <typename TagType>
PropertyVectorContainer<TagType>::PropertyVectorContainer(PropertyVectorContainer&& other) noexcept
    : mProperties(std::move(other.mProperties))
    , mFlags(other.mFlags)
{
    // Copying the mask does not reset it, and the source must not claim properties whose vectors
    // it gave away.
    other.mFlags = TagType{};
}

template <typename TagType>
PropertyVectorContainer<TagType>& PropertyVectorContainer<TagType>::operator=(const PropertyVectorContainer& other)
{
    if (this != &other) {
        // The copy is finished before anything here is freed, so an exception while cloning leaves
        // this container as it was.
        PropertyVectorContainer copy(other);
        *this = std::move(copy);
    }
    return *this;
}

template <typename TagType>
PropertyVectorContainer<TagType>& PropertyVectorContainer<TagType>::operator=(PropertyVectorContainer&& other) noexcept
{
    // Without this test, self-assignment would delete the very vectors it is meant to keep.
    if (this != &other) {
        destroyAll();
        mProperties = std::move(other.mProperties);
        mFlags = other.mFlags;
        other.mFlags = TagType{};
    }
    return *this;
}

template <typename TagType>
PropertyVectorContainer<TagType>::~PropertyVectorContainer()
{
    destroyAll();
}

// Deleting a null entry does nothing, so gaps need no test. mFlags is left alone: move assignment
// overwrites it, and the destructor no longer needs it.
template <typename TagType>
void PropertyVectorContainer<TagType>::destroyAll()
{
    for (Base* vector : mProperties)
        delete vector;
    mProperties.clear();
}

template <typename TagType>
template <typename T>
PropertyVectorT<T, TagType>& PropertyVectorContainer<TagType>::add(TagType type)
{
    using U = std::underlying_type_t<TagType>;
    if (!containerHasAll(mFlags, type)) {
        // With entries a, null, c the new vector takes index 1; without a gap it goes to the end.
        std::size_t index = 0;
        while (index < mProperties.size() && mProperties[index])
            ++index;
        if (index == mProperties.size())
            mProperties.push_back(nullptr);
        auto* vector = new PropertyVectorT<T, TagType>(type);
        mProperties[index] = vector;
        // Entry 0 supplies the slot count: if it holds 12 elements, the new vector gets 12 default
        // ones. In an empty container entry 0 is the new vector itself, so the count is 0.
        const std::size_t slots = mProperties[0] ? mProperties[0]->size() : 0;
        vector->resize(slots);
        mFlags = static_cast<TagType>(static_cast<U>(mFlags) | static_cast<U>(type));
        return *vector;
    }
    return property<T>(find(type));
}

template <typename TagType>
template <typename T>
PropertyVectorT<T, TagType>& PropertyVectorContainer<TagType>::adopt(TagType type, DynamicArray<T>&& data)
{
    // The adopted array brings its own length, which becomes the slot count that add later reads
    // from entry 0.
    TARN_ASSERT_TEXT(mProperties.empty(), "mProperties.empty()", "");
    using U = std::underlying_type_t<TagType>;
    auto* vector = new PropertyVectorT<T, TagType>(type);
    vector->data() = std::move(data);
    mProperties.push_back(vector);
    mFlags = static_cast<TagType>(static_cast<U>(mFlags) | static_cast<U>(type));
    return *vector;
}

template <typename TagType>
template <typename T>
PropertyVectorT<T, TagType>& PropertyVectorContainer<TagType>::property(PropertyVectorHandle handle)
{
    if (!checkEntry(handle)) {
        // Nothing to hand out: an empty vector private to the calling thread stands in.
        static thread_local PropertyVectorT<T, TagType> missing{TagType{}};
        // Cleared on each miss so that elements written after an earlier one do not reappear.
        // Misses for the same T on one thread share this object.
        missing.clear();
        return missing;
    }
    // The cast is unchecked: T must be the element type the vector was created with.
    return *static_cast<PropertyVectorT<T, TagType>*>(mProperties[static_cast<std::size_t>(handle.idx())]);
}

template <typename TagType>
template <typename T>
T& PropertyVectorContainer<TagType>::propertyElement(TagType type, PropertyVectorElementHandleT<T> handle)
{
    TARN_ASSERT_TEXT(handle.is_valid(), "handle.is_valid() && \"invalid handle\"", "");
    // The mask test spares the search when the type is absent. A combined type can pass it and
    // still not be found: tags 2 and 4 give mask 6, but no single vector has tag 6. Both cases end
    // in the exception.
    const PropertyVectorHandle entryHandle = containerHasAll(mFlags, type) ? find(type) : PropertyVectorHandle();
    if (!entryHandle.is_valid())
        throw std::logic_error("Property type is not present");
    return property<T>(entryHandle)[handle.idx()];
}

template <typename TagType>
void PropertyVectorContainer<TagType>::remove(PropertyVectorHandle handle)
{
    if (!TARN_ASSERT_TEXT(handle.idx() >= 0 && handle.idx() < static_cast<int>(mProperties.size()),
                          "_h.idx() >= 0 && _h.idx() < (int)mProperties.size()", ""))
        return;
    Base*& vector = mProperties[static_cast<std::size_t>(handle.idx())];
    if (!vector)
        return;
    using U = std::underlying_type_t<TagType>;
    // The tag is read from the vector, so its bits must be cleared before the delete.
    mFlags = static_cast<TagType>(static_cast<U>(mFlags) & ~static_cast<U>(vector->type()));
    delete vector;
    vector = nullptr;
}

// Compares whole tags for equality, not shared bits, and returns an invalid handle when nothing
// matches.
template <typename TagType>
PropertyVectorHandle PropertyVectorContainer<TagType>::find(TagType type) const
{
    for (std::size_t i = 0; i < mProperties.size(); ++i)
        if (mProperties[i] && mProperties[i]->type() == type)
            return PropertyVectorHandle(static_cast<int>(i));
    return PropertyVectorHandle();
}

// Resizing all vectors together keeps a slot index meaningful across every property.
template <typename TagType>
void PropertyVectorContainer<TagType>::resizeAll(std::size_t n)
{
    for (Base* vector : mProperties)
        if (vector)
            vector->resize(n);
}

template <typename TagType>
void PropertyVectorContainer<TagType>::reserveAll(std::size_t n)
{
    for (Base* vector : mProperties)
        if (vector)
            vector->reserve(n);
}

template <typename TagType>
void PropertyVectorContainer<TagType>::shrinkAll()
{
    for (Base* vector : mProperties)
        if (vector)
            vector->shrinkToFit();
}

template <typename TagType>
bool PropertyVectorContainer<TagType>::checkEntry(PropertyVectorHandle handle) const
{
    // The range check must come first, because the null check indexes the list. A default handle,
    // with index -1, already fails here.
    if (!TARN_ASSERT_TEXT(handle.idx() >= 0 && handle.idx() < static_cast<int>(mProperties.size()),
                          "_h.idx() >= 0 && _h.idx() < (int)mProperties.size()", ""))
        return false;
    return TARN_ASSERT_TEXT(mProperties[static_cast<std::size_t>(handle.idx())] != nullptr,
                            "mProperties[_h.idx()] != nullptr", "");
}

// Instantiating the class does not instantiate its member templates, so the macro below does that
// for each element type.
template class PropertyVectorContainer<PathPropType>;

#define TARN_CONTAINER_INSTANTIATE(T)                                                                         \
    template PropertyVectorT<T, PathPropType>& PropertyVectorContainer<PathPropType>::add<T>(PathPropType);     \
    template PropertyVectorT<T, PathPropType>& PropertyVectorContainer<PathPropType>::adopt<T>(               \
        PathPropType, DynamicArray<T>&&);                                                                      \
    template PropertyVectorT<T, PathPropType>& PropertyVectorContainer<PathPropType>::property<T>(             \
        PropertyVectorHandle);                                                                                 \
    template T& PropertyVectorContainer<PathPropType>::propertyElement<T>(PathPropType,                        \
                                                                          PropertyVectorElementHandleT<T>);

// A new element type needs a line here, or its uses in other sources will not link.
TARN_CONTAINER_INSTANTIATE(glm::vec2)
TARN_CONTAINER_INSTANTIATE(glm::vec4)
TARN_CONTAINER_INSTANTIATE(float)
TARN_CONTAINER_INSTANTIATE(std::uint64_t)
TARN_CONTAINER_INSTANTIATE(SegmentHandle<float>)
TARN_CONTAINER_INSTANTIATE(OffsetCache<float>)
TARN_CONTAINER_INSTANTIATE(LaneChangerCache<float>)
#undef TARN_CONTAINER_INSTANTIATE

} // namespace tarn::slicer
