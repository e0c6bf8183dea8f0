#pragma once

#include <type_traits>

namespace tarn::enumFlags {

// Opt-in for bit-flag enumerations: specialise to true next to the enumeration, then bring the
// operators into the enumeration's namespace with `using` so that argument-dependent lookup finds
// them.
template <typename E>
inline constexpr bool isFlagEnum = false;

template <typename E>
concept FlagEnum = std::is_enum_v<E> && isFlagEnum<E>;

template <FlagEnum E>
constexpr std::underlying_type_t<E> bits(E value)
{
    return static_cast<std::underlying_type_t<E>>(value);
}

template <FlagEnum E>
constexpr E operator&(E a, E b)
{
    return static_cast<E>(bits(a) & bits(b));
}

template <FlagEnum E>
constexpr E operator|(E a, E b)
{
    return static_cast<E>(bits(a) | bits(b));
}

template <FlagEnum E>
constexpr E operator^(E a, E b)
{
    return static_cast<E>(bits(a) ^ bits(b));
}

template <FlagEnum E>
constexpr E operator~(E a)
{
    return static_cast<E>(~bits(a));
}

template <FlagEnum E>
constexpr E& operator&=(E& a, E b)
{
    return a = a & b;
}

template <FlagEnum E>
constexpr E& operator|=(E& a, E b)
{
    return a = a | b;
}

// True when `set` holds every bit of `required` (an empty `required` gives true).
template <FlagEnum E>
constexpr bool hasAll(E set, E required)
{
    return (bits(set) & bits(required)) == bits(required);
}

// True when `set` and `other` share at least one bit.
template <FlagEnum E>
constexpr bool hasAny(E set, E other)
{
    return (bits(set) & bits(other)) != 0;
}

} // namespace tarn::enumFlags
