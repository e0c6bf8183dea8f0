#include "tarnAppCore/settings/versioning/EntryTree.h"

#include "tarnAppCore/files/JsonUtils.h"

namespace tarn::app {

using nlohmann::json;

json* EntryTree::current(json* target, std::size_t since) const
{
    for (std::size_t index = since; index < mChanges.size(); ++index) {
        const Change& change = mChanges[index];
        if (change.gone.count(target) != 0)
            return nullptr;
        const auto moved = change.moved.find(target);
        if (moved != change.moved.end())
            target = moved->second;
    }
    return target;
}

json* EntryTree::container(const json& value)
{
    if (!mBuilt || mStale)
        rebuild();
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
            if (node->is_array() && child.is_object()) {
                const auto tag = child.find("key");
                found = found || (tag != child.end() && tag->is_string() && tag->get_ref<const std::string&>() == key);
            }
            open.push_back(&child);
        }
    }
    mKeyedElements.emplace(key, found);
    return found;
}

EntryTree::Change& EntryTree::change()
{
    mChanges.emplace_back();
    return mChanges.back();
}

void EntryTree::collect(const json& value, bool withItself, Change& into)
{
    // Without recursion: however deep a stored document nests, the stack stays flat.
    std::vector<const json*> open;
    if (withItself)
        into.gone.insert(&value);
    open.push_back(&value);
    while (!open.empty()) {
        const json* node = open.back();
        open.pop_back();
        if (!node->is_structured())
            continue;
        for (const json& child : *node) {
            into.gone.insert(&child);
            open.push_back(&child);
        }
    }
}

void EntryTree::removing(const json& value)
{
    mStale = true;
    if (mRecording)
        collect(value, true, change());
}

void EntryTree::replacing(const json& value)
{
    if (!value.is_structured() || value.empty())
        return;
    mStale = true;
    if (mRecording)
        collect(value, false, change());
}

void EntryTree::moving(const json* from, json* to)
{
    mStale = true;
    if (mRecording && from != to)
        change().moved.emplace(from, to);
}

void EntryTree::erasingElement(json& list, std::size_t index)
{
    mStale = true;
    if (!mRecording)
        return;
    Change& erased = change();
    collect(list[index], true, erased);
    // The elements after it move one place down (the list keeps its storage).
    for (std::size_t i = index + 1; i < list.size(); ++i)
        erased.moved.emplace(&list[i], &list[i - 1]);
}

void EntryTree::grew(json& list, const json* first, std::size_t count)
{
    mStale = true;
    if (!mRecording || count == 0 || &list[0] == first)
        return;
    Change& grown = change();
    for (std::size_t i = 0; i < count; ++i)
        grown.moved.emplace(first + i, &list[i]);
}

void EntryTree::rebuild()
{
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
    mStale = false;
}

} // namespace tarn::app
