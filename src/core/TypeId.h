#pragma once

#include <cstdint>

namespace tarn {

namespace detail {

template <typename T>
struct TypeIdTag {
    static constexpr char value = 0;
};

} // namespace detail

// A process-wide identity per type: the location of a constant defined once for the type, the
// same in every translation unit, distinct for distinct types. Needs no run-time type information.
template <typename T>
inline constexpr const void* type_id_v = &detail::TypeIdTag<T>::value;

template <typename T>
std::uint64_t typeKey()
{
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(type_id_v<T>));
}

} // namespace tarn
