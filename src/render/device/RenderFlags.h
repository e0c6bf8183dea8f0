#pragma once

#include <type_traits>

// Bit operations for the render device's flag enumerations (enum classes over unsigned words).
#define TARN_RENDER_FLAGS(Enum)                                                                                      \
    constexpr Enum operator|(Enum a, Enum b)                                                                         \
    {                                                                                                                \
        using Word = std::underlying_type_t<Enum>;                                                                   \
        return static_cast<Enum>(static_cast<Word>(a) | static_cast<Word>(b));                                       \
    }                                                                                                                \
    constexpr Enum operator&(Enum a, Enum b)                                                                         \
    {                                                                                                                \
        using Word = std::underlying_type_t<Enum>;                                                                   \
        return static_cast<Enum>(static_cast<Word>(a) & static_cast<Word>(b));                                       \
    }                                                                                                                \
    constexpr Enum operator~(Enum a)                                                                                 \
    {                                                                                                                \
        using Word = std::underlying_type_t<Enum>;                                                                   \
        return static_cast<Enum>(~static_cast<Word>(a));                                                             \
    }                                                                                                                \
    constexpr Enum& operator|=(Enum& a, Enum b) { return a = a | b; }                                                \
    constexpr Enum& operator&=(Enum& a, Enum b) { return a = a & b; }                                                \
    /* Every bit of the flag is set. */                                                                              \
    constexpr bool hasFlag(Enum value, Enum flag) { return (value & flag) == flag; }                                 \
    /* At least one bit of the flags is set. */                                                                      \
    constexpr bool hasAny(Enum value, Enum flags) { return static_cast<std::underlying_type_t<Enum>>(value & flags) != 0; }
