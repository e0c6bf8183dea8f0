#pragma once

#include <string>

#include "core/DynamicArray.h"
#include "reflection/EnumNames.h"
#include "reflection/Property.h"
#include "slicer/paths/NameTable.h"

namespace tarn::slicer {

// Names a kind of polygon: a type name (an area or contour kind such as a perimeter or an infill,
// all defined by data) with its position in the process-wide type table, and a role. Compared by
// the type index and the role only. Header-only, like SequenceId.
class PolyId {
public:
    enum Role : int {
        OuterContour = 0,
        Contour = 1,
        InnerContour = 2,
    };

    TARN_ENUM_NAMES_IN_CLASS(Role,
        {Contour, "Contour"},
        {InnerContour, "InnerContour"},
        {OuterContour, "OuterContour"})

    PolyId() = default;
    PolyId(const std::string& type, Role role) : mTypeIdx(typeIdx(type)), mRole(role), mTypeString(type) {}
    // The other id's type with another role.
    PolyId(const PolyId& other, Role role) : mTypeIdx(other.mTypeIdx), mRole(role), mTypeString(other.mTypeString) {}
    PolyId(const PolyId&) = default;
    PolyId& operator=(const PolyId&) = default;

    int typeIndex() const { return mTypeIdx; }
    Role role() const { return mRole; }
    void setRole(Role role) { mRole = role; }
    // The stored name, without a table lookup.
    const std::string& typeString() const { return mTypeString; }
    void setTypeString(const std::string& type)
    {
        mTypeString = type;
        mTypeIdx = typeIdx(type);
    }

    // The index always follows from the stored name: a stored "type_idx" is not trusted.
    void deserialized() { mTypeIdx = typeIdx(mTypeString); }

    friend bool operator==(const PolyId& a, const PolyId& b) { return a.mTypeIdx == b.mTypeIdx && a.mRole == b.mRole; }

    // The position of the name in the type table, registering a new name; -1 for the empty name.
    static int typeIdx(const std::string& name) { return typeTable().indexOf(name); }
    // Replaces the type table by the names in order (repeats keep their first position, empty
    // names are dropped). Ids made before keep their old index until their deserialized() runs.
    static void setTypeStrings(const DynamicArray<std::string>& names) { typeTable().assign(names); }
    // Appends the names the table does not hold yet, in order; the others keep their positions.
    static void addTypeStrings(const DynamicArray<std::string>& names) { typeTable().add(names); }
    // Enters the names in order into an empty table; true when the table then begins with them (see
    // NameTable::seed).
    static bool seedTypeStrings(const DynamicArray<std::string>& names) { return typeTable().seed(names); }
    static DynamicArray<std::string> typeStrings() { return typeTable().names(); }
    // The name at the index; empty for an index outside the table.
    static std::string typeString(int index) { return typeTable().nameAt(index).value_or(std::string()); }

private:
    static NameTable& typeTable()
    {
        static NameTable table;
        return table;
    }

    int mTypeIdx = -1;
    Role mRole = Contour;
    std::string mTypeString;

public:
    TARN_PROPERTIES(PolyId,
        TARN_PROP_NAMED("type", mTypeString),
        TARN_PROP_NAMED("type_idx", mTypeIdx),
        TARN_PROP_NAMED("role", mRole))
};

} // namespace tarn::slicer
