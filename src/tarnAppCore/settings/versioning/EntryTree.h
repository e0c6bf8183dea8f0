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
// The targets of an operation are found before the first one is changed and watched here. A
// change can take values out of the entry (a member removed, a value replaced whole, an element
// taken out of a list) or move them (a member renamed, a list that grew). The operations report
// each such change here; a watched value that left the entry is passed over, and one that moved is
// visited where it went. Nothing is ever read through an address that a change gave up.
//
// Every change costs in proportion to what it touches, so that an operation on a long list stays
// linear: an element taken out of a list stays in place, marked, until finish() (the elements
// after it keep their places meanwhile), and a pair appended to such a list waits beside it.
class EntryTree {
public:
    explicit EntryTree(nlohmann::json& root) : mRoot(root) {}

    nlohmann::json& root() { return mRoot; }

    // Follows the values through the changes from now on; the number of the first of them.
    template <typename Values>
    std::size_t watch(const Values& values)
    {
        const std::size_t first = mWatched.size();
        for (nlohmann::json* value : values) {
            mWatchedAt[value].push_back(mWatched.size());
            mWatched.push_back(value);
        }
        return first;
    }
    // Where a watched value is now; null when it left the entry.
    nlohmann::json* where(std::size_t watched) const { return mWatched[watched]; }

    // The innermost object or list of the entry that holds the value, where a key/value pair that
    // holds it is passed over for the list holding the pair; null for the entry itself or a value
    // outside it.
    nlohmann::json* container(const nlohmann::json& value);

    // Whether a list of the entry may hold an object whose "key" is the text: false when none did
    // when first asked and none was added since.
    bool mayHoldKeyedElement(const std::string& key);
    void keyedElementAdded(const std::string& key) { mKeyedElements[key] = true; }

    // The list's first element that is an object keyed so ("key" the text), counting the pairs
    // appended to it since (after its elements) and passing over those taken out; the count of
    // both when there is none.
    std::size_t keyedElement(nlohmann::json& list, const std::string& key);
    // Whether the index names an element so counted.
    bool holds(const nlohmann::json& list, std::size_t index) const;
    // That element (an index keyedElement gave).
    nlohmann::json& element(nlohmann::json& list, std::size_t index);
    // Takes it out of the list: it and everything below it leave the entry.
    void takeOut(nlohmann::json& list, std::size_t index);
    // Appends the value to the list once the operation is finished.
    void append(nlohmann::json& list, nlohmann::json value);
    // The members named "key" of the entry's objects may have changed.
    void keysChanged() { mSearchFrom.clear(); }
    // Applies what waits: the elements taken out leave their lists, the appended ones join them.
    void finish();

    // The changes, reported by the operations before they make them.
    // The value and everything below it are about to go.
    void removing(const nlohmann::json& value);
    // The values below this one are about to go (the value itself takes a new content).
    void replacing(const nlohmann::json& value);
    // A value has gone from one place to another (a renamed member; `to` holds it now).
    void moving(const nlohmann::json* from, nlohmann::json* to);
    // The list's elements were at first before it grew: they moved when its storage did.
    void grew(nlohmann::json& list, const nlohmann::json* first, std::size_t count);

private:
    // The value (and everything below it unless only below) left the entry.
    void leaving(const nlohmann::json& value, bool withItself);
    void relocate(const nlohmann::json* from, nlohmann::json* to);
    void build();

    struct ListChanges {
        std::vector<bool> takenOut;
        std::vector<nlohmann::json> appended;
        std::vector<bool> appendedTakenOut;
    };
    ListChanges& changesOf(nlohmann::json& list);

    nlohmann::json& mRoot;
    std::vector<nlohmann::json*> mWatched;
    // Where each watched value is now, to its numbers.
    std::unordered_map<const nlohmann::json*, std::vector<std::size_t>> mWatchedAt;
    // Every value below the root to the container that holds it directly; built on the first
    // container question and kept up to date by the changes.
    std::unordered_map<const nlohmann::json*, nlohmann::json*> mParents;
    bool mBuilt = false;
    std::unordered_map<std::string, bool> mKeyedElements;
    // The lists with elements taken out or appended, in the order they were first changed.
    std::unordered_map<const nlohmann::json*, ListChanges> mListChanges;
    std::vector<nlohmann::json*> mChangedLists;
    // Per list and key, where its search for a keyed element may begin: no live element before
    // that place is keyed so.
    std::unordered_map<const nlohmann::json*, std::unordered_map<std::string, std::size_t>> mSearchFrom;
};

} // namespace tarn::app
