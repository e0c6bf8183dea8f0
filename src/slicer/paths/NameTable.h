#pragma once

#include <cstddef>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <vector>

#include "core/DynamicArray.h"

namespace tarn::slicer {

// A process-wide table of names whose positions serve as small integer ids (polygon types,
// strategies, object roles). A name keeps its position for the rest of the run; new names are
// appended. Slice tasks look names up and register new ones on their own threads while the user
// interface and the settings loader do the same, so every access takes the table's lock: a
// shared one for lookups of known names, which stay cheap, an exclusive one to append or change.
class NameTable {
public:
    // The position of the first entry equal to the name, appending the name when there is none; -1
    // for the empty name (the table stays as it is).
    int indexOf(const std::string& name)
    {
        if (name.empty())
            return -1;
        {
            std::shared_lock lock(mMutex);
            if (const int found = findLocked(name); found >= 0)
                return found;
        }
        std::unique_lock lock(mMutex);
        // Another thread may have appended the name between the two locks.
        if (const int found = findLocked(name); found >= 0)
            return found;
        mNames.push_back(name);
        return static_cast<int>(mNames.size() - 1);
    }

    // The name at the position, or nothing outside the table.
    std::optional<std::string> nameAt(int index) const
    {
        std::shared_lock lock(mMutex);
        if (index < 0 || static_cast<std::size_t>(index) >= mNames.size())
            return std::nullopt;
        return mNames[static_cast<std::size_t>(index)];
    }

    DynamicArray<std::string> names() const
    {
        std::shared_lock lock(mMutex);
        DynamicArray<std::string> copy;
        copy.reserve(mNames.size());
        for (const auto& name : mNames)
            copy.push_back(name);
        return copy;
    }

    std::size_t size() const
    {
        std::shared_lock lock(mMutex);
        return mNames.size();
    }

    // Empties the table and registers the names in order: repeated names keep their first
    // position and empty names are dropped.
    void assign(const DynamicArray<std::string>& names)
    {
        std::unique_lock lock(mMutex);
        mNames.clear();
        for (const auto& name : names) {
            if (!name.empty() && findLocked(name) < 0)
                mNames.push_back(name);
        }
    }

    // Appends, in order, the names the table does not hold yet (empty names are dropped); the names
    // it holds keep their positions. One step under the lock.
    void add(const DynamicArray<std::string>& names)
    {
        std::unique_lock lock(mMutex);
        for (const auto& name : names) {
            if (!name.empty() && findLocked(name) < 0)
                mNames.push_back(name);
        }
    }

    // Enters the names in order when the table is empty (as assign does); leaves a table that holds
    // names already as it is. True when the table then begins with the names, in their order. One
    // step under the lock, so that no name entered by another thread is lost or reordered.
    bool seed(const DynamicArray<std::string>& names)
    {
        std::unique_lock lock(mMutex);
        if (mNames.empty()) {
            for (const auto& name : names) {
                if (!name.empty() && findLocked(name) < 0)
                    mNames.push_back(name);
            }
        }
        if (mNames.size() < names.size())
            return false;
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (mNames[i] != names[i])
                return false;
        }
        return true;
    }

    // Overwrites the first entry equal to from with to; false (nothing changed) when no entry is.
    bool rename(const std::string& from, const std::string& to)
    {
        std::unique_lock lock(mMutex);
        const int found = findLocked(from);
        if (found < 0)
            return false;
        mNames[static_cast<std::size_t>(found)] = to;
        return true;
    }

private:
    int findLocked(const std::string& name) const
    {
        for (std::size_t i = 0; i < mNames.size(); ++i) {
            if (mNames[i] == name)
                return static_cast<int>(i);
        }
        return -1;
    }

    mutable std::shared_mutex mMutex;
    std::vector<std::string> mNames;
};

} // namespace tarn::slicer
