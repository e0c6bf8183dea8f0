#pragma once

#include <unordered_map>

#include <nlohmann/json.hpp>

namespace tarn::app {

// What one conversion operation knows of the entry it changes: which values are still part of it
// and which container holds a value. The targets of an operation are found before the first one is
// changed; a change that removes, replaces or moves values (an element taken out of a list, a
// member renamed, a value replaced whole) can take other targets with it. Such a change marks the
// tree stale, and the next question rebuilds the index, so that no target is read after it left
// the entry.
class EntryTree {
public:
    explicit EntryTree(nlohmann::json& root) : mRoot(root) {}

    // Whether the value is the entry itself or still inside it.
    bool holds(const nlohmann::json* value);
    // The innermost object or list of the entry that holds the value, where a key/value pair that
    // holds it is passed over for the list holding the pair; null for the entry itself or a value
    // outside it.
    nlohmann::json* container(const nlohmann::json& value);
    // To be called after a change that removed, replaced or moved values of the entry.
    void shapeChanged() { mStale = true; }

private:
    void rebuild();

    nlohmann::json& mRoot;
    // Every value below the root to the container that holds it directly.
    std::unordered_map<const nlohmann::json*, nlohmann::json*> mParents;
    bool mBuilt = false;
    bool mStale = false;
};

} // namespace tarn::app
