#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

namespace tarn::app {

// What one conversion operation knows of the entry it changes: where its targets are after the
// changes it made so far, and which container holds a value.
//
// The targets of an operation are found before the first one is changed. A change can take values
// out of the entry (a member removed, a value replaced whole, an element taken out of a list) or
// move them (a member renamed, the elements after a removed one, a list that grew). The operations
// report each such change here; a target that left the entry is passed over, and one that moved is
// visited where it went. Nothing is ever read through an address that a change gave up.
class EntryTree {
public:
    explicit EntryTree(nlohmann::json& root) : mRoot(root) {}

    // Whether changes still have to be recorded: false once the last target is being changed.
    void setRecording(bool recording) { mRecording = recording; }
    bool recording() const { return mRecording; }
    nlohmann::json& root() { return mRoot; }

    // Where a target found before the changes is now; null when it left the entry. A value found
    // later is followed through the changes made since the mark taken when it was found.
    nlohmann::json* current(nlohmann::json* target, std::size_t since = 0) const;
    std::size_t mark() const { return mChanges.size(); }
    // The innermost object or list of the entry that holds the value, where a key/value pair that
    // holds it is passed over for the list holding the pair; null for the entry itself or a value
    // outside it.
    nlohmann::json* container(const nlohmann::json& value);

    // Whether a list of the entry may hold an object whose "key" is the text: false when none did
    // when first asked and none was added since.
    bool mayHoldKeyedElement(const std::string& key);
    void keyedElementAdded(const std::string& key) { mKeyedElements[key] = true; }

    // The changes, reported by the operations before they make them.
    // The value and everything below it are about to go.
    void removing(const nlohmann::json& value);
    // The values below this one are about to go (the value itself takes a new content).
    void replacing(const nlohmann::json& value);
    // A value goes from one place to another (a renamed member).
    void moving(const nlohmann::json* from, nlohmann::json* to);
    // The list's element at index is about to be erased: it goes, and those after it move down.
    void erasingElement(nlohmann::json& list, std::size_t index);
    // The list's elements were at first before it grew: they moved when its storage did.
    void grew(nlohmann::json& list, const nlohmann::json* first, std::size_t count);

private:
    struct Change {
        std::unordered_set<const nlohmann::json*> gone;
        std::unordered_map<const nlohmann::json*, nlohmann::json*> moved;
    };
    Change& change();
    void collect(const nlohmann::json& value, bool withItself, Change& into);
    void rebuild();

    nlohmann::json& mRoot;
    bool mRecording = true;
    std::vector<Change> mChanges;
    // Every value below the root to the container that holds it directly; built on the first
    // container question and again after any change.
    std::unordered_map<const nlohmann::json*, nlohmann::json*> mParents;
    bool mBuilt = false;
    bool mStale = false;
    std::unordered_map<std::string, bool> mKeyedElements;
};

} // namespace tarn::app
