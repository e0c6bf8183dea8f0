#include "geometry/PropertyVector.h"

#include <string>
#include <utility>

#include <fmt/format.h>

#include "core/Assert.h"
#include "geometry/PathPropertyTypes.h"

namespace tarn::slicer {

void reportOverAddressedProperty(std::size_t size, long long index)
{
    reportAssertion("size_t(_idx) < mData.size()",
                    fmt::format("OverAddressed PropertyVector sizo of {} with {}", size, index));
}

template <typename T, typename TagType>
void PropertyVectorT<T, TagType>::reserve(std::size_t n)
{
    mData.reserve(n);
}

template <typename T, typename TagType>
void PropertyVectorT<T, TagType>::resize(std::size_t n)
{
    // A path grows by one point at a time: the inline append spares the library's general resize,
    // an out-of-line call per point and property.
    if (n == mData.size() + 1) [[likely]] {
        mData.emplace_back();
        return;
    }
    mData.resize(n);
}

template <typename T, typename TagType>
void PropertyVectorT<T, TagType>::clear()
{
    DynamicArray<T>().container().swap(mData.container());
}

template <typename T, typename TagType>
void PropertyVectorT<T, TagType>::shrinkToFit()
{
    if (mData.container().capacity() > mData.size())
        mData.container().shrink_to_fit();
}

template <typename T, typename TagType>
void PropertyVectorT<T, TagType>::push_back()
{
    mData.emplace_back();
}

template <typename T, typename TagType>
void PropertyVectorT<T, TagType>::swap(std::size_t i, std::size_t j)
{
    if (i >= mData.size() || j >= mData.size()) {
        reportOverAddressedProperty(mData.size(), static_cast<long long>(i >= mData.size() ? i : j));
        return;
    }
    using std::swap;
    swap(mData[i], mData[j]);
}

template <typename T, typename TagType>
void PropertyVectorT<T, TagType>::copy(std::size_t from, std::size_t to)
{
    if (from >= mData.size() || to >= mData.size()) {
        reportOverAddressedProperty(mData.size(), static_cast<long long>(from >= mData.size() ? from : to));
        return;
    }
    if (from != to)
        mData[to] = mData[from];
}

template <typename T, typename TagType>
PropertyVectorBase<TagType>* PropertyVectorT<T, TagType>::clone() const
{
    return new PropertyVectorT(*this);
}

template <typename T, typename TagType>
T& PropertyVectorT<T, TagType>::overAddressed(int idx) const
{
    reportOverAddressedProperty(mData.size(), idx);
    // Reset on every use so that a failed access never sees what an earlier one wrote.
    static thread_local T scratch;
    scratch = T{};
    return scratch;
}

// A path holds one vector per property: a float vector fills a 48-byte block of the heap.
static_assert(sizeof(PropertyVectorT<float, PathPropType>) <= 48, "a slice holds hundreds of thousands of them");

template class PropertyVectorT<glm::vec2, PathPropType>;
template class PropertyVectorT<glm::vec4, PathPropType>;
template class PropertyVectorT<float, PathPropType>;
template class PropertyVectorT<std::uint64_t, PathPropType>;
template class PropertyVectorT<SegmentHandle<float>, PathPropType>;
template class PropertyVectorT<OffsetCache<float>, PathPropType>;
template class PropertyVectorT<LaneChangerCache<float>, PathPropType>;

} // namespace tarn::slicer
