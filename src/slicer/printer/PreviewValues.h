#pragma once

#include <cstddef>
#include <cstdint>

#include <glm/vec3.hpp>

#include "core/Container.h"
#include "core/DynamicArray.h"

namespace tarn::slicer {

// The quantity that the G-code preview colours a strand by.
enum class GCodeDataType : std::int32_t {
    SegmentType = 0,
    ExtrusionWidth = 1,
    ExtrusionThickness = 2,
    Speed = 3,
    ExtrusionRate = 4,
    FanSpeed = 5,
    Temperature = 6,
    ActiveHead = 7,
};

// One vertex of the preview's line strips; the preview uploads its 32 bytes unchanged (bytes 0-11
// the position, 12-27 a four-component texture coordinate).
struct VTState {
    // Display axes: (printer x, printer z, -printer y).
    glm::vec3 position{0.0f};
    // Half the strand width; 0 for travels and moves that do not extrude; -1 marks the jump of a
    // head change.
    float radiusValue = 0.0f;
    // Half the strand height.
    float thicknessValue = 0.0f;
    // The shared type index of the area type.
    std::uint32_t segmentType = 0;
    // The GCodeDataType quantity, normalised in place by VTStates::map.
    float dataValue = 0.0f;
    // The flat index of the leaf that produced the vertex.
    std::int32_t index = 0;

    float& radius() { return radiusValue; }
    float& thickness() { return thicknessValue; }
    float& value() { return dataValue; }
    std::uint32_t segType() const { return segmentType; }
    void setSegType(std::uint32_t type) { segmentType = type; }
};

static_assert(sizeof(VTState) == 32, "the preview uploads a vertex as 32 bytes");

// The vertices of one command tree for one data type, in non-decreasing index order.
class VTStates : public IterableContainer<VTStates> {
public:
    DynamicArray<VTState>& container() { return mStates; }
    const DynamicArray<VTState>& container() const { return mStates; }
    bool mapped() const { return mMapped; }

    // Normalises every value for a colour ramp of n entries: min lands on the centre of the first
    // entry, max on the centre of the last, values above max on the last. A ramp of one entry, a
    // range that is empty (max equal to min), reversed or not finite puts every value on the centre
    // of the first entry; nothing divides by zero.
    void map(float min, float max, int n);
    // The position of the last vertex whose index is at most the state index; 0 when there is none.
    std::size_t vertexIndex(std::int64_t stateIndex) const;

private:
    bool mMapped = false;
    DynamicArray<VTState> mStates;
};

} // namespace tarn::slicer
