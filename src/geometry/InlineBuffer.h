#pragma once

#include <cstddef>
#include <type_traits>
#include <vector>

namespace tarn::slicer {

// A growable array of trivially copyable elements that keeps its first N elements inline, for the
// short-lived lists of the graph operations, which are nearly always small: no heap until more
// than N are held.
template <typename E, std::size_t N>
class InlineBuffer {
    static_assert(std::is_trivially_copyable_v<E>);

public:
    InlineBuffer() = default;
    InlineBuffer(const InlineBuffer&) = delete;
    InlineBuffer& operator=(const InlineBuffer&) = delete;

    void push_back(const E& e)
    {
        if (!mOnHeap && mSize < N) {
            mInline[mSize] = e;
        } else {
            if (!mOnHeap) {
                mHeap.assign(mInline, mInline + N);
                mOnHeap = true;
            }
            mHeap.push_back(e);
        }
        ++mSize;
    }
    void pop_back()
    {
        --mSize;
        if (mOnHeap)
            mHeap.pop_back();
    }
    void clear()
    {
        mSize = 0;
        mOnHeap = false;
        mHeap.clear();
    }
    E& back() { return data()[mSize - 1]; }
    E& operator[](std::size_t i) { return data()[i]; }
    const E& operator[](std::size_t i) const { return data()[i]; }
    std::size_t size() const { return mSize; }
    bool empty() const { return mSize == 0; }
    E* begin() { return data(); }
    E* end() { return data() + mSize; }
    const E* begin() const { return data(); }
    const E* end() const { return data() + mSize; }

private:
    E* data() { return mOnHeap ? mHeap.data() : mInline; }
    const E* data() const { return mOnHeap ? mHeap.data() : mInline; }

    std::size_t mSize = 0;
    bool mOnHeap = false;
    E mInline[N];
    // Holds every element (the inline ones copied over) once more than N were held, until clear().
    std::vector<E> mHeap;
};

} // namespace tarn::slicer
