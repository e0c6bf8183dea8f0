#pragma once

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include <glm/fwd.hpp>

#include "core/DynamicArray.h"
#include "reflection/ScalarRange.h"

namespace tarn {

// One entry of an enumeration's name table.
template <typename E>
struct EnumName {
    E value;
    const char* name;
};

// An enumeration with a name table, found by argument-dependent lookup of tarnEnumNames(E).
template <typename E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) { tarnEnumNames(e); };

template <NamedEnum E>
constexpr auto enumNameTable()
{
    return tarnEnumNames(E{});
}

namespace detail {

void logEnumWithoutName(const char* typeName, long long value);
[[noreturn]] void throwEnumKeyWithoutValue(const char* typeName, std::string_view key);

} // namespace detail

// The value of the first entry whose name equals name exactly; std::invalid_argument otherwise.
template <NamedEnum E, bool Reserved = false>
E to_enum(const std::string& name)
{
    for (const auto& entry : enumNameTable<E>()) {
        if (name == entry.name)
            return entry.value;
    }
    detail::throwEnumKeyWithoutValue(typeid(E).name(), name);
}

// The name of the first entry with this value, or null.
template <NamedEnum E>
const char* enumName(E value) noexcept
{
    for (const auto& entry : enumNameTable<E>()) {
        if (entry.value == value)
            return entry.name;
    }
    return nullptr;
}

// Every name in table order, repeated names included.
template <NamedEnum E, bool Reserved = false>
DynamicArray<std::string> enumKeys()
{
    DynamicArray<std::string> keys;
    const auto table = enumNameTable<E>();
    keys.reserve(table.size());
    for (const auto& entry : table)
        keys.push_back(entry.name);
    return keys;
}

} // namespace tarn

namespace std {

// The name of an enumeration value; without one, the decimal integer and an error log.
template <tarn::NamedEnum E, bool Reserved = false>
std::string to_string(const E& value)
{
    if (const char* name = tarn::enumName(value))
        return name;
    const auto number = static_cast<long long>(static_cast<std::underlying_type_t<E>>(value));
    tarn::detail::logEnumWithoutName(typeid(E).name(), number);
    return std::to_string(number);
}

// "[x, y]", "[x, y, z]", "[x, y, z, w]" and "[min, max]", each number in fixed notation with six
// decimals.
template <typename T, glm::qualifier Q>
std::string to_string(const glm::vec<2, T, Q>& v)
{
    return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + "]";
}
template <typename T, glm::qualifier Q>
std::string to_string(const glm::vec<3, T, Q>& v)
{
    return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]";
}
template <typename T, glm::qualifier Q>
std::string to_string(const glm::vec<4, T, Q>& v)
{
    return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ", "
           + std::to_string(v.w) + "]";
}
template <typename T>
std::string to_string(const tarn::ScalarRange<T>& range)
{
    return "[" + std::to_string(range.min) + ", " + std::to_string(range.max) + "]";
}

// Reads the bracketed text forms back: the first character is skipped, then each number is read
// with the standard text-to-float conversion and exactly one character after it is skipped.
// Conversion failures throw std::invalid_argument or std::out_of_range.
template <typename R>
R from_string(const std::string& text);

template <>
glm::vec2 from_string<glm::vec2>(const std::string& text);
template <>
glm::vec3 from_string<glm::vec3>(const std::string& text);
template <>
tarn::ScalarRange<float> from_string<tarn::ScalarRange<float>>(const std::string& text);

} // namespace std

// Declares the name table of an enumeration next to it, at namespace scope:
//     TARN_ENUM_NAMES(FillType, {FillType::None, "None"}, {FillType::Lines, "Lines"})
// Entries are scanned in order: the first entry with a value gives its name, every name is read.
#define TARN_ENUM_NAMES(Enum, ...)                                                        \
    [[maybe_unused]] constexpr auto tarnEnumNames(Enum)                                   \
    {                                                                                     \
        return std::to_array<::tarn::EnumName<Enum>>({__VA_ARGS__});                      \
    }

// The same for an enumeration declared inside a class (or class template), in the class body.
#define TARN_ENUM_NAMES_IN_CLASS(Enum, ...)                                               \
    friend constexpr auto tarnEnumNames(Enum)                                             \
    {                                                                                     \
        return std::to_array<::tarn::EnumName<Enum>>({__VA_ARGS__});                      \
    }
