/*
 * Turns the raw byte arrays of render meshes back into typed values, so that tests can compare
 * positions, normals, texture coordinates or indices directly.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace tarn::_3d::test {

// The elements of a render mesh's byte array.
template <typename T>
std::vector<T> elementsOf(const std::vector<std::uint8_t>& bytes)
{
    // The division drops an incomplete last element: 30 bytes read as 12-byte vectors give 2
    // values.
    std::vector<T> values(bytes.size() / sizeof(T));
    // An empty vector may hand out a null pointer, which memcpy must not get even for zero bytes.
    if (!values.empty())
        std::memcpy(values.data(), bytes.data(), values.size() * sizeof(T));
    return values;
}

inline std::vector<glm::vec3> vec3s(const std::vector<std::uint8_t>& bytes)
{
    return elementsOf<glm::vec3>(bytes);
}

inline std::vector<glm::vec2> vec2s(const std::vector<std::uint8_t>& bytes)
{
    return elementsOf<glm::vec2>(bytes);
}

inline std::vector<unsigned int> uints(const std::vector<std::uint8_t>& bytes)
{
    return elementsOf<unsigned int>(bytes);
}

} // namespace tarn::_3d::test
