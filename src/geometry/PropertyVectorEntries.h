#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

namespace tarn::slicer {

// The entry list of a PropertyVectorContainer: pointers to its vectors (null for an empty entry),
// the first two in place and all of them on the heap once there are more. Most paths hold one or
// two properties, so making one costs no allocation for its list. The list only holds the
// pointers; the container owns what they point to.
template <typename P>
class PropertyVectorEntries {
public:
    PropertyVectorEntries() = default;
    PropertyVectorEntries(const PropertyVectorEntries&) = delete;
    PropertyVectorEntries& operator=(const PropertyVectorEntries&) = delete;
    // The other list is left empty.
    PropertyVectorEntries(PropertyVectorEntries&& other) noexcept { take(other); }
    PropertyVectorEntries& operator=(PropertyVectorEntries&& other) noexcept
    {
        if (this != &other) {
            mHeap.reset();
            take(other);
        }
        return *this;
    }
    ~PropertyVectorEntries() = default;

    std::size_t size() const { return mSize; }
    bool empty() const { return mSize == 0; }
    P& operator[](std::size_t i) { return data()[i]; }
    const P& operator[](std::size_t i) const { return data()[i]; }
    P* begin() { return data(); }
    P* end() { return data() + mSize; }
    const P* begin() const { return data(); }
    const P* end() const { return data() + mSize; }

    void reserve(std::size_t n)
    {
        if (n <= mCapacity)
            return;
        auto grown = std::make_unique<P[]>(n);
        std::copy(begin(), end(), grown.get());
        mHeap = std::move(grown);
        mCapacity = static_cast<std::uint32_t>(n);
    }
    void push_back(P value)
    {
        if (mSize == mCapacity)
            reserve(2 * static_cast<std::size_t>(mCapacity));
        data()[mSize++] = value;
    }
    // Drops the entries and gives back the heap storage.
    void clear()
    {
        mHeap.reset();
        mCapacity = inPlace;
        mSize = 0;
    }

private:
    static constexpr std::uint32_t inPlace = 2;

    P* data() { return mHeap ? mHeap.get() : mInPlace; }
    const P* data() const { return mHeap ? mHeap.get() : mInPlace; }
    // Takes over the other list's entries (this list holds no heap storage).
    void take(PropertyVectorEntries& other)
    {
        std::copy(other.mInPlace, other.mInPlace + inPlace, mInPlace);
        mHeap = std::move(other.mHeap);
        mSize = other.mSize;
        mCapacity = other.mCapacity;
        other.mSize = 0;
        other.mCapacity = inPlace;
    }

    P mInPlace[inPlace] = {};
    std::unique_ptr<P[]> mHeap;
    std::uint32_t mSize = 0;
    std::uint32_t mCapacity = inPlace;
};

} // namespace tarn::slicer
