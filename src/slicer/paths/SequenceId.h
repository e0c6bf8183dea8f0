#pragma once

#include <string>
#include <tuple>

#include "core/Assert.h"
#include "core/DynamicArray.h"
#include "reflection/Property.h"
#include "slicer/paths/NameTable.h"

namespace tarn::slicer {

// Names a layer sequence: the strategy it is sliced with, the index of the object it belongs to
// and the object's role. Strategy and role are kept as names and, beside each, as their position
// in a process-wide name table, so that comparing and ordering work on integers only. An index is
// -1 for "none" (the empty name). Header-only, so that every library of the slicing engine can use
// it without a link dependency.
class SequenceId {
public:
    SequenceId() = default;
    SequenceId(const std::string& strategy, int objectIndex, const std::string& objectRole)
        : mStrategy(strategyIdx(strategy)),
          mObjectIdx(objectIndex),
          mObjectRole(objectRoleIdx(objectRole)),
          mStrategyString(strategy),
          mObjectRoleString(objectRole)
    {
    }

    int strategy() const { return mStrategy; }
    int objectIndex() const { return mObjectIdx; }
    int objectRole() const { return mObjectRole; }
    const std::string& strategyString() const { return mStrategyString; }
    const std::string& objectRoleString() const { return mObjectRoleString; }

    // Stores the index as given and takes the name from the table (empty, after an error log, for
    // an index outside it).
    void setStrategy(int index)
    {
        mStrategy = index;
        mStrategyString = strategyString(index);
    }
    void setObjectRole(int index)
    {
        mObjectRole = index;
        mObjectRoleString = objectRoleString(index);
    }
    void setObjectIndex(int index) { mObjectIdx = index; }
    // Stores the name and looks its index up, registering a new name.
    void setStrategyString(const std::string& name)
    {
        mStrategyString = name;
        mStrategy = strategyIdx(name);
    }
    void setObjectRoleString(const std::string& name)
    {
        mObjectRoleString = name;
        mObjectRole = objectRoleIdx(name);
    }

    // Recomputes both indices from the names; runs after the names were read from a stored form.
    void deserialized()
    {
        mStrategy = strategyIdx(mStrategyString);
        mObjectRole = objectRoleIdx(mObjectRoleString);
    }

    // "[Strategy: <name>, ObjectIdx: <index>, Role: <name>]".
    std::string to_string() const
    {
        return "[Strategy: " + mStrategyString + ", ObjectIdx: " + std::to_string(mObjectIdx)
               + ", Role: " + mObjectRoleString + "]";
    }

    // The three indices only; the names take no part.
    friend bool operator==(const SequenceId& a, const SequenceId& b)
    {
        return a.mStrategy == b.mStrategy && a.mObjectIdx == b.mObjectIdx && a.mObjectRole == b.mObjectRole;
    }
    friend bool operator<(const SequenceId& a, const SequenceId& b)
    {
        return std::tie(a.mStrategy, a.mObjectIdx, a.mObjectRole) < std::tie(b.mStrategy, b.mObjectIdx, b.mObjectRole);
    }
    friend bool operator>(const SequenceId& a, const SequenceId& b) { return b < a; }
    friend bool operator<=(const SequenceId& a, const SequenceId& b) { return !(b < a); }
    friend bool operator>=(const SequenceId& a, const SequenceId& b) { return !(a < b); }

    // The position of the strategy name in the strategy table, registering a new name; -1 for the
    // empty name.
    static int strategyIdx(const std::string& name) { return strategyTable().indexOf(name); }
    static int objectRoleIdx(const std::string& name) { return objectRoleTable().indexOf(name); }
    // The name at the index: empty for -1, and empty after an error log for any other index
    // outside the table.
    static std::string strategyString(int index)
    {
        return nameOrReport(strategyTable(), index, "Trying to access an invalid group Id: ");
    }
    static std::string objectRoleString(int index)
    {
        return nameOrReport(objectRoleTable(), index, "Trying to access an invalid role Id: ");
    }

    // Copies of the tables.
    static DynamicArray<std::string> strategyNames() { return strategyTable().names(); }
    static DynamicArray<std::string> objectRoleNames() { return objectRoleTable().names(); }
    // Overwrites the first strategy entry equal to from with to (the whole program then names that
    // index to); false when no entry is from.
    static bool renameStrategyName(const std::string& from, const std::string& to)
    {
        return strategyTable().rename(from, to);
    }

private:
    static NameTable& strategyTable()
    {
        static NameTable table;
        return table;
    }
    static NameTable& objectRoleTable()
    {
        static NameTable table;
        return table;
    }
    static std::string nameOrReport(const NameTable& table, int index, const char* message)
    {
        if (index == -1)
            return {};
        if (auto name = table.nameAt(index))
            return *name;
        reportAssertion("i == -1", message + std::to_string(index));
        return {};
    }

    int mStrategy = -1;
    int mObjectIdx = -1;
    int mObjectRole = -1;
    std::string mStrategyString;
    std::string mObjectRoleString;

public:
    // Strategy and role are stored by name; their indices follow from the tables on reading.
    TARN_PROPERTIES(SequenceId,
        TARN_PROP_NAMED("strategy", mStrategyString),
        TARN_PROP_NAMED("objectIdx", mObjectIdx),
        TARN_PROP_NAMED("objectRole", mObjectRoleString))
};

} // namespace tarn::slicer
