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

// An entry of a name table with its value as an integer: the lookups below work on these tables
// without depending on the enumeration's type, so that each enumeration only adds constant data.
struct EnumEntry {
    long long value;
    const char* name;
};

// The integer form of a value: the underlying integer, converted to long long and back without loss.
template <NamedEnum E>
constexpr long long enumInteger(E value) noexcept
{
    return static_cast<long long>(static_cast<std::underlying_type_t<E>>(value));
}

template <NamedEnum E>
constexpr E enumFromInteger(long long value) noexcept
{
    return static_cast<E>(static_cast<std::underlying_type_t<E>>(value));
}

// E's name table in integer form; constant data.
template <NamedEnum E>
inline constexpr auto enumEntries = [] {
    constexpr auto table = enumNameTable<E>();
    std::array<EnumEntry, table.size()> entries{};
    for (std::size_t i = 0; i < table.size(); ++i)
        entries[i] = {enumInteger(table[i].value), table[i].name};
    return entries;
}();

// The first entry with this value or this exact name; null when there is none.
const EnumEntry* findEnumValue(const EnumEntry* entries, std::size_t count, long long value) noexcept;
const EnumEntry* findEnumName(const EnumEntry* entries, std::size_t count, std::string_view name) noexcept;
DynamicArray<std::string> enumNames(const EnumEntry* entries, std::size_t count);

} // namespace detail

// The value of the first entry whose name equals name exactly; std::invalid_argument otherwise.
template <NamedEnum E, bool Reserved = false>
E to_enum(const std::string& name)
{
    constexpr const auto& entries = detail::enumEntries<E>;
    const detail::EnumEntry* entry = detail::findEnumName(entries.data(), entries.size(), name);
    if (entry == nullptr)
        detail::throwEnumKeyWithoutValue(typeid(E).name(), name);
    return detail::enumFromInteger<E>(entry->value);
}

// The name of the first entry with this value, or null.
template <NamedEnum E>
const char* enumName(E value) noexcept
{
    constexpr const auto& entries = detail::enumEntries<E>;
    const detail::EnumEntry* entry = detail::findEnumValue(entries.data(), entries.size(), detail::enumInteger(value));
    return entry != nullptr ? entry->name : nullptr;
}

// Every name in table order, repeated names included.
template <NamedEnum E, bool Reserved = false>
DynamicArray<std::string> enumKeys()
{
    constexpr const auto& entries = detail::enumEntries<E>;
    return detail::enumNames(entries.data(), entries.size());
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
