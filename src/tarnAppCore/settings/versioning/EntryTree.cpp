/*
 * Keeps addresses of JSON values valid while an operation changes the entry around them. Removals
 * and replacements run through leaving(), which forgets a whole subtree, and moves run through
 * relocate(), which carries watched numbers and parent links to the new address. List edits are
 * only marked or queued in ListChanges, so indices stay stable until finish() rebuilds each
 * changed list. Parent links are built on the first container() call and dropped again by
 * finish().
 */
#include "tarnAppCore/settings/versioning/EntryTree.h"

#include "tarnAppCore/files/JsonUtils.h"

namespace tarn::app {

using nlohmann::json;

namespace {

bool keyedAs(const json& element, const std::string& key)
{
    if (!element.is_object())
        return false;
    const auto found = element.find("key");
    return found != element.end() && found->is_string() && found->get_ref<const std::string&>() == key;
}

} // namespace

json* EntryTree::container(const json& value)
{
    if (!mBuilt)
        build();
    // The root has no parent link, so asking for it, or climbing past it, ends in null.
    auto found = mParents.find(&value);
    json* parent = found == mParents.end() ? nullptr : found->second;
    while (parent != nullptr && JsonUtils::hasKeyValue(*parent)) {
        found = mParents.find(parent);
        parent = found == mParents.end() ? nullptr : found->second;
    }
    return parent;
}

bool EntryTree::mayHoldKeyedElement(const std::string& key)
{
    // The answer is remembered per key. A true one stays true after the element is gone, which
    // costs a needless search but misses nothing.
    const auto known = mKeyedElements.find(key);
    if (known != mKeyedElements.end())
        return known->second;
    bool found = false;
    std::vector<const json*> open{&mRoot};
    while (!open.empty() && !found) {
        const json* node = open.back();
        open.pop_back();
        if (!node->is_structured())
            continue;
        for (const json& child : *node) {
            if (node->is_array() && child.is_object())
                found = found || keyedAs(child, key);
            open.push_back(&child);
        }
    }
    mKeyedElements.emplace(key, found);
    return found;
}

EntryTree::ListChanges& EntryTree::changesOf(json& list)
{
    const auto [changes, added] = mListChanges.try_emplace(&list);
    if (added) {
        // One mark per stored element; the list must keep this size until finish(), since higher
        // indices mean appended values.
        changes->second.takenOut.assign(list.size(), false);
        mChangedLists.push_back(&list);
    }
    return changes->second;
}

std::size_t EntryTree::keyedElement(json& list, const std::string& key)
{
    const auto listChanges = mListChanges.find(&list);
    const ListChanges* changes = listChanges == mListChanges.end() ? nullptr : &listChanges->second;
    const std::size_t stored = list.size();
    const std::size_t count = stored + (changes != nullptr ? changes->appended.size() : 0);
    // Indices run on from the stored elements into the appended ones: with three stored, index 3
    // is appended[0].
    std::size_t& from = mSearchFrom[&list][key];
    for (std::size_t index = from; index < count; ++index) {
        const bool out = changes != nullptr && (index < stored ? changes->takenOut[index]
                                                               : changes->appendedTakenOut[index - stored]);
        if (!out && keyedAs(index < stored ? list[index] : changes->appended[index - stored], key)) {
            // The match itself stays the starting point, as it may be asked for again; once taken
            // out, it is skipped by its mark.
            from = index;
            return index;
        }
    }
    // A value appended later gets exactly this index, so the next search begins with it.
    from = count;
    return count;
}

bool EntryTree::holds(const json& list, std::size_t index) const
{
    const auto changes = mListChanges.find(&list);
    return index < list.size() + (changes == mListChanges.end() ? 0 : changes->second.appended.size());
}

json& EntryTree::element(json& list, std::size_t index)
{
    if (index < list.size())
        return list[index];
    return mListChanges.at(&list).appended.at(index - list.size());
}

void EntryTree::takeOut(json& list, std::size_t index)
{
    ListChanges& changes = changesOf(list);
    if (index < list.size()) {
        // Must come before the mark is all that remains of the element: watchers below it would
        // otherwise still be visited. An appended value is not yet part of the entry and needs
        // only its mark.
        leaving(list[index], true);
        changes.takenOut[index] = true;
    } else {
        changes.appendedTakenOut.at(index - list.size()) = true;
    }
}

void EntryTree::append(json& list, json value)
{
    ListChanges& changes = changesOf(list);
    changes.appended.push_back(std::move(value));
    changes.appendedTakenOut.push_back(false);
}

void EntryTree::finish()
{
    // Survivors keep their order and the appended values follow: [a, b, c] with b taken out and d
    // appended becomes [a, c, d]. Watched places are not followed through this rebuild.
    for (json* list : mChangedLists) {
        ListChanges& changes = mListChanges.at(list);
        json kept = json::array();
        auto& elements = kept.get_ref<json::array_t&>();
        elements.reserve(list->size() + changes.appended.size());
        for (std::size_t i = 0; i < list->size(); ++i)
            if (!changes.takenOut[i])
                elements.push_back(std::move((*list)[i]));
        for (std::size_t i = 0; i < changes.appended.size(); ++i)
            if (!changes.appendedTakenOut[i])
                elements.push_back(std::move(changes.appended[i]));
        *list = std::move(kept);
    }
    mChangedLists.clear();
    mListChanges.clear();
    mSearchFrom.clear();
    // The lists were rebuilt: addresses below them are no longer known.
    mParents.clear();
    mBuilt = false;
}

void EntryTree::leaving(const json& value, bool withItself)
{
    // Without recursion: however deep a stored document nests, the stack stays flat.
    std::vector<const json*> open{&value};
    while (!open.empty()) {
        const json* node = open.back();
        open.pop_back();
        // A value that is replaced keeps its address, so its own watchers and parent link stay.
        if (node != &value || withItself) {
            if (const auto watched = mWatchedAt.find(node); watched != mWatchedAt.end()) {
                // Several numbers may watch one address. Its record goes too, or a new value
                // allocated there could be mistaken for the old one.
                for (const std::size_t index : watched->second)
                    mWatched[index] = nullptr;
                mWatchedAt.erase(watched);
            }
            if (mBuilt)
                mParents.erase(node);
        }
        if (!node->is_structured())
            continue;
        for (const json& child : *node)
            open.push_back(&child);
    }
}

void EntryTree::removing(const json& value)
{
    leaving(value, true);
}

void EntryTree::replacing(const json& value)
{
    // A scalar or an empty container has nothing below it to forget.
    if (value.is_structured() && !value.empty())
        leaving(value, false);
}

void EntryTree::relocate(const json* from, json* to)
{
    if (const auto watched = mWatchedAt.find(from); watched != mWatchedAt.end()) {
        // The numbers are taken out before the erase destroys their list; they then join any that
        // already watch the new address.
        std::vector<std::size_t> indices = std::move(watched->second);
        mWatchedAt.erase(watched);
        for (const std::size_t index : indices)
            mWatched[index] = to;
        auto& at = mWatchedAt[to];
        at.insert(at.end(), indices.begin(), indices.end());
    }
    if (!mBuilt)
        return;
    // Its parent stays; its children, which kept their places, have it as their parent now.
    if (const auto parent = mParents.find(from); parent != mParents.end()) {
        json* holder = parent->second;
        mParents.erase(parent);
        mParents[to] = holder;
    }
    if (to->is_structured())
        for (json& child : *to)
            mParents[&child] = to;
}

void EntryTree::moving(const json* from, json* to)
{
    if (from != to)
        relocate(from, to);
}

void EntryTree::grew(json& list, const json* first, std::size_t count)
{
    // Called after the growth, with the former address and count. Unchanged storage means that
    // nothing moved; otherwise the old addresses serve only as look-up keys and are not read.
    if (count == 0 || &list[0] == first)
        return;
    for (std::size_t i = 0; i < count; ++i)
        relocate(first + i, &list[i]);
}

void EntryTree::build()
{
    // An explicit stack replaces recursion, so deep nesting cannot exhaust the call stack.
    mParents.clear();
    std::vector<json*> open{&mRoot};
    while (!open.empty()) {
        json* node = open.back();
        open.pop_back();
        if (!node->is_structured())
            continue;
        for (json& child : *node) {
            mParents.emplace(&child, node);
            open.push_back(&child);
        }
    }
    mBuilt = true;
}

} // namespace tarn::app
