/*
 * Implements the non-template half of the enum and vector text conversions. Lookups scan integer
 * name tables and return a pointer into the caller's table or null; on null, to_enum throws while
 * to_string logs and falls back to the number. The from_string specializations share one bracket
 * parser and differ in float count and result type.
 */
#include "reflection/EnumNames.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "core/log.h"

namespace tarn::detail {

void logEnumWithoutName(const char* typeName, long long value)
{
    log::error("There is no string provided for this enum value, using fallback integer conversion: {} - {}", typeName,
               value);
}

void throwEnumKeyWithoutValue(const char* typeName, std::string_view key)
{
    // The key is copied into a std::string because a string_view cannot be appended with + here.
    throw std::invalid_argument("There is no value provided for this enum key: " + std::string(typeName) + " - "
                                + std::string(key));
}

const EnumEntry* findEnumValue(const EnumEntry* entries, std::size_t count, long long value) noexcept
{
    for (std::size_t i = 0; i < count; ++i) {
        if (entries[i].value == value)
            return &entries[i];
    }
    return nullptr;
}

const EnumEntry* findEnumName(const EnumEntry* entries, std::size_t count, std::string_view name) noexcept
{
    for (std::size_t i = 0; i < count; ++i) {
        // Compares whole contents, case included, so "Line" does not match "Lines".
        if (name == entries[i].name)
            return &entries[i];
    }
    return nullptr;
}

DynamicArray<std::string> enumNames(const EnumEntry* entries, std::size_t count)
{
    DynamicArray<std::string> names;
    names.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        names.push_back(entries[i].name);
    return names;
}

// Reads count floats as the text forms write them; see from_string.
template <std::size_t Count>
std::array<float, Count> readBracketedFloats(const std::string& text)
{
    std::array<float, Count> values{};
    std::size_t position = 1;
    for (std::size_t i = 0; i < Count; ++i) {
        // substr throws std::out_of_range when the text ends before the skipped character.
        const std::string rest = text.substr(position);
        std::size_t used = 0;
        values[i] = std::stof(rest, &used);
        // For "[1.5, 2]", the first number uses 3 characters, moving position from 1 to 5, past
        // the comma. The space left there is harmless because stof skips leading whitespace.
        // Nothing checks the characters skipped or any text after the last number.
        position += used + 1;
    }
    return values;
}

} // namespace tarn::detail

namespace std {

template <>
glm::vec2 from_string<glm::vec2>(const std::string& text)
{
    const auto v = tarn::detail::readBracketedFloats<2>(text);
    return {v[0], v[1]};
}

template <>
glm::vec3 from_string<glm::vec3>(const std::string& text)
{
    const auto v = tarn::detail::readBracketedFloats<3>(text);
    return {v[0], v[1], v[2]};
}

template <>
tarn::ScalarRange<float> from_string<tarn::ScalarRange<float>>(const std::string& text)
{
    const auto v = tarn::detail::readBracketedFloats<2>(text);
    return {v[0], v[1]};
}

} // namespace std
