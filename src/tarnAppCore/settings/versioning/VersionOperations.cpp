#include "tarnAppCore/settings/versioning/VersionOperations.h"

#include <algorithm>

#include "tarnAppCore/files/JsonUtils.h"
#include "tarnAppCore/settings/versioning/EntryTree.h"

namespace tarn::app {

using nlohmann::json;

namespace {

// Whether replacing or removing the value takes other values of the entry with it.
bool holdsValues(const json& value)
{
    return value.is_structured() && !value.empty();
}

void replaceValue(json& target, const json& value, EntryTree& tree)
{
    if (holdsValues(target))
        tree.shapeChanged();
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

// The value of the first element of the list that is an object keyed so ("key" the text), or
// the list's end.
json::iterator keyedElement(json& list, const std::string& key)
{
    return std::find_if(list.begin(), list.end(), [&key](const json& element) {
        if (!element.is_object())
            return false;
        const auto found = element.find("key");
        return found != element.end() && found->is_string() && found->get_ref<const std::string&>() == key;
    });
}

} // namespace

VersionOperationBase::VersionOperationBase(std::string path, const ConversionCondition& condition)
    : mPath(std::move(path)), mCondition(condition)
{
}

void VersionOperationBase::apply(json& entry, json& target) const
{
    EntryTree tree(entry);
    apply(entry, target, tree);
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
                const auto present = static_cast<std::ptrdiff_t>(list.size());
                bool appended = false;
                for (const json& element : *member) {
                    if (std::find(list.begin(), list.begin() + present, element) != list.begin() + present)
                        continue;
                    list.push_back(element);
                    appended = true;
                }
                // A list that grows may move its elements.
                if (appended)
                    tree.shapeChanged();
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
            if (found != target.end() && holdsValues(*found))
                tree.shapeChanged();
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
    const json value = *source;
    JsonUtils::JsonPointers destinations;
    JsonUtils::getJsonObjectRecursive(entry, mTargetPath, destinations);
    for (json* destination : destinations) {
        if (tree.holds(destination))
            setMember(*destination, mTargetKey, value, tree);
    }
    entry.erase(mPath);
    tree.shapeChanged();
}

RemoveOperation::RemoveOperation(std::string path, std::string key, const ConversionCondition& condition)
    : VersionOperationBase(std::move(path), condition), mKey(std::move(key))
{
}

void RemoveOperation::apply(json& /*entry*/, json& target, EntryTree& tree) const
{
    if (target.is_object() && target.contains(mKey)) {
        target.erase(mKey);
        tree.shapeChanged();
        return;
    }
    json* container = tree.container(target);
    if (container == nullptr)
        return;
    const std::size_t before = container->size();
    JsonUtils::removeElem(*container, mKey);
    if (container->size() != before)
        tree.shapeChanged();
}

RenameOperation::RenameOperation(std::string path, std::string oldKey, std::string newKey,
                                 const ConversionCondition& condition)
    : VersionOperationBase(std::move(path), condition), mOldKey(std::move(oldKey)), mNewKey(std::move(newKey))
{
}

void RenameOperation::apply(json& /*entry*/, json& target, EntryTree& tree) const
{
    if (target.is_object() && target.contains(mOldKey)) {
        if (mOldKey != mNewKey) {
            JsonUtils::renameKey(target, mOldKey, mNewKey);
            tree.shapeChanged();
        }
        return;
    }
    json* container = tree.container(target);
    if (container == nullptr || !container->is_array())
        return;
    const auto element = keyedElement(*container, mOldKey);
    if (element == container->end())
        return;
    const auto value = element->find("value");
    json pair = {{"key", mNewKey}, {"value", value == element->end() ? json() : *value}};
    container->erase(element);
    container->push_back(std::move(pair));
    tree.shapeChanged();
}

} // namespace tarn::app
