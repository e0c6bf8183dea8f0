#include "tarnAppCore/settings/versioning/VersionOperations.h"

#include <algorithm>

#include "tarnAppCore/files/JsonUtils.h"
#include "tarnAppCore/settings/versioning/EntryTree.h"

namespace tarn::app {

using nlohmann::json;

namespace {

void replaceValue(json& target, const json& value, EntryTree& tree)
{
    tree.replacing(target);
    target = value;
}

// Adds or replaces the member; a null target becomes an object, any other kind throws the JSON
// library's type error (operator[] on a list or a text).
void setMember(json& target, const std::string& key, const json& value, EntryTree& tree)
{
    if (target.is_object()) {
        const auto found = target.find(key);
        if (found != target.end()) {
            replaceValue(*found, value, tree);
            return;
        }
    }
    target[key] = value;
}

} // namespace

VersionOperationBase::VersionOperationBase(std::string path, const ConversionCondition& condition)
    : mPath(std::move(path)), mCondition(condition)
{
}

void VersionOperationBase::apply(json& entry, json& target) const
{
    EntryTree tree(entry);
    try {
        apply(entry, target, tree);
    } catch (...) {
        tree.finish();
        throw;
    }
    tree.finish();
}

AddOperation::AddOperation(std::string path, const json& value, const ConversionCondition& condition,
                           bool appendToArrays)
    : VersionOperationBase(std::move(path), condition), mValue(value), mAppendToArrays(appendToArrays)
{
}

void AddOperation::apply(json& /*entry*/, json& target, EntryTree& tree) const
{
    for (auto member = mValue.begin(); member != mValue.end(); ++member) {
        if (mAppendToArrays && member->is_array() && target.is_object()) {
            const auto held = target.find(member.key());
            if (held != target.end()) {
                json& list = *held;
                if (list.is_null())
                    list = json::array();
                if (!list.is_array())
                    throw json::type_error::create(308, std::string("cannot use push_back() with ") + list.type_name(),
                                                   &list);
                // Elements already there are not added twice: a step run again changes nothing.
                const std::size_t present = list.size();
                const json* first = present == 0 ? nullptr : &list[0];
                for (const json& element : *member) {
                    const auto end = list.begin() + static_cast<std::ptrdiff_t>(present);
                    if (std::find(list.begin(), end, element) == end)
                        list.push_back(element);
                }
                // A list that grows may move its elements.
                tree.grew(list, first, present);
                continue;
            }
        }
        setMember(target, member.key(), *member, tree);
    }
}

MergeOperation::MergeOperation(std::string path, const json& value, const ConversionCondition& condition)
    : VersionOperationBase(std::move(path), condition), mValue(value)
{
}

void MergeOperation::apply(json& /*entry*/, json& target, EntryTree& tree) const
{
    if (target.is_object()) {
        for (auto member = mValue.begin(); member != mValue.end(); ++member) {
            const auto found = target.find(member.key());
            if (found != target.end())
                tree.replacing(*found);
        }
    }
    JsonUtils::mergeJsonObjectInto(mValue, target);
}

ModifyOperation::ModifyOperation(std::string path, const json& value, const ConversionCondition& condition)
    : VersionOperationBase(std::move(path), condition), mValue(value)
{
}

void ModifyOperation::apply(json& /*entry*/, json& target, EntryTree& tree) const
{
    if (!mValue.is_object()) {
        replaceValue(target, mValue, tree);
        return;
    }
    for (auto member = mValue.begin(); member != mValue.end(); ++member) {
        if (member.key().empty())
            replaceValue(target, *member, tree);
        else
            setMember(target, member.key(), *member, tree);
    }
}

MoveOperation::MoveOperation(std::string path, std::string targetPath, std::string targetKey,
                             const ConversionCondition& condition)
    : VersionOperationBase(std::move(path), condition),
      mTargetPath(std::move(targetPath)),
      mTargetKey(std::move(targetKey))
{
}

void MoveOperation::apply(json& entry, json& /*target*/, EntryTree& tree) const
{
    if (!entry.is_object())
        return;
    const auto source = entry.find(mPath);
    if (source == entry.end())
        return;
    // Taken out first: whatever was placed inside the member would go with it, so the destinations
    // found without it are the same ones that keep the value.
    tree.removing(*source);
    json value = std::move(*source);
    entry.erase(source);
    JsonUtils::JsonPointers destinations;
    JsonUtils::getJsonObjectRecursive(entry, mTargetPath, destinations);
    // A destination may lie below one that was set before it: the tree follows every change.
    const std::size_t found = tree.watch(destinations);
    for (std::size_t i = 0; i < destinations.size(); ++i) {
        json* destination = tree.where(found + i);
        if (destination == nullptr)
            continue;
        if (i + 1 < destinations.size()) {
            setMember(*destination, mTargetKey, value, tree);
        } else {
            // The last destination takes the value itself.
            if (destination->is_object() && destination->contains(mTargetKey))
                tree.replacing((*destination)[mTargetKey]);
            (*destination)[mTargetKey] = std::move(value);
        }
    }
}

RemoveOperation::RemoveOperation(std::string path, std::string key, const ConversionCondition& condition)
    : VersionOperationBase(std::move(path), condition), mKey(std::move(key))
{
}

void RemoveOperation::apply(json& /*entry*/, json& target, EntryTree& tree) const
{
    if (mKey == "key")
        tree.keysChanged();
    if (target.is_object() && target.contains(mKey)) {
        tree.removing(target[mKey]);
        target.erase(mKey);
        return;
    }
    json* container = tree.container(target);
    if (container == nullptr)
        return;
    if (container->is_array()) {
        // Taken out when the operation is finished: the elements after it keep their places.
        const std::size_t index = tree.keyedElement(*container, mKey);
        if (tree.holds(*container, index))
            tree.takeOut(*container, index);
    } else if (container->is_object() && container->contains(mKey)) {
        tree.removing((*container)[mKey]);
        container->erase(mKey);
    }
}

RenameOperation::RenameOperation(std::string path, std::string oldKey, std::string newKey,
                                 const ConversionCondition& condition)
    : VersionOperationBase(std::move(path), condition), mOldKey(std::move(oldKey)), mNewKey(std::move(newKey))
{
}

void RenameOperation::apply(json& /*entry*/, json& target, EntryTree& tree) const
{
    if (mOldKey == "key" || mNewKey == "key")
        tree.keysChanged();
    if (target.is_object() && target.contains(mOldKey)) {
        if (mOldKey == mNewKey)
            return;
        const auto found = target.find(mOldKey);
        const json* from = &*found;
        json value = std::move(*found);
        target.erase(found);
        const auto existing = target.find(mNewKey);
        if (existing != target.end())
            tree.replacing(*existing);
        json& renamed = target[mNewKey];
        renamed = std::move(value);
        tree.moving(from, &renamed);
        return;
    }
    // The list branch needs the target's container; it can only apply where some list of the entry
    // holds an element keyed so.
    if (mNewKey != "key" && !tree.mayHoldKeyedElement(mOldKey))
        return;
    json* container = tree.container(target);
    if (container == nullptr || !container->is_array())
        return;
    const std::size_t index = tree.keyedElement(*container, mOldKey);
    if (!tree.holds(*container, index))
        return;
    // The element leaves and the pair joins at the end once the operation is finished; the
    // elements between keep their places meanwhile. The element is gone: its value moves over.
    tree.takeOut(*container, index);
    json& element = tree.element(*container, index);
    json pair = json::object();
    pair["key"] = mNewKey;
    json& moved = pair["value"];
    if (const auto value = element.find("value"); value != element.end())
        moved = std::move(*value);
    tree.append(*container, std::move(pair));
    tree.keyedElementAdded(mNewKey);
}

} // namespace tarn::app
