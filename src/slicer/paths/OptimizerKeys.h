#pragma once

#include <cstdint>
#include <string>

#include "slicer/parameters/DrawingGroup.h"

namespace tarn::slicer {

// An area drawing group of the tool-path tree: the area types drawn together, in order. The path
// optimiser keeps its own copies of the configured groups (an override may replace the parameter
// set's lists while a layer is being planned).
template <typename T>
class AreaDrawingGroup : public DrawingGroup {
public:
    using DrawingGroup::DrawingGroup;
    AreaDrawingGroup() = default;
    explicit AreaDrawingGroup(const DrawingGroup& group) : DrawingGroup(group) {}
};

// The key records of the path optimiser's tree levels. Elements point at the records held in the
// optimiser's maps and are found by those pointers.
struct ToolHead : DrawingGroup {
    std::int32_t index = 0;
};

struct Strategy : DrawingGroup {
    std::string name;
};

struct Object {
    std::int32_t index = 0;
};

struct Role {
    std::string name;
};

struct SubLayer {
    float height = 0.0f;
};

struct Group {
    std::string name;
};

} // namespace tarn::slicer
