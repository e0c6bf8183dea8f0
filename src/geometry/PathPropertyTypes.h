/*
 * Maps a property's bit number to its element type at compile time, and declares the float-based
 * property vectors and their container as instantiated elsewhere, so that including sources share
 * one copy of that code.
 */
#pragma once

#include <cstdint>
#include <tuple>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "geometry/LaneChanger.h"
#include "geometry/OffsetCache.h"
#include "geometry/PathPropType.h"
#include "geometry/PropertyVectorContainer.h"
#include "geometry/SegmentHandle.h"

namespace tarn::slicer {

// The element type of each built-in path property, by bit number (Position is bit 0).
template <typename T>
using PathPropElements = std::tuple<glm::vec<2, T>,      // Position
                                    glm::vec<4, T>,      // Color
                                    T,                   // Height
                                    OffsetCache<T>,      // OffsetCache
                                    LaneChangerCache<T>, // LaneChangerCache
                                    SegmentHandle<T>,    // Parent
                                    T,                   // Radius
                                    std::uint64_t,       // Status
                                    T,                   // Thickness
                                    T,                   // Width
                                    T,                   // SegmentLength
                                    T>;                  // SegmentWidth

// Bit is the position, not the mask: Width is 512, so its index is 9 and gives T. Passing 512, or
// one of the unnamed bits 12 to 14, does not compile, as the tuple ends at index 11.
template <typename T, int Bit>
using PathPropElement = std::tuple_element_t<Bit, PathPropElements<T>>;

extern template class PropertyVectorT<glm::vec2, PathPropType>;
extern template class PropertyVectorT<glm::vec4, PathPropType>;
// Serves six properties, Height and Radius among them, since instantiations go by element type.
extern template class PropertyVectorT<float, PathPropType>;
extern template class PropertyVectorT<std::uint64_t, PathPropType>;
extern template class PropertyVectorT<SegmentHandle<float>, PathPropType>;
extern template class PropertyVectorT<OffsetCache<float>, PathPropType>;
extern template class PropertyVectorT<LaneChangerCache<float>, PathPropType>;
// Takes only the enum as its parameter, so one instantiation covers every element type.
extern template class PropertyVectorContainer<PathPropType>;

} // namespace tarn::slicer
