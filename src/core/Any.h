#pragma once

#include <any>
#include <concepts>
#include <cstddef>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace tarn {

class Any;

namespace detail {
template <typename T>
concept NotAny = !std::same_as<std::remove_cvref_t<T>, Any>;
} // namespace detail

// A copy of one value of any copyable type together with that type's byte size (0 when empty).
// The value is read back with get<T>() (or std::any_cast on value()), which throws
// std::bad_any_cast for another type.
class Any {
public:
    Any() = default;

    template <detail::NotAny T>
    Any(T&& value) : mValue(std::forward<T>(value)), mSize(sizeof(std::decay_t<T>))
    {
    }

    template <detail::NotAny T>
    Any& operator=(T&& value)
    {
        mValue = std::forward<T>(value);
        mSize = sizeof(std::decay_t<T>);
        return *this;
    }

    void reset()
    {
        mValue.reset();
        mSize = 0;
    }

    bool has_value() const { return mSize != 0; }
    const std::type_info& type() const { return mValue.type(); }
    std::size_t size() const { return mSize; }

    const std::any& value() const { return mValue; }

    template <typename T>
    T get() const
    {
        return std::any_cast<T>(mValue);
    }

private:
    std::any mValue;
    std::size_t mSize = 0;
};

} // namespace tarn
