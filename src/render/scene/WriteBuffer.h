#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace tarn {

// Byte vectors that render data is packed into: std::byte for parameter blocks, std::uint8_t for
// the arrays of render meshes.
template <typename B>
concept RenderByte = std::same_as<B, std::byte> || std::same_as<B, std::uint8_t>;

// Appends the object representation of each value, in argument order, to the end of the buffer:
// sizeof(T) bytes as they lie in memory (components in order, host byte order), with nothing
// converted, aligned or padded. The buffer is not reserved here; callers that know the final
// size reserve it first.
template <RenderByte B, typename T, typename... Ts>
void writeBuffer(std::vector<B>& buffer, const T& value, const Ts&... more)
{
    static_assert(std::is_trivially_copyable_v<T>, "writeBuffer packs plain values only");
    const auto* bytes = reinterpret_cast<const B*>(&value);
    buffer.insert(buffer.end(), bytes, bytes + sizeof(T));
    if constexpr (sizeof...(Ts) > 0)
        writeBuffer(buffer, more...);
}

} // namespace tarn
