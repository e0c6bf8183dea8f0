#pragma once

#include <any>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace tarn {

// The one type-erased value of the reflection: empty, or a copy of one value of one exact type.
// It converts back only to exactly that type; anything else throws std::bad_any_cast.
class heterogenous_value {
public:
    heterogenous_value() = default;

    // Holds a copy of value as its own type, with the holder's decay: a text literal is held as the
    // const char* to its first character, not as a std::string, so it converts back only to
    // const char* (reflected strings need a std::string value).
    template <typename T>
        requires(!std::is_same_v<std::remove_cvref_t<T>, heterogenous_value>)
    heterogenous_value(const T& value) : mValue(value)
    {
    }

    heterogenous_value(const heterogenous_value&) = default;
    heterogenous_value(heterogenous_value&&) noexcept = default;
    heterogenous_value& operator=(const heterogenous_value&) = default;
    heterogenous_value& operator=(heterogenous_value&&) noexcept = default;

    // A copy of the held value when it is exactly a T; std::bad_any_cast otherwise.
    template <typename T>
    operator T() const
    {
        return std::any_cast<T>(mValue);
    }

    // The same as an explicit call, for contexts where a conversion would be ambiguous.
    template <typename T>
    T as() const
    {
        return std::any_cast<T>(mValue);
    }

    // A reference to the held value when it is exactly a T; std::bad_any_cast otherwise.
    template <typename T>
    const T& ref() const
    {
        if (const T* held = std::any_cast<T>(&mValue))
            return *held;
        throw std::bad_any_cast();
    }

    // The held value when it is exactly a T, or null.
    template <typename T>
    const T* get() const noexcept
    {
        return std::any_cast<T>(&mValue);
    }

    template <typename T>
    bool holds() const noexcept
    {
        return mValue.type() == typeid(T);
    }

    bool has_value() const noexcept { return mValue.has_value(); }
    const std::type_info& type() const noexcept { return mValue.type(); }

private:
    std::any mValue;
};

} // namespace tarn

namespace std {

// Text of a held bool ("1"/"0"), int, float or double (six decimals), 2- or 3-component float
// vector or float range ("[a, b]"), or string (unchanged). Any other content, and the empty value,
// throw std::bad_any_cast.
std::string to_string(const tarn::heterogenous_value& value);

} // namespace std
