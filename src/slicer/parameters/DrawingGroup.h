#pragma once

#include <initializer_list>
#include <string>

#include "core/Container.h"
#include "core/DynamicArray.h"
#include "reflection/Property.h"

namespace tarn::slicer {

// An ordered list of names (area types, strategies or roles) that are drawn together as one unit.
// Iterating a group iterates its names.
class DrawingGroup : public IterableContainer<DrawingGroup, true, true> {
public:
    DrawingGroup() = default;
    DrawingGroup(std::initializer_list<std::string> names) : ids(names) {}
    explicit DrawingGroup(const DynamicArray<std::string>& names) : ids(names) {}
    DrawingGroup(const DrawingGroup&) = default;
    DrawingGroup(DrawingGroup&&) noexcept = default;
    // Parameter sets are copied at every slicer event, nearly always over a set with the same
    // groups: names that are equal already are left as they are.
    DrawingGroup& operator=(const DrawingGroup& other)
    {
        if (!(ids == other.ids))
            ids = other.ids;
        return *this;
    }
    DrawingGroup& operator=(DrawingGroup&&) noexcept = default;
    ~DrawingGroup() override = default;

    DynamicArray<std::string>& container() { return ids; }
    const DynamicArray<std::string>& container() const { return ids; }

    // Equal when the names are equal position by position.
    friend bool operator==(const DrawingGroup& a, const DrawingGroup& b) { return a.ids == b.ids; }

    DynamicArray<std::string> ids;

    TARN_PROPERTIES(DrawingGroup,
        TARN_PROP(ids))
};

} // namespace tarn::slicer
