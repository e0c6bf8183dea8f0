#pragma once

#include <limits>
#include <type_traits>

#include "core/Assert.h"
#include "reflection/TarnValue.h"

namespace tarn {

namespace detail {

// factor * value + offset; integer results beyond the type saturate (logged).
template <typename T>
T linearMapping(T value, T factor, T offset)
{
    if constexpr (std::is_integral_v<T>) {
        const __int128 exact = static_cast<__int128>(value) * factor + offset;
        constexpr auto lowest = static_cast<__int128>(std::numeric_limits<T>::min());
        constexpr auto highest = static_cast<__int128>(std::numeric_limits<T>::max());
        if (!TARN_ASSERT(exact >= lowest && exact <= highest, "Linear value overflows its integer type"))
            return exact < lowest ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
        return static_cast<T>(exact);
    } else {
        return value * factor + offset;
    }
}

} // namespace detail

// A number read through a path like TarnValue and mapped by factor * value + offset. Writing
// applies the same mapping (not its inverse): stored files rely on it.
template <typename Obj, typename T>
class TarnLinearValue : public TarnValue<Obj> {
public:
    explicit TarnLinearValue(Obj* object = nullptr, const std::string& path = {}, const std::string& objectType = {},
                             T factor = T{}, T offset = T{})
        : TarnValue<Obj>(object, path, objectType), mFactor(factor), mOffset(offset)
    {
    }

    // The property as exactly a T, mapped. Without an object, or when the path does not lead to a
    // T, std::bad_any_cast.
    heterogenous_value value() const override
    {
        const T read = TarnValue<Obj>::value().template as<T>();
        return heterogenous_value(detail::linearMapping(read, mFactor, mOffset));
    }

    // Maps x (exactly a T) and writes the result; true when nothing changed or without an object.
    bool setValue(const heterogenous_value& value) override
    {
        const T mapped = detail::linearMapping(value.as<T>(), mFactor, mOffset);
        if (this->mObject == nullptr)
            return true;
        return setProperty(*this->mObject, this->mPath, heterogenous_value(mapped));
    }

    bool isValid() const override
    {
        return this->mObject != nullptr && getProperty(*this->mObject, this->mPath).has_value();
    }

    TarnValueBase* clone() const override
    {
        auto* copy = new TarnLinearValue(*this);
        if (copy->mObjectType.empty())
            copy->mObjectType = TarnValue<Obj>::defaultObjectType();
        return copy;
    }

    T factor() const { return mFactor; }
    void setFactor(T factor) { mFactor = factor; }
    T offset() const { return mOffset; }
    void setOffset(T offset) { mOffset = offset; }

protected:
    T mFactor{};
    T mOffset{};

public:
    TARN_PROPERTIES_WITH_BASE(TarnLinearValue, TarnValue<Obj>,
        TARN_PROP_NAMED("factor", mFactor),
        TARN_PROP_NAMED("offset", mOffset))
};

extern template class TarnLinearValue<int, int>;
extern template class TarnLinearValue<float, float>;
extern template class TarnLinearValue<double, double>;

} // namespace tarn
