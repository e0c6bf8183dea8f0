#pragma once

#include <cstddef>
#include <utility>

#include <OpenMesh/Core/Mesh/Handles.hh>

#include "core/Container.h"
#include "core/DynamicArray.h"

namespace tarn::slicer {

// Logs the failed slot check of a property vector access ("OverAddressed PropertyVector").
void reportOverAddressedProperty(std::size_t size, long long index);

// Entry index into a PropertyVectorContainer; valid when 0 or more.
struct PropertyVectorHandle : OpenMesh::BaseHandle {
    explicit PropertyVectorHandle(int idx = -1) : OpenMesh::BaseHandle(idx) {}
};

// Element index into a property vector of element type T; valid when 0 or more.
template <typename T>
struct PropertyVectorElementHandleT : OpenMesh::BaseHandle {
    explicit PropertyVectorElementHandleT(int idx = -1) : OpenMesh::BaseHandle(idx) {}
};

// A vector of per-slot values of one property, tagged with the property's flag.
template <typename TagType>
class PropertyVectorBase {
public:
    explicit PropertyVectorBase(TagType type) : mType(type) {}
    PropertyVectorBase(const PropertyVectorBase&) = default;
    PropertyVectorBase& operator=(const PropertyVectorBase&) = default;
    virtual ~PropertyVectorBase() = default;

    // Ensures room for n elements, growing the capacity to exactly n.
    virtual void reserve(std::size_t n) = 0;
    // Drops elements from the end or appends default elements.
    virtual void resize(std::size_t n) = 0;
    // Removes all elements and gives the storage back.
    virtual void clear() = 0;
    // Gives back the room reserved beyond the elements.
    virtual void shrinkToFit() = 0;
    // Appends one default element.
    virtual void push_back() = 0;
    virtual void swap(std::size_t i, std::size_t j) = 0;
    // Element `to` becomes a copy of element `from`.
    virtual void copy(std::size_t from, std::size_t to) = 0;
    // A new vector with the same tag and copies of all elements; the caller owns it.
    virtual PropertyVectorBase* clone() const = 0;
    virtual std::size_t size() const = 0;

    TagType type() const { return mType; }

protected:
    TagType mType;
};

// The typed property vector: one element per data slot of the owning path. A path holds one per
// property, each a heap object of its own: it iterates its elements itself rather than through a
// container base, whose table pointer would take another 8 bytes (48 instead of 56).
template <typename T, typename TagType>
class PropertyVectorT : public PropertyVectorBase<TagType> {
public:
    using value_type = T;

    explicit PropertyVectorT(TagType type) : PropertyVectorBase<TagType>(type) {}

    void reserve(std::size_t n) override;
    void resize(std::size_t n) override;
    void clear() override;
    void shrinkToFit() override;
    void push_back() override;
    void swap(std::size_t i, std::size_t j) override;
    void copy(std::size_t from, std::size_t to) override;
    PropertyVectorBase<TagType>* clone() const override;
    std::size_t size() const override { return mData.size(); }

    // Element access by slot. A slot outside the vector is logged and yields a scratch element
    // (default valued, private to the calling thread) so that the caller can go on.
    T& operator[](int idx)
    {
        if (static_cast<std::size_t>(idx) < mData.size()) [[likely]]
            return mData[static_cast<std::size_t>(idx)];
        return overAddressed(idx);
    }
    const T& operator[](int idx) const
    {
        if (static_cast<std::size_t>(idx) < mData.size()) [[likely]]
            return mData[static_cast<std::size_t>(idx)];
        return overAddressed(idx);
    }
    T& operator[](OpenMesh::BaseHandle h) { return (*this)[h.idx()]; }
    const T& operator[](OpenMesh::BaseHandle h) const { return (*this)[h.idx()]; }

    DynamicArray<T>& data() { return mData; }
    const DynamicArray<T>& data() const { return mData; }

    // Iteration runs over the elements in slot order.
    typename DynamicArray<T>::Inner& container() { return mData.container(); }
    const typename DynamicArray<T>::Inner& container() const { return mData.container(); }
    auto begin() { return mData.container().begin(); }
    auto end() { return mData.container().end(); }
    auto begin() const { return mData.container().begin(); }
    auto end() const { return mData.container().end(); }
    auto cbegin() const { return mData.container().cbegin(); }
    auto cend() const { return mData.container().cend(); }
    bool empty() const { return mData.empty(); }

private:
    T& overAddressed(int idx) const;

    DynamicArray<T> mData;
};

} // namespace tarn::slicer
